#pragma once

#include <QString>

// The text of an entry page: the service's fragment with its links made inert and pointed at
// the web search, inside the fixed page that links the stylesheet. Plain text functions, free
// of any widget, so that the composition can be tested and fuzzed on its own.
class CEntryPage {
public:
    // "/Search.aspx/" becomes the web-search prefix, "<a " and "</a>" become span tags.
    static QString RewriteFragment(const QString& fragment, const QString& webSearchPrefix);
    // The whole page around an already rewritten fragment.
    static QString ComposePage(const QString& rewritten, const QString& cssPath);
};
