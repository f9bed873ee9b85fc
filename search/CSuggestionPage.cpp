#include "search/CSuggestionPage.h"

#include <QUrl>

namespace {

// "Ste mislili: miza (Slovensko-angleški slovar), mize (…)": each headword a word link as the
// portal writes them in entries, which the entry page turns into cross-references.
QString Offer(const std::vector<CPredlog>& suggestions, const CSuggestionPage::DictionaryName& dictionaryName) {
    QString links;
    for (const CPredlog& s : suggestions) {
        if (!links.isEmpty())
            links += QStringLiteral(", ");
        links += QStringLiteral("<a href=\"/Search.aspx/%1\">%2</a>")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(s.m_strHeadword)),
                          s.m_strHeadword.toHtmlEscaped());
        const QString name = dictionaryName ? dictionaryName(s.m_nDictionaryId) : QString();
        if (!name.isEmpty())
            links += QStringLiteral(" (%1)").arg(name.toHtmlEscaped());
    }
    return QStringLiteral("Ste mislili: ") + links;
}

} // namespace

QString CSuggestionPage::NotFound(const QString& word, const std::vector<CPredlog>& suggestions,
                                  const DictionaryName& dictionaryName) {
    QString page =
        QStringLiteral("<p class=\"ni-besede\">Besede »%1« v izbranih slovarjih ni.</p>").arg(word.toHtmlEscaped());
    if (!suggestions.empty())
        page += QStringLiteral("<p class=\"predlogi\">%1</p>").arg(Offer(suggestions, dictionaryName));
    return page;
}

QString CSuggestionPage::Line(const std::vector<CPredlog>& suggestions, const DictionaryName& dictionaryName) {
    if (suggestions.empty())
        return {};
    return QStringLiteral("<p class=\"predlogi vrstica\">%1</p>").arg(Offer(suggestions, dictionaryName));
}
