#pragma once

#include "platform/LookupRequest.h"

#include <QByteArray>
#include <QString>

// Hands a word to the running desktop program through its local socket (besedko-cli show and
// popup). Without a program that listens, it starts `besedko` and hands the word over as soon
// as the new program listens.
class DesktopBridge {
public:
    static constexpr int StartWaitMs = 60000;

    // `socketPath` and `program` are where the socket is and which program to start; the user's
    // socket, and `besedko` beside this program or else on PATH, when empty.
    explicit DesktopBridge(QString socketPath = {}, QString program = {});

    // True when a program took the word; otherwise `error` says why not.
    bool Hand(LookupRequest::Where where, const QString& word, QString& error);

    // `besedko` in the folder of the running program, else on PATH; empty when neither has it.
    static QString FindProgram();

private:
    // Writes the line to a program that listens; false when none does.
    bool Send(const QByteArray& line) const;

    QString m_strSocket;
    QString m_strProgram;
};
