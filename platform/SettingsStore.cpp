/*
 * Wraps one QSettings INI file and joins group and key into a slash path for each value. Every
 * write is followed by a sync, so a write's result tells whether the file took the change. Lists
 * are stored as QSettings arrays with one "text" value per element.
 */
#include "platform/SettingsStore.h"

#include <QMetaType>

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvat"),
                                             QStringLiteral("Besedko"))) {}

SettingsStore::SettingsStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QString SettingsStore::FilePath() const {
    return m_settings->fileName();
}

bool SettingsStore::GroupExists(const QString& group) const {
    // Entering the group makes allKeys list only the keys below it, nested subgroups included;
    // endGroup must follow so that later reads use full paths again.
    m_settings->beginGroup(group);
    const bool exists = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return exists;
}

bool SettingsStore::RemoveGroup(const QString& group) {
    m_settings->remove(group);
    return Sync();
}

QString SettingsStore::ReadString(const QString& group, const QString& key, bool* ok) const {
    const QVariant value = m_settings->value(group + QLatin1Char('/') + key);
    // An INI file keeps strings; a list or anything else is not a string value.
    const bool isString = value.isValid() && value.metaType().id() == QMetaType::QString;
    if (ok)
        *ok = isString;
    return isString ? value.toString() : QString();
}

int SettingsStore::ReadInt(const QString& group, const QString& key, int defaultValue) const {
    const QVariant value = m_settings->value(group + QLatin1Char('/') + key);
    // A missing key gives the default, and so does a stored text that toInt cannot read, such as
    // "abc", rather than 0.
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

bool SettingsStore::WriteString(const QString& group, const QString& key, const QString& value) {
    m_settings->setValue(group + QLatin1Char('/') + key, value);
    return Sync();
}

bool SettingsStore::WriteInt(const QString& group, const QString& key, int value) {
    m_settings->setValue(group + QLatin1Char('/') + key, value);
    return Sync();
}

QStringList SettingsStore::ReadStringList(const QString& group, const QString& key) const {
    // An array keeps each text in a value of its own, so no text can be split or joined.
    QStringList values;
    // beginReadArray returns the stored size, which is 0 when the array is missing, so a missing
    // list reads as empty.
    const int size = m_settings->beginReadArray(group + QLatin1Char('/') + key);
    for (int i = 0; i < size; ++i) {
        m_settings->setArrayIndex(i);
        values.push_back(m_settings->value(QStringLiteral("text")).toString());
    }
    m_settings->endArray();
    return values;
}

bool SettingsStore::WriteStringList(const QString& group, const QString& key, const QStringList& values) {
    const QString path = group + QLatin1Char('/') + key;
    m_settings->remove(path); // a shorter list leaves no old texts behind
    // Each element is written under its index with the key "text", the same key ReadStringList
    // reads.
    m_settings->beginWriteArray(path, int(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        m_settings->setArrayIndex(i);
        m_settings->setValue(QStringLiteral("text"), values[i]);
    }
    m_settings->endArray();
    return Sync();
}

int SettingsStore::ReadProfileInt(const QString& key, int defaultValue) const {
    return ReadInt(ProfileGroup(), key, defaultValue);
}

bool SettingsStore::WriteProfileInt(const QString& key, int value) {
    return WriteInt(ProfileGroup(), key, value);
}

bool SettingsStore::Sync() {
    // Values are written at the moment they change, as the registry would keep them.
    m_settings->sync();
    // status is read after sync, so a file that could not be written reports false.
    return m_settings->status() == QSettings::NoError;
}
