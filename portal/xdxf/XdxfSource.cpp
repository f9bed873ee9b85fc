/*
 * Turns an XDXF file, read fully into memory, into header fields and article entries by feeding
 * its bytes to an expat parser one slice at a time. The constructor installs the Parser callbacks
 * and feeds slices until the first article is queued, so the header is filled before Info() is
 * read. Next() pops queued entries and calls Feed() for more only when the queue is empty. A parse
 * error ends feeding and is reported by Problems(), along with the count of articles that had no
 * key.
 */
#include "portal/xdxf/XdxfSource.h"

#include "portal/text/SourceFile.h"

#include <expat.h>

#include <cstring>
#include <stdexcept>

namespace {

// Bytes handed to XML_Parse per Feed call. For example, a 150000-byte file goes in as 65536, 65536
// and 18928 bytes, and only the third slice is marked final.
constexpr size_t kSlice = 1 << 16;

// Re-escapes text that expat has already unescaped, so the rebuilt article stays well-formed. A
// double quote becomes &quot; only inside attribute values, because those are written between
// double quotes.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            out.push_back(c);
        }
    }
}

} // namespace

// Shared by the expat callbacks through the user-data pointer. Each *Depth field holds the depth
// at which its element opened, and is 0 while no such element is open.
struct XdxfSource::Parser {
    ~Parser() {
        if (xml) {
            XML_ParserFree(xml);
        }
    }

    XML_Parser xml = nullptr;
    XdxfSource* source = nullptr;
    // Depth of the element being handled, 1 for the root. OnEnd lowers it only at its very end, so
    // its comparisons use the depth of the element that is closing.
    int depth = 0;
    bool rootSeen = false;
    // Marks the stop caused by a non-xdxf root, so Feed does not report that stop as malformed
    // XML.
    bool notXdxf = false;
    // The article being read: its depth (0: none), its XML, its keys.
    int articleDepth = 0;
    int keyDepth = 0;
    int optDepth = 0;
    Entry article;
    std::string key;
    // A header element whose text is wanted, and where it goes.
    std::string* capture = nullptr;
    int captureDepth = 0;
    bool inAuthors = false;
    uint64_t articles = 0;
    uint64_t keyless = 0;

    static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Parser*>(data)->OnStart(name, attributes);
    }
    static void End(void* data, const XML_Char* name) { static_cast<Parser*>(data)->OnEnd(name); }
    static void Text(void* data, const XML_Char* text, int length) {
        static_cast<Parser*>(data)->OnText(std::string_view(text, static_cast<size_t>(length)));
    }

    // expat passes attributes as a null-terminated array of name/value pairs. Returns null when
    // `name` is absent.
    static const char* Attribute(const XML_Char** attributes, std::string_view name) {
        for (int i = 0; attributes[i]; i += 2) {
            if (name == attributes[i]) {
                return attributes[i + 1];
            }
        }
        return nullptr;
    }

    void OnStart(std::string_view name, const XML_Char** attributes) {
        ++depth;
        Header& header = source->m_header;
        if (!rootSeen) {
            rootSeen = true;
            if (name != "xdxf") {
                notXdxf = true;
                // A stop that cannot be resumed makes XML_Parse return an error status, and that
                // ends feeding.
                XML_StopParser(xml, XML_FALSE);
                return;
            }
            // These root attributes fill the header first. A later full_name or full_title element
            // still replaces the name.
            for (const auto& [attribute, target] :
                 {std::pair<const char*, std::string*>{"lang_from", &header.languageFrom},
                  {"lang_to", &header.languageTo},
                  {"format", &header.format},
                  {"full_name", &header.name}}) {
                if (const char* value = Attribute(attributes, attribute)) {
                    *target = value;
                }
            }
            return;
        }
        // Every tag inside an article is written back, so Entry::article holds the article as XML.
        // The <ar> tag's own attributes are not kept, because "<ar>" is written literally.
        if (articleDepth > 0) {
            std::string& xmlText = article.article;
            xmlText += '<';
            xmlText += name;
            for (int i = 0; attributes[i]; i += 2) {
                xmlText += ' ';
                xmlText += attributes[i];
                xmlText += "=\"";
                AppendEscaped(xmlText, attributes[i + 1], true);
                xmlText += '"';
            }
            xmlText += '>';
            // Only the outermost <k> starts a key, and only the first <opt> inside it is tracked.
            // For example, <k>run<opt> away</opt></k> gives the key "run", while the article keeps
            // " away".
            if (name == "k" && keyDepth == 0) {
                keyDepth = depth;
                key.clear();
            } else if (name == "opt" && keyDepth > 0 && optDepth == 0) {
                optDepth = depth;
            }
            return;
        }
        if (name == "ar") {
            articleDepth = depth;
            article = Entry{};
            article.article = "<ar>";
            return;
        }
        // While header text is being captured, nested elements start no second capture.
        if (capture) {
            return;
        }
        if (name == "authors") {
            inAuthors = true;
        } else if (name == "from" || name == "to") {
            if (const char* language = Attribute(attributes, "xml:lang")) {
                std::string& target = name == "from" ? header.languageFrom : header.languageTo;
                // xml:lang is used only when the root attributes left that language empty.
                if (target.empty()) {
                    target = language;
                }
            }
        }
        std::string* target = nullptr;
        // full_name and full_title always win. title, description and author take only the first
        // value, so a full_name after a title replaces the title.
        if (name == "full_name" || name == "full_title") {
            target = &header.name;
        } else if (name == "title" && header.name.empty()) {
            target = &header.name;
        } else if (name == "description" && header.description.empty()) {
            target = &header.description;
        } else if (name == "author" && inAuthors && header.author.empty()) {
            target = &header.author;
        }
        if (target) {
            // The target is cleared so that it holds only this element's text.
            target->clear();
            capture = target;
            captureDepth = depth;
        }
    }

    void OnEnd(std::string_view name) {
        if (articleDepth > 0) {
            if (depth == articleDepth) {
                article.article += "</ar>";
                articleDepth = 0;
                // Every article is counted, with or without keys, for the count in the error
                // message.
                ++articles;
                if (article.headwords.empty()) {
                    ++keyless;
                } else {
                    source->m_ready.push_back(std::move(article));
                }
            } else {
                article.article += "</";
                article.article += name;
                article.article += '>';
                // Closing the <opt> lets the key collect text again.
                if (depth == optDepth) {
                    optDepth = 0;
                } else if (depth == keyDepth) {
                    keyDepth = 0;
                    // The key is stored exactly as collected, with no trimming here.
                    article.headwords.push_back(key);
                }
            }
        } else if (capture && depth == captureDepth) {
            capture = nullptr;
        } else if (name == "authors") {
            inAuthors = false;
        }
        --depth;
    }

    void OnText(std::string_view text) {
        // expat may split one run of text over several calls, so each piece is appended.
        if (articleDepth > 0) {
            AppendEscaped(article.article, text, false);
            if (keyDepth > 0 && optDepth == 0) {
                key += text;
            }
        } else if (capture) {
            *capture += text;
        }
    }
};

