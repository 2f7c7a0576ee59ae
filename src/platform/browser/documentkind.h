#pragma once
// What an address names, which decides how the browser shows it.

#include <QString>

namespace nelbo {

enum class DocumentKind {
    Blank,    // empty address or about:blank
    Html,     // .htm, .html
    Pdf,      // .pdf, in any case
    Image,    // .gif, .jpg, .jpeg, .png, .bmp
    Text,     // .txt and anything else that is a local file
    External, // http, https, ftp, mailto: handed to the desktop, never loaded here
};

DocumentKind documentKindOf(const QString& address);

// A local path from an address: a plain path, a file: URL (also the "file:///" + absolute path
// form of WebBrowser::LocationURL), with "\" read as "/", without any "#fragment". A "#" in
// a plain path is part of a name unless it starts the anchor of a page.
// Relative paths resolve against folder. A path that does not exist as written is looked
// up without regard to case, because discs copied from Windows keep their mixed case.
QString localPathOf(const QString& address, const QString& folder = {});

// The "#fragment" of an address, without the "#"; folder as for localPathOf.
QString fragmentOf(const QString& address, const QString& folder = {});

// The file: URL of a local path, with a fragment when one is given: every "#", "%", "?",
// blank and non-ASCII letter of the path encoded, so that it reads back as the same path.
QString FileAddress(const QString& path, const QString& fragment = {});

} // namespace nelbo
