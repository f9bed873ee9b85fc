/*
 * Binds a global key through the desktop portal over D-Bus as a chain of asynchronous steps. Start
 * asks for a session and listens on the request object for its Response. OnSessionResponse keeps
 * the session handle, subscribes to Activated and calls Bind, whose own Response ends in
 * bindingDone. Each request gets a fresh token from m_nToken, so each step answers on its own
 * object path. A D-Bus error, a non-zero response or a missing handle ends in bindingDone(false),
 * and OnActivated turns the portal's signal for our session and id into activated().
 */
#include "shell/CPortalShortcut.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as BindShortcuts takes it: (sa{sv}), its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Marshals a shortcut as the (sa{sv}) structure; qDBusRegisterMetaType needs this and the matching
// >> below.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

CPortalShortcut::CPortalShortcut(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
    // Both the struct and its list must be registered before Bind can wrap QList<PortalShortcut>
    // in a QVariant for the call.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

// Example: Ctrl+Alt+B gives "CTRL+ALT+" and the name "B", lowered because it is one character, so
// "CTRL+ALT+b"; a longer name such as "F5" keeps its case.
QString CPortalShortcut::Trigger(QKeyCombination key) {
    // The shortcut's own notation: the modifiers in capitals, then the key's name in lower case.
    QString trigger;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & Qt::AltModifier)
        trigger += QStringLiteral("ALT+");
    if (modifiers & Qt::ShiftModifier)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & Qt::MetaModifier)
        trigger += QStringLiteral("LOGO+");
    const QString name = QKeySequence(key.key()).toString(QKeySequence::PortableText);
    return trigger + (name.size() == 1 ? name.toLower() : name);
}

QString CPortalShortcut::RequestPath(const QString& token) const {
    // The portal answers a request on an object named after our bus name and the token.
    QString sender = m_bus.baseService().mid(1);
    // Example: a unique name ":1.42" loses its colon, and its dot becomes an underscore, giving
    // .../request/1_42/ followed by the token.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void CPortalShortcut::Start(QKeyCombination key) {
    m_key = key;
    if (!m_bus.isConnected())
        return;
    // The counter gives each request its own token: the first Start uses besedko1 and the Bind
    // that follows uses besedko2.
    const QString token = QStringLiteral("besedko%1").arg(++m_nToken);
    // Listen before asking: the answer may come before the call returns.
    m_bus.connect(kService, RequestPath(token), kRequest, QStringLiteral("Response"), this,
                  SLOT(OnSessionResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), QStringLiteral("besedko")}};
    // A desktop without the interface answers with an error: the key is then absent, quietly.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // A successful reply only carries the request handle, and the result arrives later in
    // OnSessionResponse, so only an error is acted on here.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError())
            emit bindingDone(false);
    });
}

void CPortalShortcut::OnSessionResponse(uint response, const QVariantMap& results) {
    // Zero is success; any other response ends the chain here.
    if (response != 0) {
        emit bindingDone(false);
        return;
    }
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // An object path, or a string from older portals.
    m_strSession = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                       : handle.toString();
    // Without a handle there is no session to bind in or to match Activated against.
    if (m_strSession.isEmpty()) {
        emit bindingDone(false);
        return;
    }
    // Activated is sent on the portal object for every session, hence the filter in OnActivated.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    Bind();
}

void CPortalShortcut::Bind() {
    const QString token = QStringLiteral("besedko%1").arg(++m_nToken);
    m_bus.connect(kService, RequestPath(token), kRequest, QStringLiteral("Response"), this,
                  SLOT(OnBindResponse(uint, QVariantMap)));
    const QList<PortalShortcut> shortcuts{
        {ShortcutId,
         {{QStringLiteral("description"), QStringLiteral("Poišči izbrano besedo v programu Besedko")},
          {QStringLiteral("preferred_trigger"), Trigger(m_key)}}}};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
    // BindShortcuts takes the session as an object path, the list of shortcuts, an empty
    // parent-window string and the options carrying the token.
    call << QVariant::fromValue(QDBusObjectPath(m_strSession)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError())
            emit bindingDone(false);
    });
}

// Zero means bound; the results map is not read.
void CPortalShortcut::OnBindResponse(uint response, const QVariantMap&) {
    emit bindingDone(response == 0);
}

void CPortalShortcut::OnActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                  const QVariantMap&) {
    // Only our session and our id count; other sessions and shortcuts on the same bus are ignored.
    if (session.path() == m_strSession && shortcut == ShortcutId)
        emit activated();
}
