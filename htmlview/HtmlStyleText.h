#pragma once

#include <QString>

// Stylesheet text made fit for litehtml before it is parsed.
class HtmlStyleText {
public:
    // litehtml maps the numeric weights 100 to 700 to normal (only the keywords and numbers it
    // does not list are read), so `font-weight: 700` would not be bold. A leading zero keeps the
    // number and takes it past that list.
    static QString Adapt(const QString& css);
};
