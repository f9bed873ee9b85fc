// StarDict dictionaries written byte by byte from the format's description: what the reader
// finds in each shape of file and each kind of damage, and what the formatter makes of each
// field type.
#include "tests/portal/support/OwnDictionaryFiles.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/format/StarDictFormatter.h"
#include "portal/stardict/StarDictSource.h"
#include "portal/store/EntryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using namespace OwnDictionaryFiles;

// Holds what ReadAll saw of a whole dictionary so a case can compare it as plain vectors; entries
// and texts run parallel, one element per entry in reading order.
struct Read {
    std::vector<std::string> entries; // "word|synonym:types" per entry, types as the field letters
    std::vector<std::string> texts;   // the fields' data, "|"-joined per entry
    // Sum of entry.resources over all entries: fields the source counts rather than keeps, such as
    // the W, P and r fields of the type-before-each-field case, which give 3.
    uint32_t resources = 0;
    // Filled from source.Problems() only after Next has returned false, so it holds the complaints
    // of the whole read.
    std::vector<std::string> problems;
};

// Drains a StarDictSource from first entry to last and flattens each one. Headwords are joined by
// "|", then a colon, then the one-letter type of each field, so headwords miza and mizica with one
// m field give "miza|mizica:m". The fields' data is joined by "|" in texts at the same index.
Read ReadAll(const std::string& ifo) {
    StarDictSource source(ifo);
    Read read;
    StarDictSource::Entry entry;
    while (source.Next(entry)) {
        // Built afresh each turn, so nothing recorded for one entry carries over into the next,
        // even though the Entry object itself is reused.
        std::string line, texts;
        for (const std::string& word : entry.headwords) {
            line += (line.empty() ? "" : "|") + word;
        }
        line += ":";
        for (const StarDictSource::Field& field : entry.fields) {
            // field.type is a single char, so += appends exactly one letter per field.
            line += field.type;
            texts += (texts.empty() ? "" : "|") + field.data;
        }
        read.entries.push_back(line);
        read.texts.push_back(texts);
        read.resources += entry.resources;
    }
    read.problems = source.Problems();
    return read;
}

// Builds StarDictOptions from positional arguments, so a case names only the leading ones it
// needs. For example, Opt("m", false, true, true) asks for a gzip index and a dictzip text, with
// 32-bit offsets and no synonyms.
StarDictOptions Opt(std::string types, bool offsets64 = false, bool gzipIndex = false, bool dictzip = false,
                    std::vector<std::pair<std::string, uint32_t>> synonyms = {}, std::string extraHeader = {}) {
    StarDictOptions options;
    options.sameTypeSequence = std::move(types);
    options.offsets64 = offsets64;
    options.gzipIndex = gzipIndex;
    options.dictzip = dictzip;
    // Each synonym pairs a word with the position of the index entry it names, counted from 0:
    // {"stolček", 1} joins stol, and {"nič", 7} names no entry of three.
    options.synonyms = std::move(synonyms);
    // Whole "key=value\n" lines added to the .ifo; the cases use it for an author, a wordcount and
    // an idxoffsetbits value.
    options.extraHeader = std::move(extraHeader);
    return options;
}

class StarDictTest : public ::testing::Test {
protected:
    // Writes under the fixture's own directory with base name "test" and returns the .ifo path
    // that StarDictSource opens.
    std::string Write(const std::vector<StarDictEntry>& entries, const StarDictOptions& options = {}) {
        return WriteStarDict(m_env.Dir() + "/test", "Preizkusni", entries, options);
    }
    PortalTestEnv m_env;
};

