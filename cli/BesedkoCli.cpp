/*
 * Answers one command-line request. Run parses the options and checks the command and its
 * arguments before any request is made. It then builds a CPortalApi, loads the dictionary list,
 * makes a filter current and hands off to one command method. show and popup skip the service and
 * go to DesktopBridge. Each method checks for a failed request right after making it and returns 2
 * on the first failure. Output goes through Line.
 */
#include "cli/BesedkoCli.h"

#include "cli/DesktopBridge.h"
#include "platform/BuiltInSettings.h"
#include "platform/SettingsStore.h"
#include "service/CFirstAnswer.h"
#include "service/CPortalApi.h"
#include "service/LookupText.h"

namespace {

const char* kUsage = "usage: besedko-cli [--service URL] dictionaries\n"
                     "       besedko-cli [--service URL] [--filter POSITION] search WORD [COUNT]\n"
                     "       besedko-cli [--service URL] [--filter POSITION] text WORDS [COUNT]\n"
                     "       besedko-cli [--service URL] [--filter POSITION] rows WORD FIRST COUNT\n"
                     "       besedko-cli [--service URL] [--filter POSITION] entry WORD ROW\n"
                     "       besedko-cli [--service URL] [--filter POSITION] suggest WORD\n"
                     "       besedko-cli show WORD...\n"
                     "       besedko-cli popup WORD...\n";

// value is written even when the check fails. Failed parses give 0, and the minimum rejects inputs
// such as "-3".
bool ToNumber(const QString& text, int& value, int minimum) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= minimum;
}

