/*
 * Builds the portal's request URLs and turns its XML answers into the catalogue, entry text,
 * server messages and timing lines. Requests go through LoadAnswer, which asks the shared back-off
 * first, records each sent request's outcome there and keeps the last one in m_lastLoad, so a
 * failed request holds back the rest of its action until BeginAction; ApiStatus goes around it.
 * The Api methods here raise m_nBusy for the length of their request and hand the loaded document
 * to a Read method, which works the same on a document loaded elsewhere. The URL builders read the
 * current selection and search kind at the moment they run, so both must be set before a URL is
 * built.
 */
#include "service/CPortalApi.h"

#include "platform/DebugChannel.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/TickCounter.h"
#include "platform/XmlDocument.h"
#include "service/CExecImageVersion.h"
#include "service/RequestBackOff.h"

#include <stdexcept>

// m_backOff is built from *m_clock, so m_clock must stay declared before m_backOff. A null http or
// clock falls back to a new client and the steady clock.
CPortalApi::CPortalApi(Config config, SettingsStore& settings, std::shared_ptr<HttpClient> http,
                       const TickCounter* clock)
    : m_strBaseUrl(config.baseUrl), m_config(std::move(config)), m_settings(settings),
      m_http(http ? std::move(http) : std::make_shared<HttpClient>()), m_clock(clock ? clock : &TickCounter::Steady()),
      m_backOff(std::make_shared<RequestBackOff>(*m_clock)) {}

CPortalApi::~CPortalApi() = default;

// ---- Value encoding ---------------------------------------------------------------------------

QByteArray CPortalApi::EncodeUtf8(const QString& text) {
    return text.toUtf8();
}

// Keeps letters, digits, '/', ':', '.' and '_' as they are, writes byte 0x5C as '/', and turns
// every other byte into '%' and two lowercase hex digits. A space becomes "%20", '-' becomes
// "%2d", and the UTF-8 bytes of "č" become "%c4%8d".
QString CPortalApi::PercentEncode(const QByteArray& bytes) {
    static const char kHex[] = "0123456789abcdef";
    QString out;
    // Three characters is the most any byte takes, so the string never has to grow again.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x5C) {
            out += QLatin1Char('/');
        } else if (b == '/' || b == ':' || b == '.' || b == '_' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
                   (b >= 'a' && b <= 'z')) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 0x0F]);
        }
    }
    return out;
}

// ---- URL grammar ------------------------------------------------------------------------------

QString CPortalApi::AppendSelection(QString url) const {
    // Adds one dictionaryId parameter per selected dictionary, in selection order; an empty
    // selection adds none.
    for (const CSlovar& dictionary : m_selection)
        url += QStringLiteral("&dictionaryId=") + QString::number(dictionary.m_nId);
    return url;
}

QString CPortalApi::DictionaryListUrl() const {
    return m_strBaseUrl + QStringLiteral("/1.0/dictionary/list?licenceKey=") + Encode(m_config.serviceKey);
}

QString CPortalApi::AppendMode(QString url) const {
    return AppendMode(std::move(url), m_searchKind);
}

QString CPortalApi::AppendMode(QString url, SearchKind kind) {
    // Headword searches send no mode, as the portal's other clients do.
    return kind == SearchKind::Text ? url + QStringLiteral("&mode=text") : url;
}

QString CPortalApi::PagedUrl(const QString& path, const QString& query, int start, int rows) const {
    return PagedUrl(path, query, start, rows, m_searchKind);
}

// With query "pes", start 0, rows 200, selection {3, 7} and the text kind, this gives base +
// "/1.0/search?licenceKey=K&query=pes&dictionaryId=3&dictionaryId=7&start=0&rows=200&mode=text".
QString CPortalApi::PagedUrl(const QString& path, const QString& query, int start, int rows, SearchKind kind) const {
    // An empty query asks for every headword.
    QString url = m_strBaseUrl + path + QStringLiteral("?licenceKey=") + m_config.serviceKey +
                  QStringLiteral("&query=") + Encode(query.isEmpty() ? QStringLiteral("*") : query);
    url = AppendSelection(std::move(url));
    return AppendMode(url + QStringLiteral("&start=") + QString::number(start) + QStringLiteral("&rows=") +
                          QString::number(rows),
                      kind);
}

QString CPortalApi::SearchUrl(const QString& query, int start, int rows) const {
    return PagedUrl(QStringLiteral("/1.0/search"), query, start, rows);
}

QString CPortalApi::EntriesAfterUrl(const QString& query, int order, int rows) const {
    return PagedUrl(QStringLiteral("/1.0/search/entries-after"), query, order, rows);
}

