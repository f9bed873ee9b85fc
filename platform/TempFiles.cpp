/*
 * Makes a lasting temporary file: QTemporaryFile picks a unique name, and automatic removal is
 * turned off.
 */
#include "platform/TempFiles.h"

#include <QDir>
#include <QTemporaryFile>

QString TempFiles::CreateUnique(const QString& prefix) {
    return CreateUniqueWith(prefix, {});
}

QString TempFiles::CreateUniqueWith(const QString& prefix, const QByteArray& data) {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    // A short write removes the half-written file, so the caller never gets a path to partial
    // data.
    if (!data.isEmpty() && file.write(data) != data.size()) {
        file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}
