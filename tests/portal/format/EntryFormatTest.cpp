// How the importer reads each dictd family, on articles cut from the installed databases
// (tests/portal/fixtures): the heading, the shape of the body (paragraphs, senses, labels,
// quotations, lists), the letters and the links. Every fragment must also pass EntryCheck.
#include "portal/dictd/DictdSource.h"
#include "portal/format/EntryFormatter.h"
#include "portal/format/GcideCharacters.h"
#include "portal/store/EntryCheck.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>

namespace {

struct Case {
    std::string database; // fixture file name
    std::string headword;
    int article;         // which of the articles indexed under the headword
    std::string heading; // text of the heading paragraph
    // Body blocks in order: "p", a paragraph's opening sense number or label ("1.", "(a)",
    // "Note:"), "src", "q" (a quotation; "q2" with two lines of verse), "ol3" (three items), "pre".
    std::string shape;
    std::vector<std::string> texts;                         // in the entry's text
    std::vector<std::pair<std::string, std::string>> links; // text and address of a link
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.database << " " << c.headword;
}

std::string Text(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        text += child.type() == pugi::node_pcdata ? std::string(child.value()) : Text(child);
    }
    return text;
}

std::string BlockShape(pugi::xml_node block) {
    const std::string name = block.name();
    if (name == "blockquote") {
        const size_t lines = block.select_nodes(".//br").size() + 1;
        return lines == 1 ? "q" : "q" + std::to_string(lines);
    }
    if (name == "ol") {
        return "ol" + std::to_string(block.select_nodes("li").size());
    }
    if (name != "p") {
        return name;
    }
    if (std::string(block.attribute("class").value()) == "src") {
        return "src";
    }
    const pugi::xml_node first = block.first_child();
    const std::string opening = Text(first);
    if ((std::string(first.name()) == "b" && !first.first_child().first_child() && !opening.empty() &&
         (isdigit(static_cast<unsigned char>(opening[0])) || opening[0] == '(')) ||
        (std::string(first.name()) == "i" && !opening.empty() && opening.back() == ':')) {
        return opening;
    }
    return "p";
}

class FamilyTest : public ::testing::TestWithParam<Case> {
protected:
    static std::string Article(const Case& c) {
        DictdSource source(std::string(BESEDKO_PORTAL_FIXTURES) + "/" + c.database);
        DictdSource::Entry entry;
        int seen = 0;
        while (source.Next(entry)) {
            if (entry.headword == c.headword && seen++ == c.article) {
                return entry.text;
            }
        }
        ADD_FAILURE() << "no such article in the fixture";
        return {};
    }
};

