// Waiting for the event loop inside GoogleTest tests.
//
// QTest's QTRY_ macros report a time-out to QTest's own log, which GoogleTest never reads:
// the macro returns from the test quietly and the test passes. These wait the same way (the
// event loop runs until the condition holds or the time is up) and fail the GoogleTest test.
#pragma once

#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#define WAIT_TRUE_WITHIN(condition, milliseconds)                                                                      \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, (milliseconds)))                         \
        << "waited " << (milliseconds) << " ms for: " #condition

#define WAIT_TRUE(condition) WAIT_TRUE_WITHIN(condition, 5000)

#define WAIT_EQ(actual, expected)                                                                                      \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);                                           \
        ASSERT_EQ(actual, expected) << "still different after waiting 5000 ms";                                        \
    } while (false)

// Failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
