// The XDXF reader on the hand-written fixtures (fixtures/own: en-sl.xdxf in the visual format,
// sl-de.xdxf in the logical one, written from the format's description), on broken copies, and
// the formatter on each element.
#include "tests/portal/support/OwnDictionaryFiles.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/format/XdxfFormatter.h"
#include "portal/store/EntryCheck.h"
#include "portal/xdxf/XdxfSource.h"

#include <gtest/gtest.h>

namespace {

using namespace OwnDictionaryFiles;

// The fixture folder comes from the BESEDKO_PORTAL_FIXTURES macro; the trailing slash lets file
// names be appended directly.
const std::string kFixtures = std::string(BESEDKO_PORTAL_FIXTURES) + "/own/";

// Everything one full read yields. Example: an article with the keys "desk" and "writing desk" is
// stored as "desk|writing desk".
struct Articles {
    XdxfSource::Header header;
    std::vector<std::string> headwords; // "key|key" per article
    std::vector<std::string> articles;
    std::vector<std::string> problems;
};

// Calls Next() until it returns false, then takes Problems(), so problems met anywhere during the
// read, including a break that ended it, are included.
Articles ReadArticles(const std::string& path) {
    XdxfSource source(path);
    Articles read;
    read.header = source.Info();
    XdxfSource::Entry entry;
    while (source.Next(entry)) {
        std::string keys;
        for (const std::string& key : entry.headwords) {
            // The first key gets no separator; each later key is prefixed with "|".
            keys += (keys.empty() ? "" : "|") + key;
        }
        read.headwords.push_back(keys);
        read.articles.push_back(entry.article);
    }
    read.problems = source.Problems();
    return read;
}

TEST(XdxfTest, BothFormatsGiveHeaderAndArticles) {
    const Articles visual = ReadArticles(kFixtures + "en-sl.xdxf");
    EXPECT_EQ(visual.header.format, "visual");
    EXPECT_EQ(visual.header.name, "Mali angleško-slovenski slovar");
    EXPECT_EQ(visual.header.languageFrom, "ENG");
    EXPECT_EQ(visual.header.languageTo, "SLV");
    EXPECT_EQ(visual.header.description, "Ročno napisan za preizkus bralnika.");
    EXPECT_EQ(visual.headwords, (std::vector<std::string>{"table", "desk|writing desk", "laugh", "C++"}));
    EXPECT_EQ(visual.articles[2], "<ar><k><opt>to </opt>laugh</k>\nsmejati se &amp; &lt;glasno&gt;</ar>");
    EXPECT_TRUE(visual.problems.empty());

    const Articles logical = ReadArticles(kFixtures + "sl-de.xdxf");
    EXPECT_EQ(logical.header.format, "logical");
    EXPECT_EQ(logical.header.name, "Mali slovensko-nemški slovar");
    EXPECT_EQ(logical.header.author, "Besedko");
    EXPECT_EQ(logical.header.languageFrom, "SLV");
    EXPECT_EQ(logical.header.languageTo, "DEU");
    EXPECT_EQ(logical.headwords, (std::vector<std::string>{"hiša", "miza|mizica", "stol"}));
    EXPECT_TRUE(logical.problems.empty());

    // Compressed, and with the name as an attribute of the root.
    PortalTestEnv env;
    // The ".dz" name tells the reader the file is compressed. With no header elements, the name
    // comes from the root's full_name attribute.
    WriteFile(env.Dir() + "/d.xdxf.dz", Gzip("<xdxf lang_from=\"CZE\" lang_to=\"ENG\" full_name=\"Attribute\">"
                                             "<ar><k>a</k>b</ar></xdxf>"));
    const Articles packed = ReadArticles(env.Dir() + "/d.xdxf.dz");
    EXPECT_EQ(packed.header.name, "Attribute");
    EXPECT_EQ(packed.headwords, std::vector<std::string>{"a"});
}

TEST(XdxfTest, BrokenFilesKeepTheArticlesBeforeTheBreak) {
    // The visual fixture is read as bytes so the cases below can cut it or change it.
    const std::string visual = ReadFile(kFixtures + "en-sl.xdxf");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> headwords;
        const char* problem;
    };
    // Each case lists the headwords expected before the break and the one problem expected,
    // written relative to the test folder. Example: cutting at "smejati" ends the file inside the
    // third article, so only "table" and "desk|writing desk" are read.
    const Case cases[] = {
        {"cut in its third article",
         visual.substr(0, visual.find("smejati")),
         {"table", "desk|writing desk"},
         "d.xdxf: not well-formed XML at line 16, column 0 (no element found); the 2 articles before it are read"},
        {"a tag that does not close",
         [&] {
             // Renames the first "</co>" (5 characters) to "</cox>", which no longer matches its
             // opening tag, so only the first article survives.
             std::string broken = visual;
             broken.replace(broken.find("</co>"), 5, "</cox>");
             return broken;
         }(),
         {"table"},
         "d.xdxf: not well-formed XML at line 14, column 17 (mismatched tag); the 1 articles before it are read"},
        {"an article without a key",
         "<xdxf><ar>nothing</ar><ar><k>a</k>b</ar></xdxf>",
         {"a"},
         "d.xdxf: 1 articles have no <k>; left out"},
    };
    // Each case gets its own temporary folder, but the file is always named d.xdxf, so the
    // expected messages name it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        WriteFile(env.Dir() + "/d.xdxf", c.bytes);
        const Articles read = ReadArticles(env.Dir() + "/d.xdxf");
        EXPECT_EQ(read.headwords, c.headwords);
        ASSERT_EQ(read.problems.size(), 1u);
        // A problem message starts with the file's full path.
        EXPECT_EQ(read.problems[0], env.Dir() + "/" + c.problem);
    }
}

