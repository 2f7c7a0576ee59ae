#pragma once
// Pages and values looked up in the help database, and the page that stands in for a page
// the database does not name.

#include "platform/jet/connection.h"

#include <QString>

namespace nelbo {

// The generated not-found page: "notfound.htm" in the user's own temporary folder (UserTempFolder()).
QString NotFoundPagePath();

// Writes the not-found page whole: the edition's header template of the Auxil folder
// ("errheader", "errheaderVKD" or "errheaderZIP" + ".htm"), the topic as HTML text, then the
// footer template. A missing template leaves its part out; nothing is reported.
void MakeNotFoundPage(const QString& topic);

// Whether the help database, which places the help and its pages, could be read; otherwise says
// that `what` cannot be shown and why. A window whose panes show such pages asks as it opens: the
// panes' look-ups then give nothing, without a word each.
bool HelpPagesUsable(const QString& what);

// Runs a one-row query on the connection:
// - no row: the blank page of the Auxil folder when topic ends in "TL00", otherwise the
//   not-found page, written for topic;
// - a query of one column: the first row's value as text;
// - "dirname, filename": the page resolved under baseFolder (ResolvePath, so without regard
//   to case and never outside it); a page that would lie outside is the not-found page.
// Errors show the error box and give what was built so far (empty when the query failed); a
// connection whose database could not be read gives nothing, without a word (HelpPagesUsable).
QString LookupFilePath(const QString& sql, const jet::ConnectionPtr& connection, const QString& baseFolder,
                       const QString& topic);

} // namespace nelbo
