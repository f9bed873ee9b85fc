// The splash fades only where fading shows: on an X11 desktop that only with a compositing
// manager. Runs on a real X server without one (scripts/test's xvfb-run); the test plays the
// compositor itself by taking its selection.
#include "shell/CSplashScreenEx.h"

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

int ScreenNumber() {
    char* host = nullptr;
    int display = 0, screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

// The selection a compositing manager holds while it runs, _NET_WM_CM_S<screen>.
xcb_atom_t CompositorAtom() {
    xcb_connection_t* connection = Connection();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(ScreenNumber());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t CompositorSelectionOwner() {
    xcb_connection_t* connection = Connection();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, CompositorAtom()), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
    std::free(reply);
    return owner;
}

// Holds the compositor's selection while it lives, as a running compositing manager does.
class CompositorSelection {
public:
    CompositorSelection() : m_connection(Connection()) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < ScreenNumber() && screen.rem > 0; ++i)
            xcb_screen_next(&screen);
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, CompositorAtom(), XCB_CURRENT_TIME);
    }
    ~CompositorSelection() {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    bool Held() const { return CompositorSelectionOwner() == m_window; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

// A splash that fades in and out, shown, then hidden: how opaque it still was when Hide returned.
double OpacityAfterHide(bool* canAnimate) {
    QPointer<CSplashScreenEx> splash = new CSplashScreenEx;
    splash->Create(nullptr, QString(), 0, CSplashScreenEx::FadeIn | CSplashScreenEx::FadeOut);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(qRgb(40, 90, 180));
    splash->SetBitmap(picture, QColor(254, 254, 254));
    *canAnimate = splash->CanAnimate();
    splash->Show();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->windowOpacity(), 1.0);
    splash->Hide();
    const double opacity = splash ? splash->windowOpacity() : -1.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000));
    return opacity;
}

class SplashFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NE(Connection(), nullptr);
        if (CompositorSelectionOwner() != XCB_NONE)
            GTEST_SKIP() << "a compositing manager runs on this display";
    }
};

} // namespace

TEST_F(SplashFadeTest, WithoutACompositorTheSplashShowsAndHidesAtOnce) {
    bool canAnimate = true;
    // Hidden without a fade: still wholly opaque as it goes.
    EXPECT_EQ(OpacityAfterHide(&canAnimate), 1.0);
    EXPECT_FALSE(canAnimate);
}

TEST_F(SplashFadeTest, WithACompositorTheSplashFades) {
    const CompositorSelection compositor;
    ASSERT_TRUE(compositor.Held());
    bool canAnimate = false;
    EXPECT_EQ(OpacityAfterHide(&canAnimate), 0.0);
    EXPECT_TRUE(canAnimate);
}
