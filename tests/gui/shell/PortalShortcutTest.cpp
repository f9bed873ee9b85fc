// The global key on a Wayland desktop: the desktop portal's GlobalShortcuts interface on a
// private session bus (dbus-daemon), served by a stand-in that answers as the documented
// interface does, records what it was asked and says when the shortcut was pressed.
#include "platform/SettingsStore.h"
#include "shell/CLookupTriggers.h"
#include "shell/CPortalShortcut.h"

#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The well-known name, object path and interface under which StandInPortal is served and which the
// program side calls.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// dbus-daemon with a session bus of its own, ended with the test.
class PrivateBus {
public:
    PrivateBus() {
        // Its own configuration: no service on it is started on demand, whatever is installed.
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        // If the file cannot be written or the daemon gives no line, m_address stays empty and
        // SetUp's assertion stops the test.
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                             .arg(m_dir.path())
                             .toUtf8());
        config.close();
        // --print-address makes the daemon print its bus address as one line on stdout. --nofork
        // keeps the daemon as this QProcess, so the destructor can kill it.
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Waits until a line is readable or the process stops running. If it exited, readLine
        // gives an empty address.
        if (m_daemon.waitForStarted(5000) &&
            QTest::qWaitFor([&] { return m_daemon.canReadLine() || m_daemon.state() != QProcess::Running; }, 10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // The destructor body runs before the members are destroyed, so the daemon is gone before
    // m_dir and its socket directory are removed.
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The portal's side: CreateSession and BindShortcuts answer at once with a request object
// whose Response follows; Press() sends Activated.
class StandInPortal : public QDBusVirtualObject {
public:
    explicit StandInPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Returns no introspection XML; the calls below are dispatched by interface and member name
    // alone.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves messages for other interfaces unhandled by this object.
        if (message.interface() != kInterface)
            return false;
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        QVariantMap options;
        // CreateSession carries a single options dictionary. The session path is built from the
        // caller's name and session_handle_token. For example, caller ":1.5" with token "t" gives
        // ".../session/1_5/t".
        if (member == QLatin1String("CreateSession") && arguments.size() == 1) {
            options = qdbus_cast<QVariantMap>(arguments.at(0));
            sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
            session = kPath + QStringLiteral("/session/") + Sender(message) + QLatin1Char('/') + sessionToken;
            Answer(message, connection, options, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        // BindShortcuts takes the session path, the shortcuts, a parent window and an options
        // dictionary; only the first, second and fourth are read.
        if (member == QLatin1String("BindShortcuts") && arguments.size() == 4) {
            boundSession = qdbus_cast<QDBusObjectPath>(arguments.at(0)).path();
            const QDBusArgument shortcuts = arguments.at(1).value<QDBusArgument>();
            // The shortcuts arrive as an array of (id, properties) structures and are read element
            // by element through QDBusArgument.
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                boundIds << id;
                // The preferred_trigger of each shortcut is recorded, or an empty string when a
                // shortcut has none.
                preferredTriggers << properties.value(QStringLiteral("preferred_trigger")).toString();
            }
            shortcuts.endArray();
            options = qdbus_cast<QVariantMap>(arguments.at(3));
            // Response code 1 when refusing, 0 otherwise; neither result carries any entries.
            Answer(message, connection, options, {}, refuseBinding ? 1u : 0u);
            return true;
        }
        return false;
    }

    // Sends Activated with the session path, the shortcut id, a fixed timestamp and empty options.
    // Any session path or id can be given, to test filtering.
    void Press(const QString& sessionPath, const QString& id) {
        QDBusMessage news = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        news << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(1234) << QVariantMap();
        m_bus.send(news);
    }

    // Written by the handlers and read by the tests after the program side has called.
    QString sessionToken, session, boundSession;
    QStringList boundIds, preferredTriggers;
    // A test sets this before binding so that BindShortcuts answers with code 1.
    bool refuseBinding = false;

private:
    static QString Sender(const QDBusMessage& message) {
        // Turns the caller's unique name into a path segment by dropping the leading ':' and
        // replacing dots, so ":1.42" becomes "1_42".
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    // The request object's path as a reply, then its Response.
    void Answer(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options,
                const QVariantMap& results, uint response = 0) {
        // The request path is built from the caller and handle_token, the same way as the session
        // path.
        const QString request = kPath + QStringLiteral("/request/") + Sender(message) + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        // The reply goes out before the Response signal, so the program side has the request path
        // when the signal arrives.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QVariantMap answer;
        // session_handle is wrapped again as an object path; any other result is passed on as it
        // came.
        for (auto it = results.begin(); it != results.end(); ++it)
            answer.insert(it.key(), it.key() == QLatin1String("session_handle")
                                        ? QVariant::fromValue(QDBusObjectPath(it.value().toString()))
                                        : it.value());
        QDBusMessage news = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Response"));
        news << response << answer;
        m_bus.send(news);
    }

    QDBusConnection m_bus;
};

class PortalShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon gave no address";
        portalSide =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.Address(), QStringLiteral("portal")));
        ASSERT_TRUE(portalSide->isConnected());
        portal = std::make_unique<StandInPortal>(*portalSide);
    }
    void TearDown() override {
        // Both named connections are dropped, so the next test's connectToBus with the same names
        // opens new connections to its own daemon.
        portalSide.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }
    // The portal is on the bus.
    void Serve() {
        // The object is registered before the name. Until Serve is called, nothing on the bus owns
        // the portal name.
        ASSERT_TRUE(portalSide->registerVirtualObject(kPath, portal.get()));
        ASSERT_TRUE(portalSide->registerService(kService));
    }
    // A separate connection name gives the program its own unique name, distinct from the
    // portal's, as the Sender path segments expect.
    QDBusConnection ProgramSide() { return QDBusConnection::connectToBus(bus.Address(), QStringLiteral("program")); }