TEST(XdxfTest, FilesThatAreNoXdxfAreRefused) {
    const std::pair<std::string, std::string> cases[] = {
        {"<html><body>x</body></html>", "its root element is not <xdxf>"},
        {"not xml at all", "not well-formed XML at line 1, column 0 (syntax error)"},
        {"", "not well-formed XML at line 1, column 0 (no element found)"},
    };
    for (const auto& [bytes, reason] : cases) {
        PortalTestEnv env;
        const std::string path = env.Dir() + "/d.xdxf";
        WriteFile(path, bytes);
        try {
            XdxfSource source(path);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << bytes << " read as XDXF";
        } catch (const std::runtime_error& e) {
            // Only substrings are checked: the path with the fixed prefix, and separately the
            // reason.
            EXPECT_NE(std::string(e.what()).find(path + ": not an XDXF dictionary ("), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

// Each element as the entry shows it; every entry passes the check of stored entries.
TEST(XdxfFormatTest, ElementsReadAsOurs) {
    // `logical` picks the logical format's reading of the elements; `expected` is the formatter's
    // whole HTML.
    struct Case {
        bool logical;
        const char* article;
        const char* expected; // the whole entry
    };
    const Case cases[] = {
        {false,
         "<ar><k>table</k>\n<tr>ˈteɪbl</tr>\n<abr>n.</abr> <b>miza</b>; <i>tabela</i>\nsee <kref>desk</kref></ar>",
         "<div class=\"entry\"><p class=\"headword\"><b>table</b> [ˈteɪbl]</p><p><i>n.</i> <b>miza</b>; "
         "<i>tabela</i></p>"
         "<p>see <a href=\"/Search.aspx/desk\">desk</a></p></div>"},
        {false,
         "<ar><k>desk</k>\n<k>writing desk</k>\npisalna <c c=\"red\">miza</c>\n<co>(v pisarni)</co> <ex>x</ex></ar>",
         "<div class=\"entry\"><p class=\"headword\"><b>desk, writing desk</b></p><p>pisalna miza</p>"
         "<p><i>(v pisarni) x</i></p></div>"},
        {false, "<ar><k><opt>to </opt>laugh</k> smejati se &amp; &lt;glasno&gt; <kref k=\"smeh\">smeha</kref></ar>",
         "<div class=\"entry\"><p class=\"headword\"><b>to laugh</b></p><p>smejati se &amp; &lt;glasno&gt; "
         "<a href=\"/Search.aspx/smeh\">smeha</a></p></div>"},
        {true,
         "<ar><k>hiša</k>\n<def><gr><abr>ž</abr></gr>\n<def><deftext><dtrn>das Haus</dtrn></deftext></def>\n"
         "<def><deftext>die Wohnung</deftext>\n<ex><ex_orig>doma</ex_orig> <ex_tran>zu Hause</ex_tran></ex></def>"
         "</def></ar>",
         "<div class=\"entry\"><p class=\"headword\"><b>hiša</b></p><p><i>ž</i></p><p class=\"sub\">das Haus</p>"
         "<p class=\"sub\">die Wohnung <i>doma zu Hause</i></p></div>"},
        {false, "<ar>no key</ar>", "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>no key</p></div>"},
    };
    for (const Case& c : cases) {
        // The third argument is the headword shown when the article has no <k>; the last case
        // shows "miza" used that way.
        const std::string html = XdxfFormatter::Format(c.article, c.logical, "miza");
        EXPECT_EQ(html, c.expected) << c.article;
        // Every formatted entry must also pass the stored-entry check with no problems at all.
        EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << html;
    }
}

} // namespace
