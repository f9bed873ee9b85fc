#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct NumberCase {
    const char16_t* text;
    int value;
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ReadsLeadingDecimalWithSaturation) {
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
    for (const pugi::xml_node& node : XmlDocument::All(doc.Document(), "id"))
        ids.push_back(XmlDocument::Number(node));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(XmlDocument::Number(XmlDocument::First(XmlDocument::First(doc.Document(), "x"), "id")), 2);
    EXPECT_FALSE(XmlDocument::First(doc.Document(), "missing"));
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(doc.Document(), "missing")), QString());
    EXPECT_EQ(XmlDocument::Number(XmlDocument::First(doc.Document(), "missing")), 0);
}

TEST(XmlReadingTest, TextJoinsTextAndCdataOfAllDescendantsWithSpaceKept) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadString("<t>  a <b>b</b><![CDATA[<c>]]> <!--no--> d\n</t>"));
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(doc.Document(), "t")).toStdString(), "  a b<c>  d\n");
}

TEST(XmlReadingTest, BadXmlAndExternalEntitiesLeaveNothingToRead) {
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadString("<a><b></a>"));
    EXPECT_FALSE(XmlDocument::First(doc.Document(), "a"));
    // An external entity is never fetched or expanded.
    XmlDocument withEntity;
    withEntity.LoadString("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    EXPECT_EQ(XmlDocument::Text(XmlDocument::First(withEntity.Document(), "a")).contains(QStringLiteral("root")),
              false);
}

} // namespace