// The pattern always ends in '*': "pes" becomes "pes*" and an empty one becomes "*". The query is
// left out when it is empty or "*".
QString CPortalApi::EntryIndexUrl(const QString& query, const QString& pattern) const {
    QString headword = pattern;
    if (headword.isEmpty())
        headword = QStringLiteral("*");
    else if (!headword.endsWith(QLatin1Char('*')))
        headword += QLatin1Char('*');
    QString url = m_strBaseUrl + QStringLiteral("/1.0/search/entry-index?licenceKey=") + m_config.serviceKey +
                  QStringLiteral("&headword=") + Encode(headword);
    if (!query.isEmpty() && query != QStringLiteral("*"))
        url += QStringLiteral("&query=") + Encode(query);
    return AppendMode(AppendSelection(std::move(url)));
}

QString CPortalApi::GetEntryUrl(int dictionaryId, int entryId) const {
    return m_strBaseUrl + QStringLiteral("/1.0/search/get-entry?licenceKey=") + m_config.serviceKey +
           QStringLiteral("&dictionaryId=") + QString::number(dictionaryId) + QStringLiteral("&entryId=") +
           QString::number(entryId);
}

QString CPortalApi::MessagesUrl(const QString& version, int lastMessageId) const {
    return m_strBaseUrl + QStringLiteral("/1.0/messages?language=sl&version=") + version +
           QStringLiteral("&lastMessageId=") + QString::number(lastMessageId);
}

QString CPortalApi::DictionaryIconUrl(int dictionaryId) const {
    return m_strBaseUrl + QStringLiteral("/1.0/dictionary/icon?licenceKey=") + m_config.serviceKey +
           QStringLiteral("&dictionaryId=") + QString::number(dictionaryId);
}

// Returns true only when an answer arrived and loaded as XML. Whatever happens, m_lastLoad holds
// the outcome afterwards.
bool CPortalApi::LoadAnswer(XmlDocument& doc, const QString& url) {
    // A failed or held-back load leaves the document empty; readers then find no elements.
    if (!m_backOff->MaySend()) {
        m_lastLoad = {LoadFailure::Kind::Skipped, 0, QStringLiteral("not sent: a request of this action failed")};
        return false;
    }
    const HttpClient::Response response = m_http->Get(url);
    m_lastLoad = LoadFailure::FromResponse(response);
    // Only an error status keeps the error answer's message and preparation progress; a transport
    // failure carries the HTTP client's detail alone.
    if (m_lastLoad.m_kind == LoadFailure::Kind::HttpStatus) {
        // The portal says why in an XML error answer; keep its words, the document stays empty.
        XmlDocument error;
        if (error.LoadString(response.body)) {
            m_lastLoad.m_strServiceMessage = XmlDocument::Text(XmlDocument::First(error.Document(), "message"));
            m_lastLoad.m_preparation = PreparationProgress::Read(error);
        }
    } else if (!m_lastLoad.Failed() && !doc.LoadString(response.body))
        m_lastLoad = {LoadFailure::Kind::NotXml, 0, QStringLiteral("the answer is not XML")};
    // Every sent request is recorded, successes too. A skipped one returned earlier and is not
    // recorded again.
    m_backOff->Record(m_lastLoad);
    return !m_lastLoad.Failed();
}

QString CPortalApi::StatusUrl() const {
    return m_strBaseUrl + QStringLiteral("/1.0/status");
}

bool CPortalApi::ApiStatus(PreparationProgress& progress) {
    // Asked while the portal prepares, whatever failed before: never held back.
    const HttpClient::Response response = m_http->Get(StatusUrl());
    XmlDocument doc;
    if (!response.Ok() || !doc.LoadString(response.body))
        return false;
    progress = PreparationProgress::Read(doc);
    // A status answer without a preparation state gives false, though `progress` has already been
    // overwritten.
    return progress.m_state != PreparationProgress::State::None;
}

void CPortalApi::BeginAction() {
    m_backOff->BeginAction();
}

const LoadFailure& CPortalApi::ActionFailure() const {
    return m_backOff->ActionFailure();
}

// ---- Catalogue --------------------------------------------------------------------------------

int CPortalApi::ApiDictionaryList(std::vector<CSlovar>& list) {
    const QString url = DictionaryListUrl();
    ++m_nBusy;
    // ReadDictionaryList appends, so entries already in `list` stay and become part of the
    // catalogue through SetDictionaries. The count returned covers this answer alone.
    const int count = ApiDictionaryListParse(url, list);
    // Replaces the catalogue even after a failed load, which gives an empty one. It then runs
    // LoadFilters, whose result is dropped here.
    SetDictionaries(list);
    --m_nBusy;
    return count;
}

