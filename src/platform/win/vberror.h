#pragma once
// The error model of the program: every failure carries a number and a description,
// and handlers test the numbers they expect.

#include <QString>
#include <exception>
#include <string>

namespace nelbo {

class VbError : public std::exception {
public:
    VbError(long number, QString description, QString source = {});

    long number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const QString& source() const noexcept { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    long m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

} // namespace nelbo
