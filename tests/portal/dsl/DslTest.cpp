// The DSL reader on the hand-written fixture (fixtures/own/sl-en.dsl, written from the format's
// description) in every encoding a DSL file comes in, on its damaged copies, and the formatter
// on each kind of markup.
#include "tests/portal/support/OwnDictionaryFiles.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/dsl/DslSource.h"
#include "portal/format/DslFormatter.h"
#include "portal/store/EntryCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace OwnDictionaryFiles;

const std::string kFixture = std::string(BESEDKO_PORTAL_FIXTURES) + "/own/sl-en.dsl";

struct Cards {
    DslSource::Header header;
    std::vector<std::string> cards; // "headword|headword (title|title): first body line"
    std::vector<std::string> problems;
};

// Flattens a DSL file into one string per card plus its header and problems. Problems are read
// only after Next has returned false, so they cover the whole file.
Cards ReadCards(const std::string& path) {
    DslSource source(path);
    Cards read;
    read.header = source.Info();
    DslSource::Entry entry;
    while (source.Next(entry)) {
        std::string line, titles;
        for (size_t i = 0; i < entry.headwords.size(); ++i) {
            line += (i ? "|" : "") + entry.headwords[i];
            // Each title is paired with the headword at the same index.
            titles += (i ? "|" : "") + entry.titles[i];
        }
        // Only the first body line is kept; with no newline, find gives npos and substr takes the
        // whole body.
        read.cards.push_back(line + " (" + titles + "): " + entry.body.substr(0, entry.body.find('\n')));
    }
    read.problems = source.Problems();
    return read;
}

const std::vector<std::string> kFixtureCards = {
    "miza (miza): [m1][b]miza[/b] [p]ž[/p][/m]",
    "pisalna miza (pisalna miza): [m1][trn]writing desk[/trn][/m]",
    "stol|stolček (stol|stolček): [m1][c]samostalnik[/c], [c red]moški spol[/c][/m]",
    "smejati (se smejati): [m1][trn]to laugh[/trn] [/m]",
    "C++ (C++): [m1]programski jezik[/m]",
};

TEST(DslTest, EveryEncodingGivesTheSameCards) {
    const std::string utf8 = ReadFile(kFixture);
    struct Case {
        const char* name;
        std::string bytes;
        const char* file;
    };
    // Each case is built from the same UTF-8 fixture, so any difference in cards or header comes
    // from the encoding alone.
    const Case cases[] = {
        {"UTF-8", utf8, "d.dsl"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8, "d.dsl"},
        {"UTF-16 little endian with a byte order mark", Utf16(utf8, false, true), "d.dsl"},
        {"UTF-16 big endian with a byte order mark", Utf16(utf8, true, true), "d.dsl"},
        {"UTF-16 little endian without one", Utf16(utf8, false, false), "d.dsl"},
        {"UTF-16 big endian without one", Utf16(utf8, true, false), "d.dsl"},
        {"compressed UTF-16", Gzip(Utf16(utf8, false, true)), "d.dsl.dz"},
        {"Windows line ends",
         [&] {
             std::string crlf;
             for (char c : utf8) {
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             }
             return crlf;
         }(),
         "d.dsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own environment and directory, so files from earlier cases cannot be
        // read.
        PortalTestEnv env;
        const std::string path = env.Dir() + "/" + c.file;
        WriteFile(path, c.bytes);
        const Cards read = ReadCards(path);
        EXPECT_EQ(read.header.name, "Mali slovensko-angleški slovar");
        EXPECT_EQ(read.header.indexLanguage, "Slovenian");
        EXPECT_EQ(read.header.contentsLanguage, "English");
        EXPECT_EQ(read.cards, kFixtureCards);
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    }
}

TEST(DslTest, HeadwordsAndComments) {
    struct Case {
        const char* line;
        const char* headword;
        const char* title;
    };
    // Braced text is left out of the headword but kept in the title, backslash escapes yield the
    // literal character, outer blanks are trimmed, and a fully braced line gives an empty
    // headword.
    const Case cases[] = {
        {"{se }smejati", "smejati", "se smejati"},
        {"C\\+\\+", "C++", "C++"},
        {"a\\{b\\} \\[c\\] \\\\", "a{b} [c] \\", "a{b} [c] \\"},
        {"{to} go{ (went)}", "go", "to go (went)"},
        {"{only shown}", "", "only shown"},
        {"  blanks around  ", "blanks around", "blanks around"},
    };
    for (const Case& c : cases) {
        std::string headword, title;
        DslSource::ParseHeadword(c.line, headword, title);
        EXPECT_EQ(headword, c.headword) << c.line;
        EXPECT_EQ(title, c.title) << c.line;
    }
    // A "{{...}}" comment is removed even across a line break, while an escaped "\{{" and an
    // unclosed "{{" stay as written.
    EXPECT_EQ(DslSource::WithoutComments("a{{b}}c {{x\ny}}d \\{{e}} {{open"), "ac d \\{{e}} {{open");
}

TEST(DslTest, DamageKeepsTheOtherCardsAndSaysWhat) {
    const std::string utf8 = ReadFile(kFixture);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> cards; // headwords only
        std::vector<std::string> problems;
    };
    std::string lone = Utf16(utf8, false, true);
    // In little-endian UTF-16 each character is two bytes, so +2 steps past the newline unit to
    // the unit of "s".
    const size_t stol = lone.find(std::string("\n\0s\0t\0o\0l\0", 10)) + 2;
    lone.replace(stol, 2, "\x00\xD8", 2); // an unpaired high surrogate for the "s" of the headword "stol"
    // Only the damaged card may change. The bad unit shows up as the replacement character, and
    // each problem message begins with the file's full path.
    const Case cases[] = {
        {"UTF-16 with a unit that is no UTF-16",
         lone,
         {"miza", "pisalna miza", "\xEF\xBF\xBDtol|stolček", "smejati", "C++"},
         {"d.dsl: 1 code units are no UTF-16; each is shown as"}},
        {"UTF-16 with an odd last byte",
         Utf16(utf8, false, true) + "x",
         {"miza", "pisalna miza", "stol|stolček", "smejati", "C++"},
         {"d.dsl: 1 code units are no UTF-16"}},
        {"cards without a headword",
         "#NAME \"x\"\n\tbody before any headword\n\nmiza\n\ttable\n{only shown}\n\tlost\n",
         {"miza"},
         {"d.dsl: 2 cards have no headword; left out"}},
        {"a compressed file cut short",
         Gzip(utf8).substr(0, Gzip(utf8).size() * 2 / 3),
         {"miza", "pisalna miza", "stol|stolček"},
         {"d.dsl: the compressed text is cut short after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        const std::string path = env.Dir() + "/d.dsl";
        WriteFile(path, c.bytes);
        const Cards read = ReadCards(path);
        std::vector<std::string> headwords;
        for (const std::string& card : read.cards) {
            headwords.push_back(card.substr(0, card.find(" (")));
        }
        EXPECT_EQ(headwords, c.cards);
        // The count must match before the loop indexes both lists; on a mismatch the first problem
        // read is printed.
        ASSERT_EQ(read.problems.size(), c.problems.size()) << (read.problems.empty() ? "" : read.problems[0]);
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE(read.problems[i].find(env.Dir() + "/" + c.problems[i]), std::string::npos) << read.problems[i];
        }
    }
}

// Each input must make the constructor throw with this exact message, an empty file included.
TEST(DslTest, FilesThatAreNoDslAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"plain text", "miza\n\ttable\n"},
        {"nothing", ""},
    };
    for (const auto& [name, bytes] : cases) {
        PortalTestEnv env;
        const std::string path = env.Dir() + "/d.dsl";
        WriteFile(path, bytes);
        try {
            DslSource source(path);
            ADD_FAILURE() << name << " read as DSL";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": not a DSL dictionary (it does not begin with a #NAME header)")
                << name;
        }
    }
}

