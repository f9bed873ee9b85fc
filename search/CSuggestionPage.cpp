/*
 * Builds the HTML fragments the entry view shows when no headword equals the typed word, and the
 * program's own command links inside them. NotFound, Line and NotInText wrap one or two
 * paragraphs, and the suggestion list inside them comes from Offer. CommandLink and LinkCommand
 * are inverses: a word that one writes into a command address, the other reads back, both through
 * percent-encoding.
 */
#include "search/CSuggestionPage.h"

#include <QUrl>

namespace {

// Addresses of the program's own, which no page of the web has: what an entry's inert spans hold
// never starts with them.
const QString WordOnlyPrefix = QStringLiteral("besedko:samo/");
const QString InHeadwordsPrefix = QStringLiteral("besedko:gesla/");

// "Ste mislili: miza (Slovensko-angleški slovar), mize (…)": each headword a word link as the
// portal writes them in entries, which the entry page turns into cross-references.
QString Offer(const std::vector<CPredlog>& suggestions, const CSuggestionPage::DictionaryName& dictionaryName) {
    QString links;
    for (const CPredlog& s : suggestions) {
        // The comma goes only between links, so a single suggestion gets no separator.
        if (!links.isEmpty())
            links += QStringLiteral(", ");
        // The href holds the headword percent-encoded, so blanks and slashes stay inside one path
        // segment, while the link text is HTML-escaped; the headword "a b" becomes
        // /Search.aspx/a%20b.
        links +=
            QStringLiteral("<a href=\"/Search.aspx/%1\">%2</a>")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(s.m_strHeadword)), s.m_strHeadword.toHtmlEscaped());
        // With no lookup given, or a name that comes back empty, the suggestion stands without
        // brackets.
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
    // Without suggestions the page is the not-found sentence alone.
    if (!suggestions.empty())
        page += QStringLiteral("<p class=\"predlogi\">%1</p>").arg(Offer(suggestions, dictionaryName));
    return page;
}

QString CSuggestionPage::Line(const std::vector<CPredlog>& suggestions, const DictionaryName& dictionaryName) {
    // An empty string tells the caller there is no line to put above the entry.
    if (suggestions.empty())
        return {};
    return QStringLiteral("<p class=\"predlogi vrstica\">%1</p>").arg(Offer(suggestions, dictionaryName));
}

QString CSuggestionPage::ShownFor(const QString& headword, const QString& word) {
    return QStringLiteral(
               "<p class=\"prikazano vrstica\">Prikazano za »<b>%1</b>«. <a href=\"%2\">Išči samo »%3«</a></p>")
        .arg(headword.toHtmlEscaped(), CommandLink(Command::WordOnly, word).toHtmlEscaped(), word.toHtmlEscaped());
}

QString CSuggestionPage::NotInText(const QString& word) {
    return QStringLiteral("<p class=\"ni-besede\">V besedilu gesel ni »%1«.</p>"
                          "<p class=\"predlogi\"><a href=\"%2\">Išči »%1« med gesli</a></p>")
        .arg(word.toHtmlEscaped(), CommandLink(Command::InHeadwords, word).toHtmlEscaped());
}

QString CSuggestionPage::CommandLink(Command command, const QString& word) {
    // Command::None, or any other value, gives an empty string rather than a bare prefix.
    const QString prefix = command == Command::WordOnly      ? WordOnlyPrefix
                           : command == Command::InHeadwords ? InHeadwordsPrefix
                                                             : QString();
    return prefix.isEmpty() ? QString() : prefix + QString::fromLatin1(QUrl::toPercentEncoding(word));
}

CSuggestionPage::Command CSuggestionPage::LinkCommand(const QString& href, QString& word) {
    // Each prefix is tried in turn, and an address that is only a prefix with nothing after it
    // yields no word, so it matches no command.
    for (const Command command : {Command::WordOnly, Command::InHeadwords}) {
        const QString prefix = command == Command::WordOnly ? WordOnlyPrefix : InHeadwordsPrefix;
        if (href.startsWith(prefix)) {
            // Decoded from percent-encoding as UTF-8, undoing CommandLink: besedko:gesla/miza
            // gives InHeadwords with the word miza.
            word = QUrl::fromPercentEncoding(href.mid(prefix.size()).toUtf8());
            if (!word.isEmpty())
                return command;
        }
    }
    // Cleared so that a caller never reads a leftover word together with Command::None.
    word.clear();
    return Command::None;
}
