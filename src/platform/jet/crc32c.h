#pragma once
// CRC-32C (the Castagnoli polynomial, as iSCSI and ext4 use it) of a run of bytes: it changes
// with every change of the bytes that lies within 32 bits (one bit, one byte, a burst). Computed
// by the processor's own instruction where it has one, else by tables eight bytes a step; both
// give the same value.

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace nelbo::jet {

quint32 crc32c(const void* bytes, std::size_t size);

// Every way this processor can take to the sum, the tables' first, named: the tests hold each
// to the same values.
struct Crc32cWay {
    const char* name;
    quint32 (*sum)(const void* bytes, std::size_t size);
};
std::vector<Crc32cWay> crc32cWays();

} // namespace nelbo::jet