// Fields are tab-separated and records end with a line feed, so neither may appear inside one.
QString Field(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

int BesedkoCli::Run(const QStringList& arguments) {
    // --help counts only as the sole argument. Beside others, ParseOptions rejects it as an
    // unknown option.
    if (arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        std::fputs(kUsage, m_out);
        return 0;
    }
    Options options;
    // No words means no command was given.
    if (!ParseOptions(arguments, options) || options.words.isEmpty())
        return Usage();
    const QString command = options.words.front();
    const QStringList args = options.words.mid(1);
    if (command == QLatin1String("show") || command == QLatin1String("popup")) {
        // The running desktop program looks the words up, in its window or in its popup.
        if (args.isEmpty() || !options.service.isEmpty() || options.filter >= 0)
            return Usage();
        QString error;
        // show goes to the main window and popup to the popup. All the words are joined with
        // spaces into one lookup.
        if (!DesktopBridge().Hand(command == QLatin1String("show") ? LookupRequest::Where::MainWindow
                                                                   : LookupRequest::Where::Popup,
                                  args.join(QLatin1Char(' ')), error))
            return Fail(error);
        return 0;
    }
    // COUNT defaults to 20 for search and text. rows and entry overwrite first with their FIRST or
    // ROW argument.
    int first = 0, count = 20;
    QString words;
    if (command == QLatin1String("dictionaries")) {
        if (!args.isEmpty())
            return Usage();
    } else if (command == QLatin1String("search")) {
        // COUNT is optional, and 0 is accepted.
        if (args.size() < 1 || args.size() > 2 || (args.size() == 2 && !ToNumber(args[1], count, 0)))
            return Usage();
    } else if (command == QLatin1String("text")) {
        // The words may come as one argument or several; a last one that is a number is COUNT.
        if (args.isEmpty())
            return Usage();
        // "text big house 5" searches "big house" for 5 rows. A single argument is always the
        // words, even "5".
        if (args.size() > 1 && ToNumber(args.back(), count, 0))
            words = args.mid(0, args.size() - 1).join(QLatin1Char(' '));
        else
            words = args.join(QLatin1Char(' '));
    } else if (command == QLatin1String("rows")) {
        // FIRST and COUNT must both be non-negative integers.
        if (args.size() != 3 || !ToNumber(args[1], first, 0) || !ToNumber(args[2], count, 0))
            return Usage();
    } else if (command == QLatin1String("entry")) {
        // The ROW of entry is kept in first.
        if (args.size() != 2 || !ToNumber(args[1], first, 0))
            return Usage();
    } else if (command == QLatin1String("suggest")) {
        if (args.size() != 1)
            return Usage();
    } else {
        return Usage();
    }

    SettingsStore settings;
    CPortalApi api({options.service.isEmpty() ? BuiltInSettings::ServiceBaseUrl() : options.service,
                    BuiltInSettings::ServiceKey()},
                   settings);
    // The catalogue is loaded for every service command, suggest included, because the filters and
    // dictionary names come from it.
    std::vector<CSlovar> catalogue;
    api.ApiDictionaryList(catalogue);
    if (RequestFailed(api))
        return 2;
    // An explicit --filter wins; otherwise the position stored under "TrenutniFilter" is used,
    // defaulting to 0.
    const int position =
        options.filter >= 0 ? options.filter : settings.ReadProfileInt(QStringLiteral("TrenutniFilter"), 0);
    // With 3 filters, --filter 5 is an error, while a stored 5 falls back to position 0.
    if (position >= int(api.m_filters.size())) {
        if (options.filter >= 0)
            return Fail(QStringLiteral("there is no filter at position %1 (the list has %2)")
                            .arg(position)
                            .arg(api.m_filters.size()));
        api.MakeFilterCurrent(0); // a stored position that no longer exists: every dictionary
    } else {
        // A negative stored position is treated as 0.
        api.MakeFilterCurrent(position < 0 ? 0 : position);
    }

    if (command == QLatin1String("dictionaries"))
        return Dictionaries(api);
    if (command == QLatin1String("search"))
        return Search(api, args[0], count);
    if (command == QLatin1String("text")) {
        // The kind must be set before Search, which reads NextSearchKind to choose how the word is
        // cleaned.
        api.SetSearchKind(CPortalApi::SearchKind::Text);
        return Search(api, words, count);
    }
    if (command == QLatin1String("rows"))
        return Rows(api, args[0], first, count);
    if (command == QLatin1String("suggest"))
        return Suggest(api, args[0]);
    // Only entry reaches here, since every other command has returned and unknown ones were
    // rejected earlier.
    return Entry(api, args[0], first);
}

bool BesedkoCli::ParseOptions(const QStringList& arguments, Options& options) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!options.words.isEmpty()) {
            // Once the command word is seen, later arguments that look like options are not parsed
            // as options.
            options.words << a; // after the command everything is an argument, "--x" included
        } else if (a == QLatin1String("--service") && i + 1 < arguments.size()) {
            options.service = arguments[++i];
            while (options.service.endsWith(QLatin1Char('/')))
                options.service.chop(1);
        } else if (a == QLatin1String("--filter") && i + 1 < arguments.size()) {
            if (!ToNumber(arguments[++i], options.filter, 0))
                return false;
        } else if (a.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            options.words << a;
        }
    }
    return true;
}

int BesedkoCli::Usage() {
    std::fputs(kUsage, m_err);
    return 2;
}

int BesedkoCli::Fail(const QString& message) {
    std::fprintf(m_err, "besedko-cli: %s\n", message.toUtf8().constData());
    return 2;
}

// Checked after every request, as a later request that works must not hide a failed one.
// Worded as the window words it, with the service's address (never the key).
bool BesedkoCli::RequestFailed(const CPortalApi& api) {
    const LoadFailure& failure = api.ActionFailure();
    if (!failure.Failed())
        return false;
    Fail(QStringLiteral("%1: %2").arg(api.m_strBaseUrl, failure.LongText()));
    return true;
}

