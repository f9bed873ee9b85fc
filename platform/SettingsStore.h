#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

// The per-user settings store: one INI file, organisation "Zorvat", application "Besedko".
// Groups stand for keys: "Besedko/Settings" is the profile, "FilterSlovarjev<N>" a filter.
class SettingsStore {
public:
    // The store of the user, under $XDG_CONFIG_HOME.
    SettingsStore();
    // A store in a file of the caller's choice; tests use a temporary folder.
    explicit SettingsStore(const QString& filePath);

    QString FilePath() const;

    // A group exists when it holds at least one value.
    bool GroupExists(const QString& group) const;
    bool RemoveGroup(const QString& group);

    // Reads a value; `ok` is false when it is missing or not of the asked kind.
    QString ReadString(const QString& group, const QString& key, bool* ok = nullptr) const;
    int ReadInt(const QString& group, const QString& key, int defaultValue) const;
    bool WriteString(const QString& group, const QString& key, const QString& value);
    bool WriteInt(const QString& group, const QString& key, int value);
    // A list of texts, each kept whole whatever it holds (commas, quotes, line breaks); empty
    // when missing.
    QStringList ReadStringList(const QString& group, const QString& key) const;
    bool WriteStringList(const QString& group, const QString& key, const QStringList& values);

    // Profile values of the program (group "Besedko/Settings").
    int ReadProfileInt(const QString& key, int defaultValue = 0) const;
    bool WriteProfileInt(const QString& key, int value);

    static QString ProfileGroup() { return QStringLiteral("Besedko/Settings"); }

private:
    bool Sync();
    std::unique_ptr<QSettings> m_settings;
};
