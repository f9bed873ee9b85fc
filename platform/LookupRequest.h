#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

#include <optional>

// A word handed to the running desktop program by another process (besedko-cli, a desktop
// shortcut, a script) through the program's local socket: one line of UTF-8, "show WORD" (the
// word in the main window) or "popup WORD" (the word in the popup beside the pointer).
struct LookupRequest {
    enum class Where { MainWindow, Popup };

    // A line longer than this is no request; the reader drops its connection.
    static constexpr int MaxLineBytes = 4096;
    // A word is cut to this many UTF-16 code units, what the input box holds.
    static constexpr int MaxWordLength = 256;

    Where where = Where::MainWindow;
    QString word;

    // The line for a request, its line feed included; what the words hold of line ends and
    // other control characters becomes blanks.
    static QByteArray Encode(Where where, const QString& word);
    // The request of one line (without its line feed); nothing for a line that is no request:
    // an unknown command, no word, bytes that are not UTF-8, control characters other than
    // blanks and tabs.
    static std::optional<LookupRequest> Parse(QByteArrayView line);

    // The socket's full path for this user and display: in the user's runtime folder, or else in
    // a folder of the user's own under the temporary folder, which is made when missing. Empty
    // when neither is a folder that only this user may enter.
    static QString SocketPath();
    // The display the socket belongs to, as a file name's part ("_0" for ":0").
    static QString DisplayName();
};

Q_DECLARE_METATYPE(LookupRequest)
