// The besedko program itself, started as a process against a portal on loopback.
#include "tests/gui/shell/ShellTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

QProcessEnvironment ProgramEnvironment(const QString& serviceUrl, const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BESEDKO_SERVICE_URL"), serviceUrl);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

TEST(ProgramTest, RequiredVersionEndsTheProgramWithCodeOne) {
    TestServer server;
    FakePortal portal(server, 10);
    PortalFixtures::Messages messages;
    messages.hasUpgrade = true;
    messages.upgradeRequired = "true"; // no title: no dialog, the program just ends
    messages.lastMessageId = 5;
    portal.SetMessages(messages);
    QTemporaryDir home;

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(server.BaseUrl(), home));
    program.start(QStringLiteral(BESEDKO_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(20000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/1.0/messages?language=sl&version=1.0&lastMessageId=0"});

    // The settings went where the user's profile lives: organisation "Zorvat", program "Besedko".
    SettingsStore profile(home.filePath(QStringLiteral("Zorvat/Besedko.ini")));
    EXPECT_EQ(profile.ReadProfileInt(QStringLiteral("LastMessageID")), 5);
}
