// The main of the scenario tests: each test program runs on an X display of its own, with a
// window manager, and joins it itself so that it can photograph the screen.
#include "tests/scenario/XSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Listing the tests needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    XSession session;
    if (!session.Start()) {
        std::fprintf(stderr, "scenario tests: %s\n", qPrintable(session.Error()));
        return 1;
    }
    qputenv("DISPLAY", session.Display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    session.Stop();
    return status;
}
