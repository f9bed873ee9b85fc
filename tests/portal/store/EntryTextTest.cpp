// The visible text of entry XHTML that the full-text index is made of (its first line the
// heading that tells which of the entries sharing a text it is shown under), and its words.
#include "portal/store/EntryText.h"
#include "portal/store/FullTextTable.h"

#include <gtest/gtest.h>

namespace {

const std::string kGcide = "<div class=\"entry\"><p class=\"headword\"><b>Ta″ble</b> (tā″b'l), <i>n.</i></p>"
                           "<p>A flat &amp; <a href=\"/Search.aspx/smooth\">smooth</a> surface;<br/>a board.</p>"
                           "<ol><li>one</li><li>two</li></ol><p class=\"src\">[1913 Webster]</p></div>";

TEST(EntryTextTest, BlocksPartWordsAndInlineMarkupDoesNot) {
    const std::pair<std::string, std::string> rows[] = {
        {kGcide, "Ta″ble (tā″b'l), n.\nA flat & smooth surface;\na board.\none\ntwo\n[1913 Webster]"},
        {"<p><b>Ta</b>ble<i>s</i></p>", "Tables"},
        {"<p>a</p><p>b</p><blockquote><p>c<br/>d</p></blockquote><pre>e\n f</pre>", "a\nb\nc\nd\ne\n f"},
        {"<p>&lt;x&gt; &quot;y&quot; &apos;z&apos; &#269;&#x17E; &#xD800;&#0;&#99999999; &bogus; a & b</p>",
         "<x> \"y\" 'z' čž &#99999999; &bogus; a & b"},
        {"<p>unclosed <b", "unclosed "},
        {"", ""},
    };
    for (const auto& [html, visible] : rows) {
        EXPECT_EQ(EntryText::Visible(html), visible) << html;
    }
}

TEST(EntryTextTest, WordsAreCountedAsTheIndexSplitsThem) {
    EXPECT_EQ(FullTextTable::CountWords("miza /mˈiːza/ n, f, sg\ndesk, table"), 7u);
    EXPECT_EQ(FullTextTable::CountWords("čaša — 3,5 dl"), 4u);
    EXPECT_EQ(FullTextTable::CountWords(" ... "), 0u);
    // Lengths keep their order and stay within a step of 5 % through the row id.
    for (uint32_t words : {0u, 1u, 63u, 64u, 100u, 1000u, 30000u}) {
        const double kept = FullTextTable::Words(FullTextTable::RowId(12345, words));
        EXPECT_NEAR(kept, words, words * 0.05 + 1e-9) << words;
        EXPECT_EQ(FullTextTable::Rank(FullTextTable::RowId(12345, words)), 12345u);
    }
}

} // namespace