TEST_F(StarDictTest, ReadsEveryShapeOfFile) {
    struct Case {
        const char* name;
        std::vector<StarDictEntry> entries;
        StarDictOptions options;
        std::vector<std::string> expected;
        std::vector<std::string> texts;
        uint32_t resources = 0;
    };
    // A W field in the type-before-each-field layout. The explicit length 6 keeps the two NUL
    // bytes, which the plain C-string constructor would stop at.
    const std::string sounds = Field('W', std::string("RIFF\0\0", 6));
    const Case cases[] = {
        {"one type for all", {{"miza", "table"}, {"stol", "chair"}}, {}, {"miza:m", "stol:m"}, {"table", "chair"}},
        {"two types for all: the last runs to the end, the others end in NUL",
         {{"miza", std::string("ˈmiːza") + '\0' + "table"}},
         Opt("tm"),
         {"miza:tm"},
         {"ˈmiːza|table"}},
        {"an upper-case type before the last has a size, and is counted, not kept",
         {{"miza", BigEndian32(4) + "RIFFtable"}},
         Opt("Wm"),
         {"miza:m"},
         {"table"},
         1},
        {"the last field of an upper-case type has no size: it runs to the end",
         {{"miza", std::string("table") + '\0' + "RIFFdata"}},
         Opt("mW"),
         {"miza:m"},
         {"table"},
         1},
        {"a type before each field",
         {{"miza", Field('m', "table") + sounds + Field('g', "<b>desk</b>") + Field('P', "\x89PNG") +
                       Field('h', "<i>bench</i>") + Field('r', "img:miza.png")}},
         Opt(""),
         {"miza:mgh"},
         {"table|<b>desk</b>|<i>bench</i>"},
         3},
        {"64-bit offsets",
         {{"miza", "table"}, {"stol", "chair"}},
         Opt("m", true),
         {"miza:m", "stol:m"},
         {"table", "chair"}},
        {"compressed index and dictzip text",
         {{"miza", "table"}, {"stol", "chair"}},
         Opt("m", false, true, true),
         {"miza:m", "stol:m"},
         {"table", "chair"}},
        {"synonyms join the entry they name, in their order",
         {{"miza", "table"}, {"stol", "chair"}},
         Opt("m", false, false, false, {{"mizica", 0}, {"stolček", 1}, {"omizje", 0}}),
         {"miza|mizica|omizje:m", "stol|stolček:m"},
         {"table", "chair"}},
        {"two headwords of one article read it twice",
         {{"miza", "table"}, {"mize", "=0"}},
         {},
         {"miza:m", "mize:m"},
         {"table", "table"}},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the case's name, since all cases share one
        // loop.
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        // A new PortalTestEnv per case, so each case writes its files under that env's Dir().
        const Read read = ReadAll(WriteStarDict(env.Dir() + "/d", "Preizkusni", c.entries, c.options));
        EXPECT_EQ(read.entries, c.expected);
        EXPECT_EQ(read.texts, c.texts);
        EXPECT_EQ(read.resources, c.resources);
        // gtest evaluates the streamed message only when the check fails, so front() is called
        // only when problems is non-empty.
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    }
}

TEST_F(StarDictTest, HeaderGivesNameAuthorAndTypes) {
    // The extra header line supplies an author that Info() must report beside the name given to
    // WriteStarDict.
    const std::string ifo = Write({{"miza", "table"}}, Opt("m", false, false, false, {}, "author=Janez Novak\n"));
    StarDictSource source(ifo);
    EXPECT_EQ(source.Info().name, "Preizkusni");
    EXPECT_EQ(source.Info().author, "Janez Novak");
    EXPECT_EQ(source.Info().sameTypeSequence, "m");
    // wordCount is what the header states, and Count() is what the source reports; for this
    // one-entry dictionary both are 1.
    EXPECT_EQ(source.Info().wordCount, 1u);
    EXPECT_EQ(source.Count(), 1u);
}

