/*
 * Runs a private D-Bus session bus, starts the AT-SPI bus launcher on it, and reads a program's
 * accessibility objects through the atspi-tree reader. Start() must run first, because it reads
 * the session bus address into m_address, which Environment(), ReadTree() and Find() all pass on.
 * Each read starts a new reader process with the same address and runtime folder and with no
 * DISPLAY, so it finds the bus only through the session bus. The destructor stops the launcher
 * before the session bus it runs on.
 */
#include "tests/scenario/AtSpiBus.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The reader script, found in the source tree through the BESEDKO_SOURCE_DIR macro.
const QString Tree = QStringLiteral(BESEDKO_SOURCE_DIR "/tests/scenario/atspi-tree");

} // namespace

// The launcher is stopped before the session bus it was started on. Each process gets 5 s to end
// after terminate() and is then killed.
AtSpiBus::~AtSpiBus() {
    for (QProcess* process : {&m_launcher, &m_sessionBus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

bool AtSpiBus::Start() {
    // An earlier bus left on the display's root window would lead the program astray.
    QProcess::execute(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("AT_SPI_BUS")});
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_sessionBus.setProcessEnvironment(busEnvironment);
    // --print-address=1 writes the bus address to standard output, which is read below as the
    // first line.
    m_sessionBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // Fails when the daemon does not start, writes nothing within 10 s, or has not yet written a
    // whole line.
    if (!m_sessionBus.waitForStarted(10000) || !m_sessionBus.waitForReadyRead(10000) || !m_sessionBus.canReadLine()) {
        ADD_FAILURE() << "no session bus";
        return false;
    }
    // The address without its newline; every later environment here carries it as
    // DBUS_SESSION_BUS_ADDRESS.
    m_address = QString::fromUtf8(m_sessionBus.readLine()).trimmed();
    QProcessEnvironment environment = busEnvironment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    // Without a display the launcher leaves the root window alone; the bus is found on the
    // session bus.
    environment.remove(QStringLiteral("DISPLAY"));
    m_launcher.setProcessEnvironment(environment);
    m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    if (!m_launcher.waitForStarted(10000)) {
        ADD_FAILURE() << "at-spi-bus-launcher does not start";
        return false;
    }
    return true;
}

// The runtime folder matches the one the buses were started with, and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON turns on Qt's AT-SPI bridge in the program.
std::vector<std::pair<QString, QString>> AtSpiBus::Environment() const {
    return {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address},
            {QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path()},
            {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}};
}

// False when the reader runs longer than 30 s or exits with a non-zero code; `output` is left as
// it was in that case.
bool AtSpiBus::Read(const QStringList& arguments, QString& output) const {
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // As for the launcher: with no DISPLAY, the reader finds the accessibility bus through the
    // session bus.
    environment.remove(QStringLiteral("DISPLAY"));
    reader.setProcessEnvironment(environment);
    reader.start(Tree, arguments);
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return false;
    output = QString::fromUtf8(reader.readAllStandardOutput());
    return true;
}

QString AtSpiBus::ReadTree(qint64 pid) const {
    QString tree;
    return Read({QString::number(pid)}, tree) ? tree : QString();
}

// The reader's --find answer must be exactly four space-separated numbers (x, y, width, height);
// any other count gives an empty rectangle.
QRect AtSpiBus::Find(qint64 pid, const QString& role, const QString& name) const {
    QString output;
    if (!Read({QString::number(pid), QStringLiteral("--find"), role, name}, output))
        return {};
    const QStringList numbers = output.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != 4)
        return {};
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}
