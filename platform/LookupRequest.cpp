#include "platform/LookupRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QLatin1StringView kShow("show");
constexpr QLatin1StringView kPopup("popup");

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0);
}

// A folder that only this user owns and may enter: what keeps another user from answering in
// the program's place or from reading the words it is handed.
bool IsPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

QByteArray LookupRequest::Encode(Where where, const QString& word) {
    QString text = word;
    for (QChar& c : text)
        if (IsControl(c))
            c = QLatin1Char(' ');
    return (where == Where::Popup ? kPopup : kShow).latin1() + QByteArray(" ") + text.trimmed().toUtf8() + '\n';
}

std::optional<LookupRequest> LookupRequest::Parse(QByteArrayView line) {
    if (line.size() > MaxLineBytes)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    const qsizetype blank = line.indexOf(' ');
    if (blank <= 0)
        return std::nullopt;
    LookupRequest request;
    const QByteArrayView command = line.first(blank);
    if (command == kShow.latin1())
        request.where = Where::MainWindow;
    else if (command == kPopup.latin1())
        request.where = Where::Popup;
    else
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString word = utf8.decode(line.sliced(blank + 1));
    if (utf8.hasError())
        return std::nullopt;
    for (QChar& c : word) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (IsControl(c))
            return std::nullopt;
    }
    word = word.simplified();
    if (word.isEmpty())
        return std::nullopt;
    // A cut must not leave half of a surrogate pair at the end.
    if (word.size() > MaxWordLength)
        word.truncate(word.at(MaxWordLength - 1).isHighSurrogate() ? MaxWordLength - 1 : MaxWordLength);
    request.word = word.trimmed();
    return request;
}

QString LookupRequest::DisplayName() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    for (QChar& c : display)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return display;
}

QString LookupRequest::SocketPath() {
    const QString name = QStringLiteral("besedko-%1.socket").arg(DisplayName());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QDir(runtime).filePath(name);
    // Without a runtime folder: a folder of our own in the shared temporary folder, made
    // private before anything goes in; one that someone else made, or left open, is not used.
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("besedko-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!IsPrivateFolder(folder))
        return {};
    return QDir(folder).filePath(name);
}
