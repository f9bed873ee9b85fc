/*
 * Exposes one link of an HtmlView to accessibility clients through the view's current link list.
 * The link is named by its index and by the view's document number taken at construction. isValid
 * checks that the view still exists, still shows that document and still has that index, and each
 * query gives an empty or invalid answer when it fails. Geometry, text and offsets come from the
 * view's link boxes, text map and reading text.
 */
#include "htmlview/HtmlLinkAccessible.h"

#include "htmlview/HtmlView.h"

#include <QWidget>

HtmlLinkAccessible::HtmlLinkAccessible(HtmlView* view, int index)
    : m_pView(view), m_nIndex(index), m_nDocument(view->DocumentNumber()) {}

bool HtmlLinkAccessible::isValid() const {
    return m_pView && m_pView->DocumentNumber() == m_nDocument && m_nIndex >= 0 &&
           m_nIndex < int(m_pView->Links().Links().size());
}

QWindow* HtmlLinkAccessible::window() const {
    return m_pView ? m_pView->window()->windowHandle() : nullptr;
}

QAccessibleInterface* HtmlLinkAccessible::parent() const {
    return m_pView ? QAccessible::queryAccessibleInterface(m_pView.data()) : nullptr;
}

QString HtmlLinkAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return anchor();
    case QAccessible::Value:
        return anchorTarget();
    default:
        return {};
    }
}

QRect HtmlLinkAccessible::rect() const {
    if (!isValid())
        return {};
    // Bounds is in document pixels and is mapped through the viewport to screen coordinates.
    const QRect box = m_pView->Links().Links()[size_t(m_nIndex)].Bounds();
    const QPoint topLeft = m_pView->DocumentToViewport(box.topLeft());
    // QRect's bottom-right is its last pixel, so the corner one past it is mapped and one is taken
    // off again, which keeps the size right after mapping.
    const QPoint bottomRight = m_pView->DocumentToViewport(box.bottomRight() + QPoint(1, 1));
    return QRect(m_pView->viewport()->mapToGlobal(topLeft),
                 m_pView->viewport()->mapToGlobal(bottomRight) - QPoint(1, 1));
}

QAccessible::State HtmlLinkAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.linked = true;
    // Focused only while the view itself has focus and this is its focused link.
    state.focused = m_pView->hasFocus() && m_pView->FocusedLink() == m_nIndex;
    const QRect shown(m_pView->viewport()->mapToGlobal(QPoint(0, 0)), m_pView->viewport()->size());
    // Offscreen when the link's screen box misses the viewport's screen area, as for a link
    // scrolled out of sight.
    state.offscreen = !shown.intersects(rect());
    state.invisible = !m_pView->isVisible();
    return state;
}

void* HtmlLinkAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::HyperlinkInterface)
        return static_cast<QAccessibleHyperlinkInterface*>(this);
    return nullptr;
}

QStringList HtmlLinkAccessible::actionNames() const {
    return {pressAction(), setFocusAction()};
}

void HtmlLinkAccessible::doAction(const QString& actionName) {
    if (!isValid())
        return;
    if (actionName == setFocusAction() || actionName == pressAction()) {
        // As a key that goes to the view: the reader chose to be there.
        m_pView->setFocus(Qt::ShortcutFocusReason);
        // Both actions move focus to the view first and then to this link; press then activates
        // the link just focused.
        m_pView->FocusLink(m_nIndex);
    }
    if (actionName == pressAction())
        m_pView->ActivateFocusedLink();
}

QStringList HtmlLinkAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction())
        return {QStringLiteral("Return")};
    return {};
}

QString HtmlLinkAccessible::anchor() const {
    if (!isValid())
        return {};
    const HtmlLinks::Link& link = m_pView->Links().Links()[size_t(m_nIndex)];
    // The link's slice of the text map's text, trimmed, with runs of whitespace folded.
    return m_pView->TextMap().Text().mid(link.start, link.end - link.start).simplified();
}

QString HtmlLinkAccessible::anchorTarget() const {
    return isValid() ? m_pView->Links().Links()[size_t(m_nIndex)].href : QString();
}

int HtmlLinkAccessible::startIndex() const {
    // Link offsets are into the text map's text; ToReading converts them to offsets in the reading
    // text.
    return isValid() ? m_pView->ReadingText().ToReading(m_pView->Links().Links()[size_t(m_nIndex)].start) : -1;
}

int HtmlLinkAccessible::endIndex() const {
    return isValid() ? m_pView->ReadingText().ToReading(m_pView->Links().Links()[size_t(m_nIndex)].end) : -1;
}
