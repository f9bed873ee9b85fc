#pragma once

#include <QString>

// Stylesheet text made fit for litehtml before it is parsed.
class HtmlStyleText {
public:
    // Two things litehtml reads wrongly:
    // - it maps the numeric weights 100 to 700 to normal (only the keywords and numbers it does
    //   not list are read), so `font-weight: 700` would not be bold: a leading zero keeps the
    //   number and takes it past that list;
    // - it ends a declaration at a semicolon inside an unquoted url(), as in
    //   url(data:image/png;base64,...): the address is quoted.
    static QString Adapt(const QString& css);
};
