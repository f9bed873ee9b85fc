/*
 * Gives each test its own temporary folder, which is deleted along with the object. In that folder
 * it builds stores of dictionaries and entries through StoreWriter, and it writes dictd files. It
 * can also run a PortalServer on that store and fetch its answers over HTTP, parsing the XML ones
 * with pugixml. Start must come before BaseUrl, Get or GetXml, because all three read the server's
 * port.
 */
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/import/IconPainter.h"
#include "portal/store/StoreWriter.h"
#include "portal/text/MarkupText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <zlib.h>

// mkdtemp replaces the XXXXXX in place, which is why it is given the string's own buffer.
PortalTestEnv::PortalTestEnv() {
    std::string pattern = (std::filesystem::temp_directory_path() / "besedko-portal-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_dir = pattern;
}

// The server is released before its folder, which holds the store files, is removed. The
// error_code form of remove_all keeps the destructor from throwing.
PortalTestEnv::~PortalTestEnv() {
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::string PortalTestEnv::WriteFile(const std::string& name, const std::string& text) {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

namespace {

// ids is taken by value, so adding 3, 7 and 12 leaves the caller's set untouched; every store has
// these three dictionaries even when they have no headwords. Dictionary 12 is Slovene only, with
// type 2 and lingualism 1; the others are sl and en, with type 1 and lingualism 2. A languages
// entry for an id replaces its default languages.
void AddDictionaries(StoreWriter& writer, std::set<int> ids,
                     const std::map<int, std::vector<std::string>>& languages = {}) {
    ids.insert({3, 7, 12});
    for (int id : ids) {
        DictionaryInfo info;
        info.id = id;
        info.name = "Slovar " + std::to_string(id);
        info.author = "Avtor " + std::to_string(id);
        info.languages = id == 12 ? std::vector<std::string>{"sl"} : std::vector<std::string>{"sl", "en"};
        if (const auto given = languages.find(id); given != languages.end()) {
            info.languages = given->second;
        }
        info.type = id == 12 ? 2 : 1;
        info.lingualism = id == 12 ? 1 : 2;
        writer.AddDictionary(info, IconPainter::Paint(info));
    }
}

} // namespace

std::string PortalTestEnv::MakeStore(const std::vector<Headword>& headwords, const std::string& name,
                                     const std::map<int, std::vector<std::string>>& languages) {
    const std::string path = m_dir + "/" + name;
    StoreWriter writer(path);
    std::set<int> ids;
    for (const auto& h : headwords) {
        ids.insert(h.dictionary);
    }
    AddDictionaries(writer, ids, languages);
    // Entry numbers count from 1 within each dictionary, in the order the headwords are given. For
    // example, {3,"pes"}, {7,"mouse"}, {3,"iti"} give pes e1, mouse e1 and iti e2. The "d3 e2"
    // text in each article makes the entry recognisable.
    std::map<int, uint32_t> next;
    for (const auto& h : headwords) {
        const uint32_t entry = ++next[h.dictionary];
        const std::string html = "<div class=\"entry\"><p><b>" + h.text + "</b></p><p>d" +
                                 std::to_string(h.dictionary) + " e" + std::to_string(entry) +
                                 " &amp; <a href=\"/Search.aspx/x\">x</a></p></div>";
        writer.AddEntry(h.dictionary, entry, h.text, writer.AddText(html));
    }
    writer.Finish();
    return path;
}

std::string PortalTestEnv::MakeEntryStore(const std::vector<Entry>& entries, const std::string& name) {
    const std::string path = m_dir + "/" + name;
    StoreWriter writer(path);
    std::set<int> ids;
    for (const auto& e : entries) {
        ids.insert(e.dictionary);
    }
    AddDictionaries(writer, ids);
    std::map<int, uint32_t> next;
    std::vector<int64_t> texts;
    for (const auto& e : entries) {
        int64_t text = 0;
        // "=K" reuses the text of the K-th entry in the whole list, across dictionaries; texts.at
        // throws if that entry does not exist yet.
        if (e.body.size() > 1 && e.body[0] == '=') {
            text = texts.at(std::stoul(e.body.substr(1)));
        } else {
            std::string html = "<div class=\"entry\"><p class=\"headword\"><b>";
            MarkupText::AppendEscaped(html, e.headword);
            html += "</b></p><p>";
            // Each newline in the body closes one paragraph and opens the next; every other byte
            // goes through AppendEscaped on its own.
            for (char c : e.body) {
                if (c == '\n') {
                    html += "</p><p>";
                } else {
                    MarkupText::AppendEscaped(html, std::string_view(&c, 1));
                }
            }
            text = writer.AddText(html + "</p></div>");
        }
        texts.push_back(text);
        writer.AddEntry(e.dictionary, ++next[e.dictionary], e.headword, text);
    }
    writer.Finish();
    return path;
}

std::string PortalTestEnv::MakeTableStore() {
    return MakeStore({
        {3, "miza"},          {3, "čebela"}, {3, "sir"},
        {3, "šah"},           {3, "zebra"},  {3, "ženska"},
        {3, "pisalna miza"},  {3, "miš"},    {7, "Miza"},
        {7, "mizar"},         {7, "cesta"},  {7, "čaj"},
        {7, "dom"},           {7, "šola"},   {7, "sova"},
        {7, "žaba"},          {7, "mi"},     {7, "avto-moto"},
        {7, "pisalna  miza"}, {12, "miza"},  {12, "kuhinjska miza"},
        {12, "Čas"},          {12, "cvet"},  {12, "MIZAR"},
    });
}

// Any earlier server is replaced. The port is requested as 0, and the port actually used is read
// back through Port(). A thread count that is not positive becomes 4.
void PortalTestEnv::Start(const std::string& dbPath, PortalServer::Options options) {
    m_server.reset();
    options.dbPath = dbPath;
    options.port = 0;
    options.threads = options.threads > 0 ? options.threads : 4;
    m_server = std::make_unique<PortalServer>(options);
    m_server->Start();
}

std::string PortalTestEnv::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_server->Port());
}

PortalTestEnv::Answer PortalTestEnv::Get(const std::string& pathAndQuery,
                                         const std::vector<std::pair<std::string, std::string>>& headers) const {
    // Every call opens its own client with a 10-second read timeout.
    httplib::Client client("127.0.0.1", m_server->Port());
    client.set_read_timeout(10, 0);
    const auto res = client.Get(pathAndQuery.c_str(), httplib::Headers(headers.begin(), headers.end()));
    Answer answer;
    // With no response, ADD_FAILURE records a non-fatal failure and the Answer comes back with its
    // default fields, so the test keeps going.
    if (!res) {
        ADD_FAILURE() << "no answer for " << pathAndQuery;
        return answer;
    }
    answer.status = res->status;
    answer.body = res->body;
    answer.contentType = res->get_header_value("Content-Type");
    answer.contentLength = res->get_header_value("Content-Length");
    return answer;
}

pugi::xml_document PortalTestEnv::GetXml(const std::string& pathAndQuery, int expectedStatus) const {
    const Answer answer = Get(pathAndQuery);
    EXPECT_EQ(answer.status, expectedStatus) << pathAndQuery << "\n" << answer.body;
    // rfind with position 0 checks only whether the body begins with the XML declaration.
    EXPECT_EQ(answer.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << pathAndQuery;
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes that hold only whitespace. The document is returned even
    // when the expectations above have failed.
    const auto result =
        doc.load_buffer(answer.body.data(), answer.body.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    EXPECT_TRUE(result) << pathAndQuery << ": " << result.description();
    return doc;
}

std::vector<std::string> PortalTestEnv::Headwords(const pugi::xml_document& doc) {
    std::vector<std::string> out;
    // Gives "headword@dictionary_id" for every entry element, however deep it is in the document.
    for (const auto& node : doc.select_nodes("//entry")) {
        out.push_back(std::string(node.node().child("headword").text().get()) + "@" +
                      node.node().child("dictionary_id").text().get());
    }
    return out;
}

std::vector<long long> PortalTestEnv::Orders(const pugi::xml_document& doc) {
    std::vector<long long> out;
    for (const auto& node : doc.select_nodes("//entry/order")) {
        out.push_back(node.node().text().as_llong());
    }
    return out;
}

long long PortalTestEnv::Number(const pugi::xml_document& doc, const char* name) {
    const auto node = doc.select_node((std::string("//") + name).c_str());
    // Reads the first element with that name in document order; -999 means no such element exists.
    return node ? node.node().text().as_llong() : -999;
}

namespace {

// Writes a number in dictd's base 64, most significant digit first. The do-while makes 0 come out
// as "A", and 100 = 1·64 + 36 comes out as "Bk".
std::string Base64Number(uint64_t n) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), digits[n % 64]);
        n /= 64;
    } while (n);
    return out;
}

} // namespace

void PortalTestEnv::WriteDictd(const std::string& base, const std::vector<std::pair<std::string, std::string>>& entries,
                               bool compressed) {
    std::string text;
    std::string index;
    std::vector<std::pair<size_t, size_t>> places;
    for (const auto& [headword, body] : entries) {
        std::pair<size_t, size_t> place;
        // As in MakeEntryStore, "=K" points to the offset and length of the K-th earlier entry
        // instead of adding text.
        if (body.size() > 1 && body[0] == '=') {
            place = places[std::stoul(body.substr(1))];
        } else {
            place = {text.size(), body.size()};
            text += body;
        }
        places.push_back(place);
        // Each index line is the headword, then a TAB, the base-64 offset, another TAB and the
        // base-64 length.
        index += headword + "\t" + Base64Number(place.first) + "\t" + Base64Number(place.second) + "\n";
    }
    std::ofstream(base + ".index", std::ios::binary) << index;
    if (compressed) {
        // The compressed form is one gzip stream at level 9 ("wb9"), written through zlib's gzFile
        // calls.
        gzFile file = gzopen((base + ".dict.dz").c_str(), "wb9");
        gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
        gzclose(file);
    } else {
        std::ofstream(base + ".dict", std::ios::binary) << text;
    }
}
