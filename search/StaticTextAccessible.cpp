/*
 * Registers one accessibility factory for the process. It answers with a static-text interface
 * only for widgets whose class name was installed; every other object gets nullptr, which leaves
 * it to Qt's other factories.
 */
#include "search/StaticTextAccessible.h"

#include <QByteArray>
#include <QWidget>

#include <mutex>
#include <set>

namespace {

std::set<QByteArray>& ClassNames() {
    static std::set<QByteArray> names;
    return names;
}

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && ClassNames().count(className.toLatin1()))
        return new StaticTextAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

StaticTextAccessible::StaticTextAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

void StaticTextAccessible::Install(const char* className) {
    static std::once_flag once;
    // The factory is installed only once, however many classes call this; each later call only
    // adds its class name.
    std::call_once(once, [] { QAccessible::installFactory(MakeInterface); });
    ClassNames().insert(className);
}

QAccessible::State StaticTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}
