/*
 * A line edit that, after its normal key handling, selects everything on Ctrl+A and emits
 * keyReleased.
 */
#include "filters/VnosnoOknoIzberiSlovarje.h"

#include <QKeyEvent>

VnosnoOknoIzberiSlovarje::VnosnoOknoIzberiSlovarje(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("VnosnoOknoIzberiSlovarje"));
}

void VnosnoOknoIzberiSlovarje::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // Auto-repeated releases of a held key are skipped; only the final real release emits.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier))
        selectAll();
    emit keyReleased();
}
