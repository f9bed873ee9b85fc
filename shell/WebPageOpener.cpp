/*
 * Runs xdg-open with the fully encoded URL as its only argument, in a QProcess owned by `context`
 * and with its output discarded, then returns at once. `failed` runs from the event loop if the
 * process cannot start or ends with a crash or a non-zero exit code.
 */
#include "shell/WebPageOpener.h"

#include <QProcess>

void WebPageOpener::Open(const QUrl& url, QObject* context, std::function<void()> failed) {
    auto* opener = new QProcess(context);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.toString(QUrl::FullyEncoded)});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished(), which reports them and
        // deletes the process.
        if (error != QProcess::FailedToStart)
            return;
        failed();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed();
        opener->deleteLater();
    });
    opener->start();
}
