#include "platform/jet/crc32c.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace nelbo::jet {

namespace {

constexpr quint32 kCastagnoli = 0x82f63b78; // the polynomial, lowest power first

// [k][b]: what byte b, then k zero bytes, leave in a register of zeros.
using ByteTables = std::array<std::array<quint32, 256>, 8>;

constexpr ByteTables makeByteTables()
{
    ByteTables t{};
    for (quint32 b = 0; b < 256; ++b) {
        quint32 crc = b;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? kCastagnoli : 0);
        t[0][b] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (int b = 0; b < 256; ++b)
            t[k][b] = t[k - 1][b] >> 8 ^ t[0][t[k - 1][b] & 0xff];
    return t;
}

constexpr ByteTables kByteTables = makeByteTables();

quint32 byteStep(quint32 crc, unsigned char byte)
{
    return kByteTables[0][(crc ^ byte) & 0xff] ^ crc >> 8;
}

quint64 wordAt(const unsigned char* p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

quint32 byTables(const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    quint32 crc = ~0u;
    if constexpr (std::endian::native == std::endian::little) {
        const ByteTables& t = kByteTables;
        for (; size >= 8; p += 8, size -= 8) {
            const quint64 w = wordAt(p) ^ crc;
            crc = t[7][w & 0xff] ^ t[6][w >> 8 & 0xff] ^ t[5][w >> 16 & 0xff] ^ t[4][w >> 24 & 0xff] ^
                  t[3][w >> 32 & 0xff] ^ t[2][w >> 40 & 0xff] ^ t[1][w >> 48 & 0xff] ^ t[0][w >> 56];
        }
    }
    for (; size > 0; ++p, --size)
        crc = byteStep(crc, *p);
    return ~crc;
}

#if defined(__x86_64__)

// A register moved on over a run of zero bytes of one length: a linear map, held as what it
// makes of each of the register's four bytes.
class ZeroRun {
public:
    explicit ZeroRun(std::size_t length)
    {
        quint32 ofBit[32];
        for (int bit = 0; bit < 32; ++bit) {
            quint32 crc = 1u << bit;
            for (std::size_t i = 0; i < length; ++i)
                crc = byteStep(crc, 0);
            ofBit[bit] = crc;
        }
        for (int k = 0; k < 4; ++k)
            for (int b = 0; b < 256; ++b) {
                quint32 image = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (b >> bit & 1)
                        image ^= ofBit[8 * k + bit];
                m_ofByte[k][b] = image;
            }
    }
    quint32 after(quint32 crc) const
    {
        return m_ofByte[0][crc & 0xff] ^ m_ofByte[1][crc >> 8 & 0xff] ^ m_ofByte[2][crc >> 16 & 0xff] ^ m_ofByte[3][crc >> 24];
    }

private:
    std::array<std::array<quint32, 256>, 4> m_ofByte;
};

// The instruction waits on the step before it: three runs of the bytes side by side keep it
// busy, and are joined by moving the first on over the second and the third. Three blocks of
// the larger size fill a 4 KB page but its sum, three of the smaller a 512-byte one.
constexpr std::size_t kLargeBlock = 1360, kSmallBlock = 168;

template <std::size_t Block>
__attribute__((target("sse4.2"))) void threeRuns(quint64& crc, const unsigned char*& p, std::size_t& size, const ZeroRun& block)
{
    static_assert(Block % 8 == 0);
    for (; size >= 3 * Block; p += 3 * Block, size -= 3 * Block) {
        quint64 a = crc, b = 0, c = 0;
        for (std::size_t i = 0; i < Block; i += 8) {
            a = _mm_crc32_u64(a, wordAt(p + i));
            b = _mm_crc32_u64(b, wordAt(p + Block + i));
            c = _mm_crc32_u64(c, wordAt(p + 2 * Block + i));
        }
        crc = block.after(block.after(quint32(a)) ^ quint32(b)) ^ quint32(c);
    }
}

__attribute__((target("sse4.2"))) quint32 byInstruction(const void* bytes, std::size_t size)
{
    static const ZeroRun large(kLargeBlock), small(kSmallBlock);
    const auto* p = static_cast<const unsigned char*>(bytes);
    quint64 crc = ~0u;
    threeRuns<kLargeBlock>(crc, p, size, large);
    threeRuns<kSmallBlock>(crc, p, size, small);
    for (; size >= 8; p += 8, size -= 8)
        crc = _mm_crc32_u64(crc, wordAt(p));
    for (; size > 0; ++p, --size)
        crc = _mm_crc32_u8(quint32(crc), *p);
    return ~quint32(crc);
}

bool hasInstruction()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2");
}

#endif

} // namespace

std::vector<Crc32cWay> crc32cWays()
{
    std::vector<Crc32cWay> ways{{"tables", byTables}};
#if defined(__x86_64__)
    if (hasInstruction())
        ways.push_back({"the processor's instruction", byInstruction});
#endif
    return ways;
}

quint32 crc32c(const void* bytes, std::size_t size)
{
    static const auto fastest = crc32cWays().back().sum;
    return fastest(bytes, size);
}

} // namespace nelbo::jet
