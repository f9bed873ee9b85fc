// The program's end of the local socket: requests from other processes, and what it does with
// bad input (empty lines, bytes that are no text, a megabyte without a line end, many at once):
// nothing, and it goes on taking requests.
#include "shell/CLookupServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LookupServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("besedko.socket"));
        ASSERT_TRUE(server.Listen(path));
    }

    // Sends `bytes` on a connection of its own and closes it once they are written.
    void Send(const QByteArray& bytes) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        ASSERT_TRUE(socket->waitForConnected(2000));
        socket->write(bytes);
        socket->flush();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return socket->bytesToWrite() == 0 || socket->state() != QLocalSocket::ConnectedState; }, 5000))
            << "the bytes were never written";
        socket->disconnectFromServer();
    }

    // The requests taken until a last good one has come through, which shows that the server still
    // takes requests and that nothing before it was taken late.
    std::vector<LookupRequest> TakenUntilAGoodOne() {
        Send("popup konec\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty() && Last().word == QStringLiteral("konec"); }, 5000))
            << "the server took no request after the bad input";
        std::vector<LookupRequest> taken;
        for (const QList<QVariant>& signal : spy)
            taken.push_back(signal.front().value<LookupRequest>());
        spy.clear();
        return taken;
    }
    LookupRequest Last() const { return spy.back().front().value<LookupRequest>(); }

    QTemporaryDir dir;
    QString path;
    CLookupServer server;
    QSignalSpy spy{&server, &CLookupServer::requested};
};

TEST_F(LookupServerTest, TakesShowAndPopupRequests) {
    Send("popup miza\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000)) << spy.count();
    EXPECT_EQ(Last().where, LookupRequest::Where::Popup);
    EXPECT_EQ(Last().word, QStringLiteral("miza"));
    Send("show pisalna miza\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 2; }, 5000)) << spy.count();
    EXPECT_EQ(Last().where, LookupRequest::Where::MainWindow);
    EXPECT_EQ(Last().word, QStringLiteral("pisalna miza"));
}

TEST_F(LookupServerTest, BadInputIsDroppedAndTheServerGoesOn) {
    const std::vector<QByteArray> bad = {
        "",
        "\n\n\n",
        QByteArray("\x00\x01\x02\xff\xfe\n", 6),
        "popup \xc3\x28\n",
        "popup\n",
        "delete everything\n",
        QByteArray(1024 * 1024, 'a') + "\npopup za megabajtom\n",
    };
    for (const QByteArray& bytes : bad) {
        Send(bytes);
        const std::vector<LookupRequest> taken = TakenUntilAGoodOne();
        ASSERT_EQ(taken.size(), 1u) << bytes.left(40).toStdString();
    }
    // A line without its end is no request.
    Send("popup brez konca");
    ASSERT_EQ(TakenUntilAGoodOne().size(), 1u);
}

TEST_F(LookupServerTest, ManyAtOnceNeitherLockOutTheNextNorFloodThePopup) {
    // Many clients that stay connected: the next reader still gets through at once, not after
    // they have gone idle.
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (int i = 0; i < 40; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        if (socket->waitForConnected(2000))
            socket->write(QByteArray("popup beseda") + QByteArray::number(i) + "\n");
        socket->flush();
        sockets.push_back(std::move(socket));
    }
    QElapsedTimer clock;
    clock.start();
    // One connection with many lines: what comes in one read is taken as its last line, and the
    // last line of all is the one that stays.
    QByteArray lines;
    for (int i = 0; i < 1000; ++i)
        lines += "popup vrstica" + QByteArray::number(i) + "\n";
    Send(lines);
    const std::vector<LookupRequest> taken = TakenUntilAGoodOne();
    EXPECT_LT(clock.elapsed(), CLookupServer::IdleMs) << "the held connections locked the reader out";
    ASSERT_GE(taken.size(), 2u);
    EXPECT_EQ(taken[taken.size() - 2].word, QStringLiteral("vrstica999"));
    EXPECT_LT(taken.size(), 40u + 100u) << "every line of the many was taken";
    sockets.clear();
    EXPECT_EQ(TakenUntilAGoodOne().size(), 1u);
}

TEST_F(LookupServerTest, ALeftoverSocketIsReplacedAndARunningProgramsIsLeftAlone) {
    // A second program on the same display finds the first one listening.
    CLookupServer second;
    EXPECT_FALSE(second.Listen(path));
    Send("popup prvi\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000)) << spy.count();

    // A file left where the socket goes, as after a crash, is replaced.
    const QString leftover = dir.filePath(QStringLiteral("leftover.socket"));
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CLookupServer third;
    EXPECT_TRUE(third.Listen(leftover));
    QSignalSpy thirdSpy(&third, &CLookupServer::requested);
    QLocalSocket socket;
    socket.connectToServer(leftover);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("show tretji\n");
    socket.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thirdSpy.count() == 1; }, 5000)) << thirdSpy.count();
}

} // namespace
