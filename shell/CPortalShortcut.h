#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QKeyCombination>
#include <QObject>
#include <QString>

// A global key on a Wayland desktop, where no program may grab keys: the desktop portal's
// GlobalShortcuts interface (org.freedesktop.portal.GlobalShortcuts) makes a session, binds one
// shortcut in it, preferring the key given, and says when the desktop saw it. Where the desktop
// offers no such interface nothing happens and nothing is said.
class CPortalShortcut : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView ShortcutId{"poisci-izbrano"};

    // `bus` is the session bus the portal is on.
    CPortalShortcut(QDBusConnection bus, QObject* parent = nullptr);

    // Asks the portal for a session and binds the shortcut with `key` as the preferred trigger.
    void Start(QKeyCombination key);
    // The session's handle once the portal made it; empty before.
    const QString& Session() const { return m_strSession; }
    // How the key is written for the portal ("CTRL+ALT+b").
    static QString Trigger(QKeyCombination key);

signals:
    // The portal bound the shortcut (or refused it: `bound` false).
    void bindingDone(bool bound);
    void activated();

private slots:
    void OnSessionResponse(uint response, const QVariantMap& results);
    void OnBindResponse(uint response, const QVariantMap& results);
    void OnActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                     const QVariantMap& options);

private:
    // The object a request answers on, from the token we name it with.
    QString RequestPath(const QString& token) const;
    void Bind();

    QDBusConnection m_bus;
    QKeyCombination m_key;
    QString m_strSession;
    int m_nToken = 0;
};
