/*
 * Builds an entry page's HTML from a portal fragment. RewriteFragment points search paths at the
 * web-search prefix and turns anchor tags into spans. ComposePage then wraps that rewritten text
 * in a fixed shell that links the stylesheet.
 */
#include "search/CEntryPage.h"

QString CEntryPage::RewriteFragment(const QString& fragment, const QString& webSearchPrefix) {
    QString text = fragment;
    text.replace(QStringLiteral("/Search.aspx/"), webSearchPrefix, Qt::CaseSensitive);
    text.replace(QStringLiteral("<a "), QStringLiteral("<span "), Qt::CaseSensitive);
    text.replace(QStringLiteral("</a>"), QStringLiteral("</span>"), Qt::CaseSensitive);
    return text;
}

QString CEntryPage::ComposePage(const QString& rewritten, const QString& cssPath) {
    return QStringLiteral("<HTML><head><link type=\"text/css\" rel=\"stylesheet\" href=\"") +
           QStringLiteral("file://") + cssPath +
           QStringLiteral("\" /></head><BODY><div id=\"page\"><div id=\"results\"><div class=\"center\">"
                          "<ul class=\"left\"><li>") +
           rewritten + QStringLiteral("</li></ul></div></div></div></BODY></HTML>");
}
