// A high-contrast desktop in the real program: the caption bar's orange name gives way to ink on
// paper, while an ordinary desktop keeps it.
#include "tests/scenario/BesedkoScenario.h"

namespace {

const QColor CaptionOrange(249, 104, 30);

class HighContrastScenarioTest : public BesedkoScenario, public ::testing::WithParamInterface<bool> {
protected:
    // Right of the pane: the caption bar and the entry.
    bool OrangeShown() const {
        const QRect inside = WindowRect();
        return HasColour(Grab(QRect(260, 0, inside.width() - 260, inside.height())), CaptionOrange);
    }
};

} // namespace

TEST_P(HighContrastScenarioTest, TheCaptionBarNamesTheDictionaryInOrangeOnlyOnAnOrdinaryDesktop) {
    const bool high = GetParam();
    extraEnvironment.emplace_back(QStringLiteral("BESEDKO_HIGH_CONTRAST"), high ? QStringLiteral("1") : "0");
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(xdo.Type(QStringLiteral("miza")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
    const QImage entry = SettledEntry({});
    ASSERT_FALSE(entry.isNull()) << "the entry was never painted";
    EXPECT_EQ(OrangeShown(), !high);
}

INSTANTIATE_TEST_SUITE_P(Desktops, HighContrastScenarioTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& desktop) {
                             return desktop.param ? "HighContrast" : "Ordinary";
                         });
