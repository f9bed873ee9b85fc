// The portal's welcome page at start, then an entry in its place, in the real program.
#include "tests/scenario/BesedkoScenario.h"

namespace {

// The same green as the heading's background on the page served at /dobrodoslica below, so finding
// it on screen means that page was painted.
const QColor WelcomeGreen(0, 150, 60);

class WelcomeScenarioTest : public BesedkoScenario {
protected:
    // Grabs the window from x 260 to its right edge over its full height and looks for any pixel
    // of that green.
    bool WelcomeShown() const {
        const QRect inside = WindowRect();
        return HasColour(Grab(QRect(260, 0, inside.width() - 260, inside.height())), WelcomeGreen);
    }
};

} // namespace

TEST_F(WelcomeScenarioTest, TheWelcomePageShowsUntilTheFirstLookUp) {
    server.Route("/dobrodoslica", TestServer::Reply{200,
                                                    "<html><body><h1 style=\"background: rgb(0, 150, 60); "
                                                    "color: white\">Dobrodošli</h1><p>Besedko</p></body></html>",
                                                    "text/html; charset=utf-8"});
    PortalFixtures::Messages messages;
    messages.welcome = server.BaseUrl().toStdString() + "/dobrodoslica";
    portal.SetMessages(messages);

    // With a welcome page the start-up listing shows no entry.
    ASSERT_TRUE(StartProgram(false));
    // Waiting for the fetch first makes a missing request fail here, apart from a page that was
    // fetched but never painted.
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsTo("/dobrodoslica").empty(); }));
    EXPECT_TRUE(WaitFor([this] { return WelcomeShown(); })) << "the welcome page is not on screen";
    EXPECT_TRUE(EntryRows().empty());

    ASSERT_TRUE(xdo.Type(QStringLiteral("miza")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    // The entry is asked for before the picture changes, so this only waits on the request.
    EXPECT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
    // The green going away is how the entry is seen to have taken the welcome page's place.
    EXPECT_TRUE(WaitFor([this] { return !WelcomeShown(); })) << "the entry did not replace the welcome page";
}
