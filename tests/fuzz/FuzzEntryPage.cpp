// The entry page around any fragment: links made inert, the fixed template around it.
// Input: the web-search prefix, a line break, then the fragment.
#include "FuzzSupport.h"
#include "search/CEntryPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view prefix, fragment;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n", prefix, fragment);
    const QString prefixText = QString::fromUtf8(prefix.data(), qsizetype(prefix.size()));
    const QString fragmentText = QString::fromUtf8(fragment.data(), qsizetype(fragment.size()));
    const QString rewritten = CEntryPage::RewriteFragment(fragmentText, prefixText);
    if (!prefixText.contains(QStringLiteral("<a ")))
        FUZZ_CHECK(!rewritten.contains(QStringLiteral("<a ")));
    if (!prefixText.contains(QStringLiteral("/Search.aspx/")) && !prefixText.contains(QLatin1String("</a>")))
        FUZZ_CHECK(!rewritten.contains(QStringLiteral("</a>")));

    const QString css = QStringLiteral("/tmp/CSS_ab12");
    const QString page = CEntryPage::ComposePage(rewritten, css);
    FUZZ_CHECK(page.startsWith(QStringLiteral("<HTML><head><link type=\"text/css\" rel=\"stylesheet\" href=\"file:///tmp/CSS_ab12\"")));
    FUZZ_CHECK(page.endsWith(rewritten + QStringLiteral("</li></ul></div></div></div></BODY></HTML>")));
    return 0;
}