    PrivateBus bus;
    std::unique_ptr<QDBusConnection> portalSide;
    std::unique_ptr<StandInPortal> portal;
};

TEST_F(PortalShortcutTest, MakesASessionBindsTheKeyAndTellsWhenItIsPressed) {
    Serve();
    CPortalShortcut shortcut(ProgramSide());
    QSignalSpy bound(&shortcut, &CPortalShortcut::bindingDone);
    QSignalSpy pressed(&shortcut, &CPortalShortcut::activated);
    // Ctrl+Alt+B is expected to reach the portal as the preferred trigger "CTRL+ALT+b".
    shortcut.Start(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.isEmpty(); }, 10000)) << "the binding never ended";
    // The first argument of bindingDone is true on success.
    EXPECT_TRUE(bound.front().front().toBool());
    EXPECT_FALSE(portal->sessionToken.isEmpty());
    EXPECT_EQ(shortcut.Session(), portal->session);
    EXPECT_EQ(portal->boundSession, portal->session);
    EXPECT_EQ(portal->boundIds, QStringList{QStringLiteral("poisci-izbrano")});
    EXPECT_EQ(portal->preferredTriggers, QStringList{QStringLiteral("CTRL+ALT+b")});

    // Another session's or another shortcut's press is not ours; ours comes after them.
    portal->Press(kPath + QStringLiteral("/session/drug"), QStringLiteral("poisci-izbrano"));
    // A press for another session and a press for another shortcut id come before the one that
    // matches.
    portal->Press(portal->session, QStringLiteral("drugo"));
    portal->Press(portal->session, QStringLiteral("poisci-izbrano"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); }, 10000)) << "the press was not told";
    // Lets any pending activations be delivered before counting, so a wrongly accepted earlier
    // press would show up as an extra.
    QTest::qWait(0);
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(PortalShortcutTest, WithoutThePortalOrWhenItRefusesTheKeyIsQuietlyAbsent) {
    {
        // This scope ends before Serve, so the first shortcut and its spy are gone before the
        // portal appears. Up to 30 seconds are allowed for the answer.
        CPortalShortcut shortcut(ProgramSide());
        QSignalSpy bound(&shortcut, &CPortalShortcut::bindingDone);
        shortcut.Start(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.isEmpty(); }, 30000)) << "no answer without a portal";
        EXPECT_FALSE(bound.front().front().toBool());
    }
    Serve();
    // With this set, the binding completes on the bus but is answered with code 1, which
    // bindingDone reports as false.
    portal->refuseBinding = true;
    CPortalShortcut shortcut(ProgramSide());
    QSignalSpy bound(&shortcut, &CPortalShortcut::bindingDone);
    shortcut.Start(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.isEmpty(); }, 10000)) << "the refusal never came";
    EXPECT_FALSE(bound.front().front().toBool());
}

TEST_F(PortalShortcutTest, InAWaylandSessionAPressLooksTheClipboardUpInThePopup) {
    Serve();
    // The program's session bus is the private one, and the session is a Wayland one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    qputenv("WAYLAND_DISPLAY", "besedko-test");
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("Besedko.ini")));
    CLookupTriggers triggers(settings);
    QSignalSpy popup(&triggers, &CLookupTriggers::popupRequested);
    triggers.Start(dir.filePath(QStringLiteral("besedko.socket")));
    // Unset right after Start; UsesPortal still holds, so the choice was made during Start.
    qunsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(triggers.UsesPortal());
    // Waits for the binding, so the press below has a bound session to match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return triggers.KeyBound(); }, 10000)) << "the key was never bound";
    QGuiApplication::clipboard()->setText(QStringLiteral("miza"));
    // The press makes the triggers read the clipboard, and the popup request carries "miza".
    portal->Press(portal->session, QStringLiteral("poisci-izbrano"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup.isEmpty(); }, 10000)) << "the press looked nothing up";
    EXPECT_EQ(popup.front().front().toString(), QStringLiteral("miza"));
}

} // namespace
