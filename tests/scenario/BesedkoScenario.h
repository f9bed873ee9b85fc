#pragma once

#include "tests/scenario/XDoTool.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/TestServer.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The real `besedko` program on the test program's own X display (with a window manager),
// against a fake portal on loopback that records every request, driven by real X input.
class BesedkoScenario : public ::testing::Test {
protected:
    // A portal whose every search finds this many rows, and where entry-index finds `locatedRow`.
    static constexpr int Rows = 100000;
    static constexpr int LocatedRow = 10;

    BesedkoScenario();
    ~BesedkoScenario() override;

    // Starts the program with a fresh profile and waits for its window and, when `listing`, until
    // its start-up listing has shown the first entry. False (with a test failure) when it did not
    // get there.
    bool StartProgram(bool listing = true);
    // Types a word and presses Enter; waits until the list is positioned on it.
    void Look(const QString& word);
    // Waits until `condition` holds, up to `ceilingMs`.
    static bool WaitFor(const std::function<bool()>& condition, int ceilingMs = 15000);

    // The words of the new searches (start=0) the portal got, in order.
    std::vector<std::string> SearchedWords() const;
    // The rows whose entries were asked for (the fake portal's entry id is the row), in order.
    std::vector<int> EntryRows() const;
    // Requests for a page (search or entries-after) whose first row is in [first, last].
    int PageRequestsFrom(int first, int last) const;
    bool SearchedFor(const std::string& word) const;
    bool EntryShown(int row) const;

    // The program window's inside on the screen, and a picture of a part of it.
    QRect WindowRect() const;
    // The whole window, the window manager's frame included.
    QRect FrameRect() const;
    QImage Grab(const QRect& windowPart) const;
    // The left pane with the input box, the count label and the result list.
    QRect PanePart() const;
    // The entry's page, below the caption bar and clear of its scroll bar.
    QRect EntryPart() const;
    // The entry's picture once it holds text, differs from `previous` and has stayed the same
    // for a few grabs in a row; a null picture when it never got there.
    QImage SettledEntry(const QImage& previous) const;
    // The first dark pixel of a picture's text, row by row; (-1, -1) when it has none.
    static QPoint FirstDarkPixel(const QImage& picture);
    // Double-clicks the window manager's title bar of the window (which maximises or restores it).
    bool DoubleClickTitle() const;

    // Where the program last stored its window, which it does when a move or resize has ended and
    // everything it brings has been done: the inside's size and whether it was maximised. An
    // invalid size while nothing is stored.
    struct StoredPlace {
        QSize size;
        bool maximised = false;
    };
    StoredPlace StoredWindow() const;
    static bool HasColour(const QImage& image, const QColor& colour);
    // Writes `bytes` as the whole file at `path`.
    static bool WriteFile(const QString& path, const QByteArray& bytes);

    // Set in the program's environment besides the test's own, the profile and the portal.
    std::vector<std::pair<QString, QString>> extraEnvironment;

    TestServer server;
    FakePortal portal{server, Rows};
    // Where the program finds its portal; empty: `server`.
    QString serviceUrl;
    QTemporaryDir home;
    QProcess program;
    XDoTool xdo;
    qulonglong window = 0;
};