int CPortalApi::ApiDictionaryListParse(const QString& url, std::vector<CSlovar>& list) {
    XmlDocument doc;
    LoadAnswer(doc, url);
    return ReadDictionaryList(doc, list);
}

int CPortalApi::ReadDictionaryList(const XmlDocument& doc, std::vector<CSlovar>& list) {
    const std::vector<pugi::xml_node> dictionaries = XmlDocument::All(doc.Document(), "dictionary");
    for (const pugi::xml_node& node : dictionaries) {
        // Each dictionary keeps its own languages in answer order. AddLanguage merges the same
        // codes into the program-wide m_languages, sorted and without duplicates.
        auto languages = std::make_shared<LanguageList>();
        for (const pugi::xml_node& language : XmlDocument::All(node, "language")) {
            const QString code = XmlDocument::Text(language);
            languages->push_back(code);
            AddLanguage(code);
        }
        CSlovar dictionary;
        dictionary.m_nLingualism = XmlDocument::Number(XmlDocument::First(node, "lingualism"));
        dictionary.m_nType = XmlDocument::Number(XmlDocument::First(node, "type"));
        dictionary.m_nId = XmlDocument::Number(XmlDocument::First(node, "id"));
        dictionary.m_strName = XmlDocument::Text(XmlDocument::First(node, "name"));
        dictionary.m_strAuthor = XmlDocument::Text(XmlDocument::First(node, "author"));
        dictionary.m_pLanguages = std::move(languages);
        list.push_back(std::move(dictionary));
    }
    return int(dictionaries.size());
}

int CPortalApi::SetDictionaries(const std::vector<CSlovar>& list) {
    m_dictionaries = list;
    return LoadFilters();
}

void CPortalApi::AddLanguage(const QString& code) {
    // QString compares by UTF-16 code units, shorter prefix first: the order the catalogue needs.
    size_t before = 0;
    for (const CJezik& language : m_languages) {
        if (language.m_strCode == code)
            return;
        // The number of smaller codes is the insertion point only while m_languages is already
        // sorted. With ["de", "en"], "da" goes in at 0 and "sl" at the end.
        if (language.m_strCode < code)
            ++before;
    }
    m_languages.insert(m_languages.begin() + qsizetype(before), CJezik{code});
}

// Throws outside the catalogue, whereas the name and author getters return an empty string there.
CSlovar CPortalApi::GetDictionary(int position) const {
    if (position < 0 || size_t(position) >= m_dictionaries.size())
        throw std::out_of_range("dictionary position outside the catalogue");
    return m_dictionaries[size_t(position)];
}

QString CPortalApi::GetDictionaryName(int position) const {
    if (position < 0 || size_t(position) >= m_dictionaries.size())
        return {};
    return m_dictionaries[size_t(position)].m_strName;
}

QString CPortalApi::GetDictionaryAuthor(int position) const {
    if (position < 0 || size_t(position) >= m_dictionaries.size())
        return {};
    return m_dictionaries[size_t(position)].m_strAuthor;
}

// Takes the first dictionary with that id, in catalogue order, and returns an empty string when
// none has it.
QString CPortalApi::GetDictionaryNameById(int id) const {
    for (const CSlovar& dictionary : m_dictionaries)
        if (dictionary.m_nId == id)
            return dictionary.m_strName;
    return {};
}

QString CPortalApi::GetDictionaryAuthorById(int id) const {
    for (const CSlovar& dictionary : m_dictionaries)
        if (dictionary.m_nId == id)
            return dictionary.m_strAuthor;
    return {};
}

// ---- Entry content ----------------------------------------------------------------------------

QString CPortalApi::ApiGetEntry(int dictionaryId, int entryId) {
    const QString url = GetEntryUrl(dictionaryId, entryId);
    ++m_nBusy;
    QString text = ApiGetEntryParse(url);
    --m_nBusy;
    return text;
}

QString CPortalApi::ApiGetEntryParse(const QString& url) {
    XmlDocument doc;
    LoadAnswer(doc, url);
    return ReadEntry(doc);
}

QString CPortalApi::ReadEntry(const XmlDocument& doc) {
    return XmlDocument::InnerXml(XmlDocument::First(doc.Document(), "html_content"));
}

// ---- Server messages --------------------------------------------------------------------------

QString CPortalApi::ProgramVersion(const QString& fileVersion) {
    const qsizetype first = fileVersion.indexOf(QLatin1Char('.'));
    if (first < 0)
        return {};
    const qsizetype second = fileVersion.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return {};
    return fileVersion.left(second);
}

