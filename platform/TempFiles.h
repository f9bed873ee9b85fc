#pragma once

#include <QByteArray>
#include <QString>

namespace TempFiles {
// Creates a new, uniquely named, empty file in the user's temporary folder whose name starts
// with `prefix`, and leaves it there. Returns its full path, or an empty text on failure.
QString CreateUnique(const QString& prefix);
// Creates such a file holding `data`. Returns its path, or an empty text on failure.
QString CreateUniqueWith(const QString& prefix, const QByteArray& data);
} // namespace TempFiles
