// The language names the filter editor shows for the service's codes.
#include "filters/ImeJezika.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct Case {
    const char16_t* code;
    const char16_t* name;
};

class ImeJezikaTest : public ::testing::TestWithParam<Case> {};

TEST_P(ImeJezikaTest, GivesTheSloveneNameOrNothing) {
    const Case& c = GetParam();
    EXPECT_EQ(ImeJezika(QString::fromUtf16(c.code)), QString::fromUtf16(c.name))
        << QString::fromUtf16(c.code).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, ImeJezikaTest,
                         ::testing::Values(
                             // First and last rows, and the service's own codes.
                             Case{u"sl", u"slovenščina"}, Case{u"heo", u"hebrejščina (stara)"},
                             Case{u"mno", u"črnogorščina"}, Case{u"zhs", u"kitajščina (poenostavljena)"},
                             Case{u"zht", u"kitajščina (tradicionalna)"}, Case{u"grc", u"grščina (klasična)"},
                             Case{u"fp", u"provansalščina"}, Case{u"rom", u"romščina"}, Case{u"fu", u"furlanščina"},
                             Case{u"lu", u"luksemburščina"}, Case{u"sc", u"škotščina"},
                             Case{u"nb", u"norveščina (Bokmal)"}, Case{u"nn", u"norveščina (Nyorsk)"},
                             Case{u"gd", u"škotska gelščina"}, Case{u"cu", u"starocerkvenoslovanščina"},
                             Case{u"hu", u"madžarščina"}, Case{u"cs", u"češčina"},
                             // "ar" is Arabic: a second row with that code could never be found.
                             Case{u"ar", u"arabščina"},
                             // The blank at the end of this name is part of it.
                             Case{u"so", u"lužiška srbščina "},
                             // Codes compare whole, case-sensitively, untrimmed; Chinese is only "zhs" and "zht".
                             Case{u"SL", u""}, Case{u" sl", u""}, Case{u"sl ", u""}, Case{u"zh", u""}, Case{u"", u""},
                             Case{u"s", u""}, Case{u"slo", u""}));

TEST(ImeJezikaTableTest, EveryCodeOfTheServiceHasItsOwnName) {
    // The 72 codes in table order: each one is known, and no two share a name.
    const char16_t* codes[] = {u"sl", u"de", u"en",  u"it", u"fr",  u"hr",  u"es", u"pt", u"cs", u"lv",  u"lt", u"nl",
                               u"mt", u"hu", u"sk",  u"sv", u"fi",  u"ro",  u"el", u"et", u"da", u"pl",  u"bg", u"la",
                               u"sq", u"nb", u"mk",  u"mo", u"uk",  u"tr",  u"is", u"sh", u"sr", u"ga",  u"ru", u"ar",
                               u"be", u"bs", u"mno", u"ja", u"eo",  u"zhs", u"he", u"hi", u"sa", u"pi",  u"cu", u"bo",
                               u"gd", u"rm", u"eu",  u"ca", u"co",  u"cy",  u"br", u"gl", u"fy", u"grc", u"nn", u"zht",
                               u"fo", u"wa", u"fp",  u"sm", u"rom", u"as",  u"fu", u"oc", u"lu", u"sc",  u"so", u"heo"};
    ASSERT_EQ(std::size(codes), 72u);
    QStringList names;
    for (const char16_t* code : codes) {
        const QString name = ImeJezika(QString::fromUtf16(code));
        EXPECT_FALSE(name.isEmpty()) << QString::fromUtf16(code).toStdString();
        names << name;
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 72);
}

} // namespace
