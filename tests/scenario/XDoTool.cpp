/*
 * Drives xdotool as a child process on the session's X display, one process per call. Each public
 * method builds the argument list of one xdotool command and hands it to Run, which waits for it
 * and reports success only on a normal exit with status 0. The window queries parse what the tool
 * prints. Key, KeyRepeated and Type share the same delay between keys.
 */
#include "tests/scenario/XDoTool.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
// Between two keys: long enough for the program to take each one as a separate press.
const QString KeyDelayMs = QStringLiteral("40");
} // namespace

// The environment is the system's with DISPLAY replaced, so the tool acts on this object's display
// and not on the one the test was started from.
bool XDoTool::Run(const QStringList& arguments, QString* output) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    // On a timeout or a crash it returns before reading, so `*output` is left as it was.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    // Output is read before the status is checked, so a caller still gets whatever was printed
    // when the exit code is non-zero.
    return process.exitCode() == 0;
}

bool XDoTool::Key(const QStringList& keys) const {
    return Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), KeyDelayMs} + keys);
}

// For example, KeyRepeated("Down", 3) runs `key --delay 40 --repeat 3 Down`.
bool XDoTool::KeyRepeated(const QString& key, int times) const {
    return Run({QStringLiteral("key"), QStringLiteral("--delay"), KeyDelayMs, QStringLiteral("--repeat"),
                QString::number(times), key});
}

bool XDoTool::Type(const QString& text) const {
    return Run({QStringLiteral("type"), QStringLiteral("--delay"), KeyDelayMs, text});
}

// The move and the click are chained in one xdotool run; `times` becomes the click's --repeat.
bool XDoTool::Click(int x, int y, int button, int times) const {
    return Run({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                QStringLiteral("--repeat"), QString::number(times), QString::number(button)});
}

bool XDoTool::ClickInWindow(qulonglong window, int x, int y, int button, int times) const {
    return Run({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window), QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                QString::number(button)});
}

bool XDoTool::MovePointer(int x, int y) const {
    // --sync makes xdotool wait until the pointer has arrived before it returns.
    return Run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}

bool XDoTool::KeyDown(const QString& key) const {
    return Run({QStringLiteral("keydown"), key});
}

bool XDoTool::KeyUp(const QString& key) const {
    return Run({QStringLiteral("keyup"), key});
}

qulonglong XDoTool::FindWindow(const QString& title) const {
    // value(0) gives 0 for an empty list, so no match yields 0.
    return FindWindows(title).value(0);
}

QList<qulonglong> XDoTool::FindWindows(const QString& title) const {
    QString output;
    // Escaped and anchored, so the title matches whole and literally, not as a part or a pattern.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    // No match is a failure to xdotool: then there is none.
    Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, &output);
    QList<qulonglong> windows;
    // Each line holds one window id in decimal; a line that does not parse becomes 0.
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows << line.toULongLong();
    return windows;
}

qulonglong XDoTool::ActiveWindow() const {
    QString output;
    if (!Run({QStringLiteral("getactivewindow")}, &output))
        return 0;
    // Trimmed to drop the trailing newline; a failed run gives 0.
    return output.trimmed().toULongLong();
}

QRect XDoTool::Geometry(qulonglong window) const {
    QString output;
    if (!Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)}, &output))
        return {};
    // X=..., Y=..., WIDTH=..., HEIGHT=... one per line.
    int values[4] = {0, 0, 0, 0};
    const char* names[4] = {"X", "Y", "WIDTH", "HEIGHT"};
    // For example, "X=10", "Y=20", "WIDTH=800" and "HEIGHT=600" give QRect(10, 20, 800, 600); a
    // name that is absent leaves its value at 0.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        for (int i = 0; i < 4; ++i) {
            if (line.startsWith(QLatin1String(names[i]) + QLatin1Char('=')))
                values[i] = line.mid(int(qstrlen(names[i])) + 1).toInt();
        }
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

bool XDoTool::Resize(qulonglong window, int width, int height) const {
    return Run(
        {QStringLiteral("windowsize"), QString::number(window), QString::number(width), QString::number(height)});
}

bool XDoTool::Move(qulonglong window, int x, int y) const {
    // --sync waits until the window has moved.
    return Run({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window), QString::number(x),
                QString::number(y)});
}

bool XDoTool::Activate(qulonglong window) const {
    // --sync waits until the window is active.
    return Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}
