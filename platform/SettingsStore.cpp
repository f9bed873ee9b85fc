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

int SettingsStore::ReadProfileInt(const QString& key, int defaultValue) const {
    return ReadInt(ProfileGroup(), key, defaultValue);
}

bool SettingsStore::WriteProfileInt(const QString& key, int value) {
    return WriteInt(ProfileGroup(), key, value);
}

bool SettingsStore::Sync() {
    // Values are written at the moment they change, as the registry would keep them.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
