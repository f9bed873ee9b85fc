// The filter editor as a person opens it from the main window, with real keys.
#include "tests/scenario/BesedkoScenario.h"

namespace {

class FilterEditorScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram()); }
};

} // namespace

TEST_F(FilterEditorScenarioTest, CtrlTwoOnAFreshProfileOpensTheEditorAndEscSearchesEveryDictionary) {
    // A fresh profile has "Začasni filter" without dictionaries at position 1.
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+2")));
    qulonglong editor = 0;
    ASSERT_TRUE(WaitFor([&] { return (editor = xdo.FindWindow(QStringLiteral("Urejanje filtrov"))) != 0; }))
        << "Ctrl+2 opened no editor";
    ASSERT_TRUE(WaitFor([&] { return xdo.ActiveWindow() == editor; }));
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return xdo.FindWindow(QStringLiteral("Urejanje filtrov")) == 0; }));
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsTo("/1.0/search").empty(); }));
    for (const std::string& search : server.RequestsTo("/1.0/search"))
        EXPECT_EQ(search.find("dictionaryId="), std::string::npos) << search;
}
