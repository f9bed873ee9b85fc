#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// An accessibility bus of a test's own, on a session bus of its own: a program started with
// Environment() is on it, and the test reads that program as a screen reader does, through
// tests/scenario/atspi-tree (the GObject reader that Orca uses).
class AtSpiBus {
public:
    AtSpiBus() = default;
    ~AtSpiBus();
    AtSpiBus(const AtSpiBus&) = delete;
    AtSpiBus& operator=(const AtSpiBus&) = delete;

    // Starts the session bus and, on it, the accessibility bus; false (with a test failure) when
    // either does not start.
    bool Start();
    // What a program needs in its environment to be on the bus.
    std::vector<std::pair<QString, QString>> Environment() const;

    // The program's tree, one object a line; empty while it is not on the bus.
    QString ReadTree(qint64 pid) const;
    // Where the first object on screen with this role and name is, in screen pixels; an empty
    // rectangle while there is none.
    QRect Find(qint64 pid, const QString& role, const QString& name) const;

private:
    bool Read(const QStringList& arguments, QString& output) const;

    // The buses' sockets: a folder of this bus's own, as two buses of tests that run at once
    // would take each other's.
    QTemporaryDir m_runtime;
    QProcess m_sessionBus;
    QProcess m_launcher;
    QString m_address;
};