// Each damage keeps what is whole and names the file and what is wrong in one line.
TEST_F(StarDictTest, DamageKeepsWhatIsWholeAndSaysWhat) {
    struct Case {
        const char* name;
        StarDictOptions options;
        std::function<void(const std::string& base)> damage;
        std::vector<std::string> expected;
        std::vector<std::string> problems; // a part of each line, in order
    };
    // Three 5-byte articles, so the plain text is "tablechairbench", 15 bytes. The messages below
    // count in this: 10 bytes hold only the first two, and 15 is the whole decompressed text.
    const std::vector<StarDictEntry> entries = {{"miza", "table"}, {"stol", "chair"}, {"klop", "bench"}};
    const Case cases[] = {
        {"an index cut inside its second headword",
         {},
         [](const std::string& base) {
             const std::string idx = ReadFile(base + ".idx");
             // 13 bytes are miza's whole record: 4 letters, a NUL and two 4-byte numbers. The 2
             // more bytes stop inside "stol", so only miza is read and the message counts headword
             // 2 of 3.
             WriteFile(base + ".idx", idx.substr(0, 13 + 2));
         },
         {"miza:m"},
         {"test.idx: ends inside headword 2 of 3"}},
        {"an index cut inside the offsets of its last headword",
         {},
         [](const std::string& base) {
             const std::string idx = ReadFile(base + ".idx");
             // An index record ends in its numbers, so dropping the last 3 bytes cuts klop's
             // record inside them while miza and stol stay whole.
             WriteFile(base + ".idx", idx.substr(0, idx.size() - 3));
         },
         {"miza:m", "stol:m"},
         {"the 2 before it are read"}},
        {"articles past the end of the text",
         {},
         [](const std::string& base) { WriteFile(base + ".dict", "tablechair"); },
         {"miza:m", "stol:m"},
         {"test.dict: 1 articles lie past the end of its 10 bytes; left out"}},
        {"a dictzip text without its closing check",
         Opt("m", false, false, true),
         [](const std::string& base) {
             const std::string dz = ReadFile(base + ".dict.dz");
             // A gzip member ends in 8 bytes, a CRC-32 and the length. Dropping exactly these
             // leaves all 15 text bytes readable, so all three articles are read but the cut is
             // still reported.
             WriteFile(base + ".dict.dz", dz.substr(0, dz.size() - 8));
         },
         {"miza:m", "stol:m", "klop:m"},
         {"test.dict.dz: the compressed text is cut short after 15 bytes; the articles before it are read"}},
        {"a dictzip text cut inside its last article",
         Opt("m", false, false, true),
         [](const std::string& base) {
             const std::string dz = ReadFile(base + ".dict.dz");
             // Three bytes more than the 8-byte trailer are lost, so the text stops before the end
             // of bench, and klop is both cut short and past the end.
             WriteFile(base + ".dict.dz", dz.substr(0, dz.size() - 11));
         },
         {"miza:m", "stol:m"},
         {"test.dict.dz: the compressed text is cut short", "1 articles lie past the end"}},
        {"synonyms of headwords the index does not have",
         Opt("m", false, false, false, {{"mizica", 0}, {"nič", 7}}),
         [](const std::string&) {},
         {"miza|mizica:m", "stol:m", "klop:m"},
         {"test.syn: 1 synonyms name headwords the index does not hold; left out"}},
        {"a synonym file cut short",
         Opt("m", false, false, false, {{"mizica", 0}, {"stolček", 1}}),
         [](const std::string& base) {
             const std::string syn = ReadFile(base + ".syn");
             // A .syn record ends in a 4-byte entry number, so 2 bytes less leaves stolček's
             // record incomplete. stol is read without it, while mizica still joins miza.
             WriteFile(base + ".syn", syn.substr(0, syn.size() - 2));
         },
         {"miza|mizica:m", "stol:m", "klop:m"},
         {"test.syn: ends inside synonym 2"}},
        {"fields of a type sequence cut short",
         Opt("mm"),
         [](const std::string&) {},
         {"miza:m", "stol:m", "klop:m"},
         {"test.dict: 3 articles end inside a field; kept as far as they go"}},
        {"a header that names fewer headwords than the index holds",
         Opt("m", false, false, false, {}, "wordcount=2\n"),
         [](const std::string&) {},
         {"miza:m", "stol:m", "klop:m"},
         {"test.idx: holds 3 headwords where the header names 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        const std::string base = env.Dir() + "/test";
        const std::string ifo = WriteStarDict(base, "Preizkusni", entries, c.options);
        // Damage is applied after writing and before reading, to the same base path the problem
        // messages must name.
        c.damage(base);
        const Read read = ReadAll(ifo);
        EXPECT_EQ(read.entries, c.expected);
        // An ASSERT rather than an EXPECT, so the loop below never indexes past the problems read;
        // back() is guarded because the message is built from it.
        ASSERT_EQ(read.problems.size(), c.problems.size()) << (read.problems.empty() ? "" : read.problems.back());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE(read.problems[i].find(c.problems[i]), std::string::npos) << read.problems[i];
            // Position 0 means the message starts with the full path of the damaged file, not just
            // its base name.
            EXPECT_EQ(read.problems[i].find(env.Dir()), 0u) << "names the file: " << read.problems[i];
        }
    }
}

// Damage made in a real dictionary (Debian's stardict-czech): its text cut or overwritten in
// the middle of the dictzip file, its index cut, its text grown past 4 GB.
TEST(StarDictRealTest, DamagedCopiesOfARealDictionary) {
    // Depends on an installed copy of this dictionary; the test skips itself when its .ifo is
    // absent rather than failing.
    const std::string original = "/usr/share/stardict/dic/czech-cizi";
    if (!std::filesystem::exists(original + ".ifo")) {
        GTEST_SKIP() << "stardict-czech is not installed (scripts/setup installs it)";
    }
    // The undamaged read is the reference: every damaged copy must yield a part of it, in the same
    // order and with the same texts.
    const Read whole = ReadAll(original + ".ifo");
    ASSERT_EQ(whole.entries.size(), 18259u);
    ASSERT_TRUE(whole.problems.empty());
    const std::string dz = ReadFile(original + ".dict.dz");
    const std::string idx = ReadFile(original + ".idx");
    struct Case {
        const char* name;
        std::string dict; // the .dict.dz, or empty to keep it
        std::string index;
        std::vector<std::string> problems;
    };
    // Overwrites 64 bytes from the middle of the compressed file. The static_cast turns the size_t
    // offsets into the signed distance iterator arithmetic takes.
    std::string overwritten = dz;
    std::fill(overwritten.begin() + static_cast<long>(dz.size() / 2),
              overwritten.begin() + static_cast<long>(dz.size() / 2 + 64), '\x5a');
    const Case cases[] = {
        {"its text cut in the middle",
         dz.substr(0, dz.size() / 2),
         idx,
         {"czech-cizi.dict.dz: the compressed text is cut short after", "articles lie past the end of its"}},
        {"its text overwritten in the middle: one block of the dictzip file is lost, not the rest",
         overwritten,
         idx,
         {"czech-cizi.dict.dz: 1 of its 23 compressed blocks are damaged (the first at byte 641465 of the text); the "
          "others are read",
          "articles lie in its damaged blocks; left out"}},
        {"its index cut at a third",
         dz,
         idx.substr(0, idx.size() / 3),
         {"czech-cizi.idx: ends inside headword 6142 of 18259 (121034 bytes); the 6141 before it are read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        const std::string base = env.Dir() + "/czech-cizi";
        // Only the header is copied unchanged; both data files are written from the case, so
        // keeping one means passing its original bytes.
        std::filesystem::copy_file(original + ".ifo", base + ".ifo");
        WriteFile(base + ".dict.dz", c.dict);
        WriteFile(base + ".idx", c.index);
        const Read read = ReadAll(base + ".ifo");
        // The damage must leave a large part readable and still lose something; a read of nothing
        // or of everything fails.
        EXPECT_GT(read.entries.size(), 1000u);
        EXPECT_LT(read.entries.size(), whole.entries.size());
        // What is read is what the whole dictionary holds there.
        size_t at = 0;
        // Walks the reference forward only, so the read entries must appear in it as an ordered
        // subsequence. at is not advanced after a match, so two equal read entries may match the
        // same reference entry.
        for (size_t i = 0; i < read.entries.size(); ++i) {
            while (at < whole.entries.size() && whole.entries[at] != read.entries[i]) {
                ++at;
            }
            ASSERT_LT(at, whole.entries.size()) << read.entries[i];
            EXPECT_EQ(read.texts[i], whole.texts[at]) << read.entries[i];
        }
        // Checked before indexing, so a missing problem fails here instead of reading out of range
        // below.
        ASSERT_EQ(read.problems.size(), c.problems.size()) << (read.problems.empty() ? "" : read.problems[0]);
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_NE(read.problems[i].find(c.problems[i]), std::string::npos) << read.problems[i];
        }
    }
}

TEST(StarDictRealTest, AFileOfFourGigabytesIsRefused) {
    PortalTestEnv env;
    const std::string ifo = WriteStarDict(env.Dir() + "/huge", "x", {{"miza", "table"}});
    // 4 << 30 is 4,294,967,296 bytes, one more than the largest 32-bit number; in units of 10^9
    // bytes that rounds to the "4.3 GB" the message shows.
    std::filesystem::resize_file(env.Dir() + "/huge.dict", uint64_t{4} << 30); // sparse: no disk used
    try {
        StarDictSource source(ifo);
        // Reached only if construction did not throw, meaning the oversized file was accepted.
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("huge.dict: 4.3 GB, more than the 4 GB a dictionary file may hold"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(StarDictTest, FilesThatAreNoDictionaryAreRefusedWithTheirName) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& base)> make;
        const char* message;
    };
    // Each make returns the .ifo path to open and leaves the directory in one broken shape; the
    // message fragments are parts of the wording, not whole lines.
    const Case cases[] = {
        {"a header of another program",
         [](const std::string& base) {
             WriteFile(base + ".ifo", "[Desktop Entry]\nName=x\n");
             return base + ".ifo";
         },
         "not a StarDict header"},
        {"a header without a word count",
         [](const std::string& base) {
             WriteFile(base + ".ifo", "StarDict's dict ifo file\nversion=2.4.2\nbookname=x\n");
             return base + ".ifo";
         },
         "names no wordcount"},
        {"offsets of neither 32 nor 64 bits",
         [](const std::string& base) {
             // The header states offsets of 48 bits, which the source must refuse rather than
             // guess how wide each index number is.
             return WriteStarDict(base, "x", {{"a", "b"}}, Opt("m", false, false, false, {}, "idxoffsetbits=48\n"));
         },
         "idxoffsetbits=48 is neither 32 nor 64"},
        {"no text beside the index",
         [](const std::string& base) {
             const std::string ifo = WriteStarDict(base, "x", {{"a", "b"}});
             // Deletes the text file written a line before, leaving only the header and index
             // beside each other.
             std::remove((base + ".dict").c_str());
             return ifo;
         },
         "neither"},
        {"no index",
         [](const std::string& base) {
             const std::string ifo = WriteStarDict(base, "x", {{"a", "b"}});
             std::remove((base + ".idx").c_str());
             return ifo;
         },
         ".idx nor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalTestEnv env;
        const std::string ifo = c.make(env.Dir() + "/bad");
        try {
            StarDictSource source(ifo);
            ADD_FAILURE() << "read as a dictionary";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The error must begin with the path of the refused file, which lies under this case's
            // own env directory.
            EXPECT_EQ(std::string(e.what()).find(env.Dir()), 0u) << e.what();
        }
    }
}

// Each field type as the entry shows it; every entry passes the check of stored entries.
TEST(StarDictFormatTest, EachFieldTypeReadsAsItsKind) {
    struct Case {
        const char* name;
        std::vector<StarDictSource::Field> fields;
        const char* expected; // the whole entry
        // How many fields the formatter reports through its media counter; only the HTML case with
        // an img has 1.
        uint32_t media = 0;
    };
    const Case cases[] = {
        {"plain text: a paragraph a line",
         {{'m', "table\n\ndesk & <bench>"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>table</p><p>desk &amp; &lt;bench&gt;</p></div>"},
        {"the phonetic field in the heading",
         {{'t', "ˈmiːza"}, {'m', "table"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b> [ˈmiːza]</p><p>table</p></div>"},
        {"Pango markup: a line break starts a paragraph, spans keep only bold and italics",
         {{'g', "<b>table</b> &amp; <i>desk</i>\n<span foreground=\"red\">bench</span> <big>x</big>"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p><b>table</b> &amp; <i>desk</i></p>"
         "<p>bench x</p></div>"},
        {"HTML: blocks are paragraphs, bword links look words up, scripts and pictures go",
         {{'h', "<div>table<br>desk</div><a href=\"bword://stol\">see stol</a> <a href=\"http://x.org\">web</a>"
                "<script>alert(1)</script><img src=\"a.png\">&nbsp;end"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>table<br/>desk</p>"
         "<p><a href=\"/Search.aspx/stol\">see stol</a> web\xC2\xA0"
         "end</p></div>",
         1},
        {"HTML in capitals, which XML would not know",
         {{'h', "<B>table</B><BR/><I>desk</I>"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p><b>table</b><br/><i>desk</i></p></div>"},
        {"HTML that is not well-formed is read as a browser would",
         {{'h', "<p><b>table<p>desk</i> &lt;x"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p><b>table</b></p><p><b>desk &lt;x</b></p></div>"},
        {"XDXF: its key is the heading's, a reference a link, a transcription in brackets",
         {{'x', "<k>miza</k>\n<tr>ˈmiːza</tr> <abr>f.</abr> table, see <kref>stol</kref>"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>[ˈmiːza] <i>f.</i> table, see "
         "<a href=\"/Search.aspx/stol\">stol</a></p></div>"},
        {"KingSoft: each element a paragraph",
         {{'k', "<单词原型>miza</单词原型><基本词义><词义>table</词义><词义>desk</词义></基本词义>"}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>miza</p><p>table</p><p>desk</p></div>"},
        {"a field in another code page is read as Latin-1",
         {{'l', std::string("caf") + char(0xE9)}},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p><p>café</p></div>"},
        {"an empty article still names its word",
         {},
         "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p></div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarDictSource::Entry entry;
        // Two headwords, so every expected heading shows the first, miza, and never mizica.
        entry.headwords = {"miza", "mizica"};
        entry.fields = c.fields;
        uint32_t media = 0;
        // media is reset to 0 per case, so the count compared below is only this entry's.
        const std::string html = StarDictFormatter::Format(entry, &media);
        EXPECT_EQ(html, c.expected);
        EXPECT_EQ(media, c.media);
        // Every formatted entry, whatever its field type, must pass EntryCheck with no problems.
        EXPECT_EQ(EntryCheck::Problems(html), std::vector<std::string>{}) << html;
    }
    // The heading names the first headword that is one: an index word of a control character
    // alone is none, a synonym may be.
    StarDictSource::Entry synonymOnly;
    // The first index word is a lone control character, so the heading falls to the synonym miza.
    synonymOnly.headwords = {"\x02", "miza"};
    EXPECT_EQ(StarDictFormatter::Format(synonymOnly),
              "<div class=\"entry\"><p class=\"headword\"><b>miza</b></p></div>");
    // Text that reads like a character code of another dictionary's markup stays as written.
    synonymOnly.fields = {{'m', "[=a] [1/2]"}};
    const std::string codes = StarDictFormatter::Format(synonymOnly);
    EXPECT_EQ(EntryCheck::Problems(codes), std::vector<std::string>{}) << codes;
    // A U+2060 word joiner after the opening bracket of "[=a]" keeps it from reading as a code,
    // while "[1/2]" stays exactly as written.
    EXPECT_NE(codes.find("[\u2060=a] [1/2]"), std::string::npos) << codes;
}

} // namespace