XdxfSource::XdxfSource(const std::string& path) : m_path(path), m_parser(std::make_unique<Parser>()) {
    SourceFile::Content content = SourceFile::Read(path);
    if (!content.holes.empty()) {
        // The bytes are cut at the first hole's start offset.
        content.bytes.resize(content.holes.front().first); // XML does not go on after a hole
    }
    m_text = std::move(content.bytes);
    if (!content.damage.empty()) {
        m_problems.push_back(path + ": " + content.damage + "; the articles before it are read");
    }
    m_parser->xml = XML_ParserCreate("UTF-8");
    if (!m_parser->xml) {
        throw std::runtime_error(path + ": cannot start the XML parser");
    }
    m_parser->source = this;
    XML_SetUserData(m_parser->xml, m_parser.get());
    XML_SetElementHandler(m_parser->xml, &Parser::Start, &Parser::End);
    XML_SetCharacterDataHandler(m_parser->xml, &Parser::Text);
    // The header comes before the first article.
    while (m_ready.empty() && Feed()) {
    }
    // rootSeen stays false when parsing failed before any element; m_xmlError then gives the
    // reason.
    if (!m_parser->rootSeen || m_parser->notXdxf) {
        throw std::runtime_error(path + ": not an XDXF dictionary (" +
                                 (m_parser->notXdxf ? std::string("its root element is not <xdxf>") : m_xmlError) +
                                 ")");
    }
}

XdxfSource::~XdxfSource() = default;

bool XdxfSource::Feed() {
    if (m_done) {
        return false;
    }
    // m_fed grows only by `size`, so this subtraction never wraps. An empty file still gets one
    // final call, with zero bytes.
    const size_t size = std::min(kSlice, m_text.size() - m_fed);
    const bool last = m_fed + size == m_text.size();
    const XML_Status status =
        XML_Parse(m_parser->xml, m_text.data() + m_fed, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    m_fed += size;
    if (status == XML_STATUS_ERROR) {
        m_done = true;
        // The stop for a wrong root also arrives here as an error; the constructor throws for it
        // instead.
        if (!m_parser->notXdxf) {
            const XML_Error error = XML_GetErrorCode(m_parser->xml);
            m_xmlError = "not well-formed XML at line " + std::to_string(XML_GetCurrentLineNumber(m_parser->xml)) +
                         ", column " + std::to_string(XML_GetCurrentColumnNumber(m_parser->xml)) + " (" +
                         XML_ErrorString(error) + ")";
            m_problems.push_back(m_path + ": " + m_xmlError + "; the " + std::to_string(m_parser->articles) +
                                 " articles before it are read");
        }
        return false;
    }
    // After the final slice, later calls return false at once.
    m_done = last;
    return true;
}

bool XdxfSource::Next(Entry& entry) {
    // Entries already queued are handed out, in file order, before any more bytes are parsed.
    while (m_ready.empty()) {
        if (!Feed()) {
            return false;
        }
    }
    entry = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

std::vector<std::string> XdxfSource::Problems() const {
    std::vector<std::string> problems = m_problems;
    // The keyless count is read at call time, so it covers only the articles parsed so far.
    if (m_parser->keyless > 0) {
        problems.push_back(m_path + ": " + std::to_string(m_parser->keyless) + " articles have no <k>; left out");
    }
    return problems;
}