void BesedkoCli::Line(const QStringList& fields) {
    QStringList clean;
    for (const QString& f : fields)
        clean << Field(f);
    // Fields are joined with tabs, encoded as UTF-8 and ended with one line feed.
    const QByteArray line = clean.join(QLatin1Char('\t')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
}

int BesedkoCli::Dictionaries(CPortalApi& api) {
    for (const CSlovar& d : api.m_dictionaries) {
        QStringList languages;
        for (const QString& code : *d.m_pLanguages)
            languages << code;
        // Columns: id, name, author, comma-joined languages, type, lingualism.
        Line({QString::number(d.m_nId), d.m_strName, d.m_strAuthor, languages.join(QLatin1Char(',')),
              QString::number(d.m_nType), QString::number(d.m_nLingualism)});
    }
    return 0;
}

bool BesedkoCli::PrintRows(CPortalApi& api, const QString& word, int first, int count) {
    // The headword and the dictionary are fetched separately for each row, and the check follows
    // both. On a failure the rows already printed stay on the output.
    for (int row = first; row < first + count; ++row) {
        const QString headword = api.GetHitHeadword(row, word);
        const int dictionary = api.GetHitDictionaryId(row, word);
        if (RequestFailed(api))
            return false;
        Line({QString::number(row), headword, QString::number(dictionary), api.GetDictionaryNameById(dictionary)});
    }
    return true;
}

int BesedkoCli::Search(CPortalApi& api, const QString& typed, int count) {
    // As the window searches: the word without the punctuation around it (inside entries only
    // the blanks go, as quotes hold phrases there), and a form that no headword is shows the
    // result of the headword the portal plainly takes it for.
    const bool inText = api.NextSearchKind() == CPortalApi::SearchKind::Text;
    const QString word = inText ? typed.trimmed() : LookupText::Clean(typed);
    const int total = api.NewSearch(word);
    if (RequestFailed(api))
        return 2;
    CFirstAnswer::Options options;
    // Suggestions are offered only for headword searches.
    options.suggest = !inText;
    const CFirstAnswer answer = CFirstAnswer::Settle(api, word, total, options);
    if (RequestFailed(api))
        return 2;
    // The rows start where the answer points, or at 0 when there are no hits or no row.
    const int row = answer.m_nCount == 0 || answer.m_nRow < 0 ? 0 : answer.m_nRow;
    if (answer.ShowsHeadword())
        Line({QStringLiteral("headword"), answer.m_strHeadword});
    Line({QStringLiteral("total"), QString::number(answer.m_nCount)});
    Line({QStringLiteral("row"), QString::number(row)});
    // With count 20, 25 hits and row 10, the rows printed are min(20, 15) = 15. max keeps the
    // count from going negative.
    return PrintRows(api, answer.Shown(), row, std::max(0, std::min(count, answer.m_nCount - row))) ? 0 : 2;
}

int BesedkoCli::Rows(CPortalApi& api, const QString& word, int first, int count) {
    // Unlike Search, the word is used as typed: it is not cleaned and not settled to another
    // headword.
    const int total = api.NewSearch(word);
    if (RequestFailed(api))
        return 2;
    // The result has no rows beyond its total.
    return PrintRows(api, word, first, std::max(0, std::min(count, total - first))) ? 0 : 2;
}

int BesedkoCli::Entry(CPortalApi& api, const QString& word, int row) {
    const int total = api.NewSearch(word);
    if (RequestFailed(api))
        return 2;
    // A row past the total fails before any entry is fetched.
    if (row >= total)
        return Fail(QStringLiteral("row %1 is outside the %2 hits of \"%3\"").arg(row).arg(total).arg(word));
    const QByteArray html = api.GetHitEntry(row, word).toUtf8();
    if (RequestFailed(api))
        return 2;
    // The entry HTML is written raw, not through Line, so any tabs or line breaks in it are kept.
    std::fwrite(html.constData(), 1, size_t(html.size()), m_out);
    std::fputc('\n', m_out);
    return 0;
}

int BesedkoCli::Suggest(CPortalApi& api, const QString& word) {
    std::vector<CPredlog> suggestions;
    // Suggest checks the returned outcome and not ActionFailure, and reports the short Text
    // instead of LongText.
    const LoadFailure outcome = api.ApiSuggestions(word, suggestions);
    if (outcome.Failed())
        return Fail(QStringLiteral("%1: %2").arg(api.m_strBaseUrl, outcome.Text()));
    // Columns: headword, dictionary id, dictionary name, reason.
    for (const CPredlog& s : suggestions)
        Line({s.m_strHeadword, QString::number(s.m_nDictionaryId), api.GetDictionaryNameById(s.m_nDictionaryId),
              s.m_strReason});
    return 0;
}