void CPortalApi::ApiMessages() {
    // An unknown file version sends an empty version.
    const QString version = ProgramVersion(CExecImageVersion().GetFileVersion());
    const int lastMessageId = m_settings.ReadProfileInt(QStringLiteral("LastMessageID"), 0);
    const QString url = MessagesUrl(version, lastMessageId);
    ++m_nBusy;
    ApiMessagesParse(url);
    // m_nLastMessageId outlives the call, so an answer without the element writes the earlier id
    // again. The setting is written only once some answer has given a nonzero id.
    if (m_nLastMessageId != 0)
        m_settings.WriteProfileInt(QStringLiteral("LastMessageID"), m_nLastMessageId);
    --m_nBusy;
}

bool CPortalApi::ApiMessagesParse(const QString& url) {
    XmlDocument doc;
    LoadAnswer(doc, url);
    ReadMessages(doc);
    // Returns true whatever the load did, because a failed load reads as an answer without
    // messages.
    return true;
}

void CPortalApi::ReadMessages(const XmlDocument& doc) {
    const pugi::xml_node root = doc.Document();
    ServerMessages& m = m_messages;
    // The welcome text is replaced every time and is empty when absent. The upgrade, version and
    // news texts change only when their element is present, so earlier ones stay otherwise.
    m.m_strWelcome = XmlDocument::Text(XmlDocument::First(root, "welcome"));
    if (const pugi::xml_node upgrade = XmlDocument::First(root, "upgrade")) {
        m.m_strUpgradeUrl = XmlDocument::Text(XmlDocument::First(upgrade, "url"));
        m.m_strUpgradeTitle = XmlDocument::Text(XmlDocument::First(upgrade, "title"));
        m.m_strUpgradeBody = XmlDocument::Text(XmlDocument::First(upgrade, "body"));
        m.m_strUpgradeLog = XmlDocument::Text(XmlDocument::First(upgrade, "log"));
        m.m_strUpgradeRequired = XmlDocument::Text(XmlDocument::First(upgrade, "required"));
    }
    if (const pugi::xml_node version = XmlDocument::First(root, "version")) {
        m.m_strVersionTitle = XmlDocument::Text(XmlDocument::First(version, "title"));
        m.m_strVersionBody = XmlDocument::Text(XmlDocument::First(version, "body"));
        m.m_strVersionLog = XmlDocument::Text(XmlDocument::First(version, "log"));
    }
    if (const pugi::xml_node news = XmlDocument::First(root, "news")) {
        m.m_strNewsTitle = XmlDocument::Text(XmlDocument::First(news, "title"));
        m.m_strNewsBody = XmlDocument::Text(XmlDocument::First(news, "body"));
        m.m_strNewsLog = XmlDocument::Text(XmlDocument::First(news, "log"));
    }
    if (const pugi::xml_node last = XmlDocument::First(root, "last_message_id"))
        m_nLastMessageId = XmlDocument::Number(last);
}

// ---- Timing -----------------------------------------------------------------------------------

void CPortalApi::TimerStart(int state) {
    m_nTimerState = state;
    // The frequency is read at each start, and every lap and the end measure from this start, not
    // from the previous lap.
    m_timerFrequency = m_clock->Frequency();
    m_timerStart = m_clock->Now();
}

// A zero stamp stands for an unset one and gives 0. At 10,000,000 ticks per second there are 10
// ticks per microsecond, so 25,000 ticks give 2,500 µs, which TimerLap prints as 2.50ms.
double CPortalApi::TicksToUs(int64_t from, int64_t to) const {
    if (from == 0 || to == 0)
        return 0;
    // Integer division: a counter below 1 MHz gives 0 ticks per microsecond and so a result of 0,
    // and one of 2,500,000 Hz counts as 2.
    const int64_t ticksPerUs = m_timerFrequency / 1000000;
    if (ticksPerUs == 0)
        return 0;
    return double(to - from) / double(ticksPerUs);
}

void CPortalApi::TimerLap(const QString& label) {
    m_timerLap = m_clock->Now();
    m_dLapUs = TicksToUs(m_timerStart, m_timerLap);
    // Microseconds divided by 1000 print as milliseconds with two decimals.
    DebugChannel::Write(QString::asprintf("VC - %s (%.2fms) \n\n", label.toUtf8().constData(), m_dLapUs / 1000));
}

void CPortalApi::TimerEnd() {
    // State 0 marks the timer as stopped.
    m_nTimerState = 0;
    m_timerEnd = m_clock->Now();
    m_dElapsedUs = TicksToUs(m_timerStart, m_timerEnd);
    DebugChannel::Write(QString::asprintf("TimerEnded  (%.2fms) \n\n", m_dElapsedUs / 1000));
}
