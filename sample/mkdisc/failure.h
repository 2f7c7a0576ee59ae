#pragma once
// The tool stops at the first fault: a half-made disc is worse than none.

#include <QString>
#include <stdexcept>

namespace nelbo::mkdisc {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

[[noreturn]] inline void fail(const QString& message)
{
    throw Failure(message);
}

} // namespace nelbo::mkdisc
