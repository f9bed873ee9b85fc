/*
 * Checks XmlDocument: how ParseNumber reads a number, how elements are found at any depth, how
 * element text is gathered, and which input LoadString accepts. LoadString returns whether the
 * document parsed, and after a failure Document() holds no elements, so First finds nothing.
 * First, All, Text and Number are static and work on a node; the null node that First returns when
 * nothing matches reads as empty text and 0.
 */
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct NumberCase {
    const char16_t* text;
    int value;
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ReadsLeadingDecimalWithSaturation) {
    // Leading whitespace, newline included, is skipped and one sign is read. Digits stop at the
    // first other character ("12ab34" gives 12, "1 2" gives 1). No digits gives 0. Values past the
    // int range stop at INT_MAX or INT_MIN instead of wrapping.
    EXPECT_EQ(XmlDocument::ParseNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTest,
                         ::testing::Values(NumberCase{u"42", 42}, NumberCase{u"  \n-17", -17}, NumberCase{u"+5x", 5},
                                           NumberCase{u"12ab34", 12}, NumberCase{u"abc", 0}, NumberCase{u"", 0},
                                           NumberCase{u"-", 0}, NumberCase{u"2147483647", INT_MAX},
                                           NumberCase{u"2147483648", INT_MAX}, NumberCase{u"-2147483648", INT_MIN},
                                           NumberCase{u"-99999999999999999999", INT_MIN},
                                           NumberCase{u"99999999999999999999", INT_MAX}, NumberCase{u"1 2", 1}));

TEST(XmlReadingTest, FindsElementsAnywhereBelowInDocumentOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadString("<any><a><id>1</id><x><id>2</id></x></a><id>3</id></any>"));
    std::vector<int> ids;
    // All reaches the id nested two levels down as well, in document order, so the ids come out as
    // 1, 2, 3.
    for (const pugi::xml_node& node : XmlDocument::All(doc.Document(), "id"))
        ids.push_back(XmlDocument::Number(node));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    // First looks below the node it is given: the first id under x is 2, not the earlier 1.
    EXPECT_EQ(XmlDocument::Number(XmlDocument::First(XmlDocument::First(doc.Document(), "x"), "id")), 2);
    EXPECT_FALSE(XmlDocument::First(doc.Document(), "missing"));
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(doc.Document(), "missing")), QString());
    EXPECT_EQ(XmlDocument::Number(XmlDocument::First(doc.Document(), "missing")), 0);
}

TEST(XmlReadingTest, TextJoinsTextAndCdataOfAllDescendantsWithSpaceKept) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadString("<t>  a <b>b</b><![CDATA[<c>]]> <!--no--> d\n</t>"));
    // Tracing the pieces: "  a " + "b" + "<c>" (CDATA, unescaped) + " " + " d\n" gives "  a b<c>
    // d\n". The comment adds nothing, and the blanks on both of its sides are both kept.
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(doc.Document(), "t")).toStdString(), "  a b<c>  d\n");
}

TEST(XmlReadingTest, BadXmlAndExternalEntitiesLeaveNothingToRead) {
    XmlDocument doc;
    // Mismatched tags fail the load, and the document then has no a element either.
    EXPECT_FALSE(doc.LoadString("<a><b></a>"));
    EXPECT_FALSE(XmlDocument::First(doc.Document(), "a"));
    // An external entity is never fetched or expanded.
    XmlDocument withEntity;
    // The result of LoadString is not checked here; the test only requires that the named file's
    // contents do not appear in the text of a.
    withEntity.LoadString("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(withEntity.Document(), "a")).contains(QStringLiteral("root")),
              false);
}

struct Utf8Case {
    const char* name;
    std::string body;
    bool loads;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Broken UTF-8 fails wherever it sits, in the bytes as sent or made by a character reference;
// other encodings are read as what they declare.
TEST_P(Utf8Test, OnlyValidUtf8Loads) {
    XmlDocument doc;
    // The return value and the presence of a must agree: a failed load leaves no element behind.
    EXPECT_EQ(doc.LoadString(GetParam().body), GetParam().loads);
    EXPECT_EQ(bool(XmlDocument::First(doc.Document(), "a")), GetParam().loads);
}

// Character references are checked as well: one naming a surrogate, or a value past U+10FFFF,
// fails like a broken byte. A declared Latin-1 document and a UTF-16 one that starts with a
// byte-order mark load. The UTF-16 body gives its length of 10 because it contains NULs. The
// lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"Valid", "<a k=\"\xC5\xA1\">mi\xC5\xBE</a>", true},
                                           Utf8Case{"BrokenText", "<a>mi\xC5</a>", false},
                                           Utf8Case{"BrokenAttribute", "<a k=\"\xFF\"/>", false},
                                           Utf8Case{"BrokenComment", "<a><!-- \xC3( --></a>", false},
                                           Utf8Case{"CharacterReference", "<a>&#x17E;&#382;</a>", true},
                                           Utf8Case{"ReferenceToSurrogate", "<a>&#xD800;</a>", false},
                                           Utf8Case{"ReferenceBeyondUnicode", "<a>&#x110000;</a>", false},
                                           Utf8Case{"ReferenceAndBrokenByte", "<a>&#382;\xFF</a>", false},
                                           Utf8Case{"Latin1",
                                                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE8</a>", true},
                                           Utf8Case{"Utf16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), true}),
                         [](const ::testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

} // namespace
