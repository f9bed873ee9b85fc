#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One XDXF dictionary (".xdxf", or ".xdxf.dz" compressed), visual or logical, read by a
// streaming XML parser a slice at a time, so that memory holds the file and one article, never
// a tree of the whole file. The header: the root's lang_from, lang_to and format, and the name
// (full_name or full_title, as element or attribute), authors and description. Each <ar> is an
// article; its <k> elements are its headwords, the text of an <opt> inside them shown but not
// looked up.
//
// The text after a point where the file stops being well-formed XML is not read; the articles
// before it are (Problems() says where). A file whose root is not <xdxf> throws.
class XdxfSource {
public:
    struct Header {
        std::string format; // "visual" or "logical" as the root says; empty when it does not
        std::string name;
        std::string author;
        std::string description;
        std::string languageFrom;
        std::string languageTo;
    };

    struct Entry {
        std::vector<std::string> headwords; // as looked up: without the <opt> parts
        std::string article;                // the <ar> element as well-formed XML
    };

    explicit XdxfSource(const std::string& path);
    ~XdxfSource();
    XdxfSource(const XdxfSource&) = delete;
    XdxfSource& operator=(const XdxfSource&) = delete;

    const Header& Info() const { return m_header; }
    bool Next(Entry& entry);
    std::vector<std::string> Problems() const;
    uint64_t TextBytes() const { return m_text.size(); }

    struct Parser; // the parser's state, which its callbacks reach

private:
    bool Feed();

    std::string m_path;
    std::string m_text;
    size_t m_fed = 0;
    bool m_done = false;
    Header m_header;
    std::unique_ptr<Parser> m_parser;
    std::deque<Entry> m_ready;
    std::vector<std::string> m_problems;
    std::string m_xmlError; // where and why the file stopped being XML
};