// Each piece of markup as the entry shows it; every entry passes the check of stored entries.
TEST(DslFormatTest, MarkupReadsAsOurs) {
    // media counts the sound or picture references the formatter dropped from the text.
    struct Case {
        const char* body;
        const char* expected; // the paragraphs after the heading
        uint32_t media = 0;
    };
    // A bare "~" stands for the headword, while "\~" stays a tilde. An unclosed tag is closed at
    // the end of each line and reopened on the next.
    const Case cases[] = {
        {"[m1][b]miza[/b] [p]ž[/p][/m]", "<p><b>miza</b> <i>ž</i></p>"},
        {"[m2][trn]1. table[/trn][/m]\n[m3][*][ex]za mizo[/ex][/*][/m]",
         "<p class=\"sub\">1. table</p><p class=\"sub\"><i>za mizo</i></p>"},
        {"[i]desk[/i] [u]stool[/u] [com](pisalna)[/com] [b]x[/b]", "<p><i>desk stool (pisalna)</i> <b>x</b></p>"},
        {"[c]samostalnik[/c], [c red]moški[/c] [lang id=1033]x[/lang] [!trs]y[/!trs] [']a[/']",
         "<p>samostalnik, moški x y a</p>"},
        {"glej [ref]stol[/ref] in <<pisalna miza>>, [ref dict=\"x\"]C\\+\\+[/ref]",
         "<p>glej <a href=\"/Search.aspx/stol\">stol</a> in <a href=\"/Search.aspx/pisalna%20miza\">pisalna miza</a>, "
         "<a href=\"/Search.aspx/C%2b%2b\">C++</a></p>"},
        {"H[sub]2[/sub]O m[sup]2[/sup] [url]https://example.org[/url]", "<p>H2O m2 https://example.org</p>"},
        {"[s]miza.wav[/s] [s]miza.png[/s]zvok", "<p>zvok</p>", 2},
        {"ena[br]dve", "<p>ena<br/>dve</p>"},
        {"\\[oklepaj\\] \\~ ~ [neznano] & <", "<p>[oklepaj] ~ miza [neznano] &amp; &lt;</p>"},
        {"[b]odprto\nše", "<p><b>odprto</b></p><p><b>še</b></p>"},
    };
    for (const Case& c : cases) {
        DslSource::Entry entry;
        entry.headwords = {"miza"};
        entry.titles = {"miza"};
        entry.body = c.body;
        uint32_t media = 0;
        const std::string html = DslFormatter::Format(entry, &media);
        EXPECT_EQ(html,
                  "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p>" + std::string(c.expected) + "</div>")
            << c.body;
        EXPECT_EQ(media, c.media) << c.body;
        // Every formatted entry must also pass the check that stored entries pass.
        EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << html;
    }
    // A headword that reads like a character code of another dictionary's markup stays as written.
    DslSource::Entry code;
    code.headwords = {"[=a]"};
    code.titles = {"[=a]"};
    EXPECT_EQ(EntryCheck::Problems(DslFormatter::Format(code)), std::vector<std::string>{});
    // With no body the entry is just its heading, made from the titles joined by ", ", not from
    // the headwords.
    DslSource::Entry card;
    card.headwords = {"smejati", "smejati se"};
    card.titles = {"se smejati", "smejati se"};
    EXPECT_EQ(DslFormatter::Format(card),
              "<div class=\"entry\"><p class=\"headword\"><b>se smejati, smejati se</b></p></div>");
}

} // namespace