TEST_P(FamilyTest, ReadsTheArticle) {
    const Case& c = GetParam();
    const std::string html =
        EntryFormatter::Format(Article(c), EntryFormatter::FamilyOf(std::string("fixtures/") + c.database));
    EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << html;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << html;
    const pugi::xml_node entry = doc.child("div");
    EXPECT_EQ(Text(entry.child("p")), c.heading);
    std::string shape;
    for (pugi::xml_node block = entry.child("p").next_sibling(); block; block = block.next_sibling()) {
        shape += (shape.empty() ? "" : " ") + BlockShape(block);
    }
    EXPECT_EQ(shape, c.shape) << html;
    const std::string text = Text(entry);
    for (const std::string& expected : c.texts) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }
    std::map<std::string, std::string> links;
    for (const auto& a : entry.select_nodes(".//a")) {
        links[Text(a.node())] = a.node().attribute("href").value();
    }
    for (const auto& [shown, href] : c.links) {
        EXPECT_EQ(links[shown], href) << shown;
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char c : info.param.headword + "_" + std::to_string(info.param.article)) {
        name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// GCIDE: codes become letters, stress marks primes; the etymology and the first sense leave
// the heading; verse keeps its lines; a character the source lost ("?") stays.
INSTANTIATE_TEST_SUITE_P(
    Gcide, FamilyTest,
    ::testing::Values(
        Case{"gcide",
             "His",
             0,
             "His (hĭz), pron.",
             "p 1. q q2 Note: 2. src",
             {"[AS. his of him, his, gen. masc. & neut. of hē, neut. hit. See He.]",
              "Who can impress the forest, bid the tree", "Unfix his earth-bound root? —Shak.",
              "\"By young Telemachus his blooming years.\" —Pope."},
             {{"He", "/Search.aspx/He"}}},
        Case{"gcide",
             "Cat",
             0,
             "Cat, v. t. [imp. & p. p. Catted; p. pr. & vb. n. Catting.]",
             "p src",
             {"(Naut.) To bring to the cathead; as, to cat an anchor. See Anchor. —Totten."},
             {{"Catted", "/Search.aspx/Catted"}, {"Anchor", "/Search.aspx/Anchor"}}},
        Case{"gcide",
             "Abacus",
             0,
             "Ab″a·cus (ăb″ȧ-kŭs), n.; E. pl. Abacuses; L. pl. Abaci (-sī).",
             "p 1. 2. 3. (a) (b) 4. p src",
             {"Abacus harmonicus (Mus.), an ancient diagram"},
             {{"Abaci", "/Search.aspx/Abaci"}, {"Abacus harmonicus", "/Search.aspx/Abacus%20harmonicus"}}},
        Case{"gcide",
             "Abandon",
             0,
             "A·ban″don (ȧ-băn″dŭn), v. t. [imp. & p. p. Abandoned (-dŭnd); p. pr. & vb. n. Abandoning.]",
             "p 1. q q 2. q 3. q 4. Syn: Usage: src",
             {"[OF. abandoner", "To cast or drive out; to banish; to expel; to reject. [Obs.]",
              "Hope was overthrown, yet could not be abandoned. —I. Taylor."},
             {{"To Abandon", "/Search.aspx/To%20Abandon"}}},
        Case{"gcide", "Coeval", 0, "Co·e″val, a.", "p p q q src", {"Silence! coeval with eternity! —Pope."}, {}},
        Case{"gcide",
             "Coeval",
             1,
             "Co·e″val, n.",
             "p q src",
             {"As if it were not enough to have outdone all your coevals in wit. —Pope."},
             {}},
        Case{"gcide",
             "Croceous",
             0,
             "Cro″ceous (kr?″sh?s), a.",
             "p p src",
             {"Of, pertaining to, or like, saffron; deep reddish yellow. [R.]"},
             {}},
        Case{"gcide",
             "Hausen",
             0,
             "Hau″sen (ha̤″sĕn), n.",
             "p p src",
             {"[1913 Webster +PJC]"},
             {{"Acipenser huso", "/Search.aspx/Acipenser%20huso"}}},
        Case{"gcide",
             "Platen",
             0,
             "Plat″en, n.",
             "p p (a) (b) (c) src",
             {"[F. platine, fr. plat flat. See Plate, and cf. Platin.]", "— also called table."},
             {}}),
    CaseName);

// WordNet: a list of senses under each part of speech, synonyms and antonyms as labelled lines.
INSTANTIATE_TEST_SUITE_P(
    WordNet, FamilyTest,
    ::testing::Values(Case{"wn",
                           "dog",
                           0,
                           "dog",
                           "p ol7 p ol1",
                           {"noun", "verb", "informal term for a man; \"you lucky dog\"",
                            "Synonyms: dog, domestic dog, Canis familiaris"},
                           {{"dog-iron", "/Search.aspx/dog-iron"}, {"give chase", "/Search.aspx/give%20chase"}}},
                      // The mark of a predicative adjective stays in the text, not in the word looked up.
                      Case{"wn", "a-ok", 0, "a-ok", "p ol1", {"adjective"}, {{"a-ok(p)", "/Search.aspx/a-ok"}}}),
    CaseName);

// FOLDOC: the names before the first blank line head the article; categories in italics;
// code keeps its lines; a web address in braces is text; the date is a source note.
INSTANTIATE_TEST_SUITE_P(
    Foldoc, FamilyTest,
    ::testing::Values(Case{"foldoc",
                           "ftp",
                           0,
                           "File Transfer Protocol, FTP",
                           "p p p src",
                           {"(1994-12-01)"},
                           {{"TCP/IP", "/Search.aspx/TCP%2fIP"}, {"RFC 959", "/Search.aspx/RFC%20959"}}},
                      Case{"foldoc",
                           "binary search",
                           0,
                           "binary search",
                           "p p pre src",
                           {"algorithm A search algorithm", "while (first < last)\n{\n  mid = (first+last)/2;"},
                           {}},
                      Case{"foldoc",
                           "icon",
                           1,
                           "icon",
                           "p p p p p src",
                           {"IEEE publication (http://ieee.org/organizations/history_center/cht_papers/Barnes.pdf)."},
                           {}}),
    CaseName);

// Jargon File: pronunciation and part of speech join the headword; quotations are blockquotes.
INSTANTIATE_TEST_SUITE_P(
    Jargon, FamilyTest,
    ::testing::Values(
        Case{"jargon", "exa-", 0, "exa- /ek's@/, pref.", "p", {"[SI] See quantifiers."}, {}},
        Case{"jargon",
             "kluge",
             0,
             "kluge /klooj/",
             "p 1. 2. 3. 4. 5. p p p p p p p",
             {"[from the German ‘klug’"},
             {{"old fart", "/Search.aspx/old%20fart"}}},
        Case{"jargon", "optimism", 0, "optimism n.", "p q p", {"the result is indisputable: “This time"}, {}}),
    CaseName);

// VERA: the expansion is one paragraph, its lines joined.
INSTANTIATE_TEST_SUITE_P(
    Vera, FamilyTest,
    ::testing::Values(Case{"vera",
                           "asmo",
                           0,
                           "ASMO",
                           "p",
                           {"Advanced Storage Magneto Optical [disk] (Hitachi, Maxell, Matsushita, Fujitsu"},
                           {}},
                      Case{"vera", "atm", 2, "ATM", "p", {"Asynchronous Transfer Mode (ATM)"}, {}}),
    CaseName);

// FreeDict: grammar tags in italics, sense numbers in bold, "see:" and "Synonyms:" labelled.
INSTANTIATE_TEST_SUITE_P(
    FreeDict, FamilyTest,
    ::testing::Values(
        Case{"freedict-deu-eng",
             "wünschelrutengänger",
             0,
             "Wünschelrutengänger /vˈynʃəlrˌuːtənɡˌɛŋɜ/ masc, n, sg",
             "p Synonym: see:",
             {"dowser n, water witch n"},
             {{"mit einer Wünschelrute suchen", "/Search.aspx/mit%20einer%20W%c3%bcnschelrute%20suchen"}}},
        Case{"freedict-deu-eng",
             "frostgrenze",
             0,
             "Frostgrenze /frɔstɡɾˈɛntsə/ fem, n, sg",
             "p Note:",
             {"[meteo.] frost line n", "in der Höhe"},
             {}},
        Case{"freedict-eng-deu",
             "clodpole",
             0,
             "clodpole /klˈɒdpəʊl/",
             "p Synonyms: see:",
             {"[dated] Dummkopf masc, Schafskopf masc"},
             {{"blockhead", "/Search.aspx/blockhead"}}},
        Case{"freedict-ita-eng", "funzione", 0, "funzione /fʊntsiˈone/", "1. 2.", {"job, office, post"}, {}},
        Case{"freedict-slv-eng", "miza", 0, "miza /mˈiːza/ n, f, sg", "p", {"desk, table"}, {}}),
    CaseName);

TEST(GcideCharactersTest, CodesBecomeLettersAndTheIndexSpelling) {
    struct Row {
        std::string source, unicode, ascii;
    };
    const Row rows[] = {
        {"t[=a]\"b'l", "tā\"b'l", "ta\"b'l"},
        {"h[add]\"s[e^]n", "ha̤\"sĕn", "ha\"sen"},
        {"[AE]cidia, Abb['e], A[\"e]rated", "Æcidia, Abbé, Aërated", "AEcidia, Abbe, Aerated"},
        {"[th][=a] and [oo^] [=oo] [asl]", "t\u035Fh\u0101 and o\u035Do o\u035Eo a\u0304\u030D", "tha and oo oo a"},
        {"[root]183, [sect]13, 45[deg]", "√183, §13, 45°", "root183, S13, 45deg"},
        // Sanskrit's n has its dot above before k and g, below elsewhere.
        {"ja[.n]gha, nirv[=a][.n]a", "jaṅgha, nirvāṇa", "jangha, nirvana"},
        {"[frac12] [frac1x10]", "1⁄2 1⁄10", "1/2 1/10"},
        // What the source lost, its own labels and an editor's words stay as they are.
        {"Gr. ?, (kr?\"sh?s) [?]", "Gr. ?, (kr?\"sh?s) [?]", "Gr. ?, (kr?\"sh?s) [?]"},
        {"[Obs.] [R.] [the] [a] [=x] [ae", "[Obs.] [R.] [the] [a] [=x] [ae", "[Obs.] [R.] [the] [a] [=x] [ae"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GcideCharacters::ToUnicode(row.source), row.unicode) << row.source;
        EXPECT_EQ(GcideCharacters::ToAscii(row.source), row.ascii) << row.source;
    }
}

TEST(EntryFormatterTest, TellsTheFamilyByTheDatabaseName) {
    using F = EntryFormatter::Family;
    const std::pair<std::string, F> rows[] = {
        {"/usr/share/dictd/gcide", F::Gcide},
        {"/usr/share/dictd/wn", F::WordNet},
        {"foldoc", F::Foldoc},
        {"/x/jargon", F::Jargon},
        {"/x/vera", F::Vera},
        {"/usr/share/dictd/freedict-slv-eng", F::FreeDict},
        {"/home/me/wnx", F::Plain},
        {"/x/gcide/mine", F::Plain},
        {"/usr/share/dictd/moby-thesaurus", F::Plain},
    };
    for (const auto& [path, family] : rows) {
        EXPECT_EQ(EntryFormatter::FamilyOf(path), family) << path;
    }
}

// Text of no known family: the first line is the heading, blocks are paragraphs whose lines
// join, deeper blocks quotations or preformatted text, and markup in the text stays text.
TEST(EntryFormatterTest, PlainTextKeepsItsBlocks) {
    const std::string html = EntryFormatter::Format("word /w/ <n>\n"
                                                    "   1. first sense, wrapped\n"
                                                    "   over two lines & <b>.\n"
                                                    "   2. second, see {other\n"
                                                    "   word} in its sense\n"
                                                    "   1. and\n"
                                                    "   (a) a lettered one\n"
                                                    "\n"
                                                    "       x = 1;  y = 2\n"
                                                    "       z = 3\n");
    EXPECT_EQ(html,
              "<div class=\"entry\"><p class=\"headword\"><b>word /w/ &lt;n&gt;</b></p>"
              "<p><b>1.</b> first sense, wrapped over two lines &amp; &lt;b&gt;.</p>"
              "<p><b>2.</b> second, see <a href=\"/Search.aspx/other%20word\">other word</a> in its sense 1. and</p>"
              "<p class=\"sub\"><b>(a)</b> a lettered one</p>"
              "<pre>x = 1;  y = 2\nz = 3</pre></div>");
}

// An XML parser reads a carriage return as a line break, so none may reach a paragraph.
TEST(EntryFormatterTest, CarriageReturnsNeverBreakAParagraph) {
    for (const auto family : {EntryFormatter::Family::Plain, EntryFormatter::Family::Gcide,
                              EntryFormatter::Family::FreeDict, EntryFormatter::Family::WordNet}) {
        const std::string html = EntryFormatter::Format("word\r\n   one\rtwo\r\n   three\r\n", family);
        EXPECT_EQ(html.find('\r'), std::string::npos) << html;
        EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << html;
        EXPECT_NE(html.find("one two"), std::string::npos) << html;
    }
}

// An article with nothing to show still names its word, in every family's reading; an
// article with a heading of its own keeps it.
TEST(EntryFormatterTest, AnArticleWithNothingToShowIsHeadedByItsHeadword) {
    using F = EntryFormatter::Family;
    for (const F family : {F::Plain, F::Gcide, F::WordNet, F::Foldoc, F::Jargon, F::Vera, F::FreeDict}) {
        for (const std::string_view text : {"", "   ", "\n\n  \t\n", "\r\r\n", "\x01\x7f", "{ }", "{}\n  x"}) {
            const std::string html = EntryFormatter::Format(text, family, "a<b");
            EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << int(family) << " " << html;
            EXPECT_TRUE(html.starts_with("<div class=\"entry\"><p class=\"headword\"><b>a&lt;b</b>"))
                << int(family) << " " << html;
        }
        const std::string own = EntryFormatter::Format("word\n   text\n", family, "other");
        EXPECT_EQ(own.find("other"), std::string::npos) << int(family) << " " << own;
    }
}

} // namespace
