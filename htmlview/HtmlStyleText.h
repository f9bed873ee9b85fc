#pragma once

#include <QString>

// Stylesheet text made fit for litehtml before it is parsed.
class HtmlStyleText {
public:
    // What litehtml reads wrongly or not at all:
    // - it maps the numeric weights 100 to 700 to normal (only the keywords and numbers it does
    //   not list are read), so `font-weight: 700` would not be bold: a leading zero keeps the
    //   number and takes it past that list;
    // - it ends a declaration at a semicolon inside an unquoted url(), as in
    //   url(data:image/png;base64,...): the address is quoted;
    // - it knows no open-quote and close-quote: they become the first pair of the sheet's
    //   `quotes` (the outer quotation marks), or curly double quotes when it sets none.
    static QString Adapt(const QString& css);

private:
    static QString ReplaceQuoteKeywords(const QString& css);
};
