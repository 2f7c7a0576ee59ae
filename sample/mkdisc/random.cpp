/*
 * Hashes seed text into the starting state, then turns that state into a fixed sequence of
 * integers and doubles.
 */
#include "random.h"

namespace nelbo::mkdisc {

std::uint64_t stableHash(const QString& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : text.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

Random::Random(const QString& seed) : m_state(stableHash(seed)) {}

std::uint64_t Random::next()
{
    // splitmix64
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Random::unit()
{
    // Keeps the top 53 bits and scales them by 2^-53, which gives a double in [0, 1).
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace nelbo::mkdisc
