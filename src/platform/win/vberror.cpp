/*
 * Builds a VbError that keeps the number, description and source, and fixes its what() text as
 * number, ": " and description, so 5 and "Bad" give "5: Bad".
 */
#include "platform/win/vberror.h"

namespace nelbo {

VbError::VbError(long number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what((QString::number(number) + QStringLiteral(": ") + m_description).toStdString())
{
}

} // namespace nelbo
