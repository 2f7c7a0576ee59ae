#pragma once
// A small deterministic generator: the same seed text gives the same figures on every run and
// every machine (no library generator, whose sequence may differ between versions).

#include <QString>
#include <cstdint>

namespace nelbo::mkdisc {

class Random {
public:
    explicit Random(const QString& seed);
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    // Uniform in [0, 1).
    double unit();
    // Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }
    // Uniform whole number in [0, n).
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t m_state;
};

// A stable 64-bit hash of a text (FNV-1a over its UTF-8 bytes).
std::uint64_t stableHash(const QString& text);

} // namespace nelbo::mkdisc
