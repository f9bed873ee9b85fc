/*
 * Exposes an HtmlView to screen readers as a read-only Document that also implements Qt's text
 * interface; a factory installed once builds it for any object whose class chain includes
 * HtmlView. Screen readers use offsets into the view's reading text, while the view's selection,
 * caret and scrolling use offsets into its text map, so each text call converts with ToReading or
 * ToMap. Only lines come from the reading text's LineAt; other text boundaries use Qt's default.
 * The document's links become child interfaces, made lazily and registered with Qt. Their ids are
 * cached per DocumentNumber, so a new page drops the old ones before any child is looked up.
 */
#include "htmlview/HtmlViewAccessible.h"

#include "htmlview/HtmlLinkAccessible.h"
#include "htmlview/HtmlView.h"

#include <algorithm>
#include <mutex>

namespace {

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    // Qt calls the factory once for each class name up the object's meta-object chain, so a class
    // derived from HtmlView also matches here; the isWidgetType test comes before the cast.
    if (className == QLatin1String("HtmlView") && object && object->isWidgetType())
        return new HtmlViewAccessible(static_cast<HtmlView*>(object));
    return nullptr;
}

} // namespace

// The Document role together with the text interface is what lets a reader treat the view as a
// page of text rather than a plain widget.
HtmlViewAccessible::HtmlViewAccessible(HtmlView* view) : QAccessibleWidget(view, QAccessible::Document) {}

// An id of 0 marks a slot whose link interface was never made; every nonzero id was registered by
// child() and is removed from Qt's registry here.
HtmlViewAccessible::~HtmlViewAccessible() {
    for (QAccessible::Id id : std::as_const(m_linkIds)) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

// call_once keeps the factory from being added again, however many views call Install.
void HtmlViewAccessible::Install() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(MakeInterface); });
}

HtmlView* HtmlViewAccessible::View() const {
    return static_cast<HtmlView*>(widget());
}

void* HtmlViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State HtmlViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

// This runs first in childCount and child. When the view's DocumentNumber has moved on (for
// example from 3 to 4 after SetHtml), every interface made for the old links is deleted and the
// cache emptied, so an index never returns a link that belonged to an earlier page.
void HtmlViewAccessible::ForgetOldLinks() const {
    if (m_nLinksDocument == View()->DocumentNumber())
        return;
    for (QAccessible::Id id : std::as_const(m_linkIds)) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_linkIds.clear();
    m_nLinksDocument = View()->DocumentNumber();
}

int HtmlViewAccessible::childCount() const {
    ForgetOldLinks();
    return int(View()->Links().Links().size());
}

QAccessibleInterface* HtmlViewAccessible::child(int index) const {
    ForgetOldLinks();
    if (index < 0 || index >= childCount())
        return nullptr;
    // The cache grows only when asked for an index beyond its end; it is filled with 0 up to the
    // current link count, and each slot stays 0 until it is first requested.
    if (m_linkIds.size() <= index)
        m_linkIds.resize(childCount(), 0);
    QAccessible::Id& id = m_linkIds[index];
    // Registering hands the interface to Qt's registry; the cached id is the only way back to it
    // and the key that the destructor and ForgetOldLinks use to delete it.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new HtmlLinkAccessible(View(), index));
    return QAccessible::accessibleInterface(id);
}

int HtmlViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* link = dynamic_cast<const HtmlLinkAccessible*>(child);
    // The interface must be a link of this view and still valid; anything else gets -1, as Qt
    // expects for a child that is not there.
    if (!link || !link->isValid() || link->parent() != this)
        return -1;
    return link->Index();
}

// x and y are screen coordinates, as are the links' rects; the first link in reading order that
// contains the point wins. Each link is made on the way, if it was not made before.
QAccessibleInterface* HtmlViewAccessible::childAt(int x, int y) const {
    for (int i = 0, count = childCount(); i < count; ++i) {
        QAccessibleInterface* link = child(i);
        if (link && link->rect().contains(x, y))
            return link;
    }
    return nullptr;
}

QAccessibleInterface* HtmlViewAccessible::focusChild() const {
    // A marked link counts as the focused child only while the view itself holds the focus.
    if (View()->hasFocus() && View()->FocusedLink() >= 0)
        return child(View()->FocusedLink());
    return nullptr;
}

void HtmlViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The view holds at most one selection, so any index but 0 reports the empty range 0..0.
    if (selectionIndex != 0 || !View()->HasSelection())
        return;
    *startOffset = View()->ReadingText().ToReading(View()->SelectionStart());
    *endOffset = View()->ReadingText().ToReading(View()->SelectionEnd());
}

int HtmlViewAccessible::selectionCount() const {
    return View()->HasSelection() ? 1 : 0;
}

void HtmlViewAccessible::addSelection(int startOffset, int endOffset) {
    // The view holds one selection: a new one takes its place.
    setSelection(0, startOffset, endOffset);
}

void HtmlViewAccessible::removeSelection(int selectionIndex) {
    // Only index 0 exists, so other indices are ignored.
    if (selectionIndex == 0)
        View()->ClearSelection();
}

void HtmlViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const HtmlReadingText& reading = View()->ReadingText();
    // Ordering the ends lets a reader pass them either way round: setSelection(0, 9, 4) selects
    // reading offsets 4 to 9, each converted to a text-map offset before it reaches the view.
    View()->Select(reading.ToMap(std::min(startOffset, endOffset)), reading.ToMap(std::max(startOffset, endOffset)));
}

int HtmlViewAccessible::cursorPosition() const {
    return View()->ReadingText().ToReading(View()->Caret());
}

void HtmlViewAccessible::setCursorPosition(int position) {
    // Converted to a text-map offset; the view's SetCaret also clears any selection.
    View()->SetCaret(View()->ReadingText().ToMap(position));
}

QString HtmlViewAccessible::text(int startOffset, int endOffset) const {
    const QString& all = View()->ReadingText().Text();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    // An end of -1 means the end of the text. With 10 characters, text(3, -1) gives the 7
    // characters from 3, and text(8, 20) is clamped to 8..10.
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int HtmlViewAccessible::characterCount() const {
    return int(View()->ReadingText().Text().size());
}

// Characters, words, sentences and paragraphs (a block's text ends with its line feed) come from
// the text; only lines are the layout's, where it wrapped a block.
QString HtmlViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
    // Non-line boundaries go to Qt's base implementation, which works on text() and
    // characterCount() and so on the same reading text.
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    // An offset equal to characterCount is accepted: it is the position after the last character,
    // which has a line of its own.
    if (offset < 0 || offset > characterCount())
        return {};
    const auto [start, end] = View()->ReadingText().LineAt(offset);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString HtmlViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount())
        return {};
    const int lineStart = View()->ReadingText().LineAt(offset).first;
    // The first line has no line before it, so both offsets stay -1.
    if (lineStart == 0)
        return {};
    // lineStart - 1 is the last character of the previous line, so LineAt gives back that whole
    // line.
    const auto [start, end] = View()->ReadingText().LineAt(lineStart - 1);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString HtmlViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount())
        return {};
    const int lineEnd = View()->ReadingText().LineAt(offset).second;
    // lineEnd is where the next line starts; when it reaches the end of the text there is no next
    // line.
    if (lineEnd >= characterCount())
        return {};
    const auto [start, end] = View()->ReadingText().LineAt(lineEnd);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QRect HtmlViewAccessible::characterRect(int offset) const {
    const HtmlView* view = View();
    const HtmlTextMap& map = view->TextMap();
    const auto& runs = map.Runs();
    // The bounds are those of the reading text; the run list is checked because an empty layout
    // has no box to give.
    if (runs.empty() || offset < 0 || offset >= characterCount())
        return {};
    const int at = view->ReadingText().ToMap(offset);
    const size_t index = map.FirstRunEndingAfter(at);
    QRectF box;
    // The run found contains `at` only when it starts at or before it; otherwise `at` lies in a
    // gap between runs.
    if (index < runs.size() && runs[index].start <= at) {
        box = map.RangeBox(runs[index], at - runs[index].start, at - runs[index].start + 1);
    } else {
        // A line feed, or a space the layout left out where it wrapped: no box of its own, so a
        // narrow one where the text before it ends.
        const HtmlTextMap::Run& before = runs[index > 0 ? index - 1 : 0];
        const QRectF whole(before.box);
        box = QRectF(whole.right(), whole.top(), 1, whole.height());
    }
    // Both corners go from the document to the viewport (scroll and zoom), then to the screen;
    // normalized keeps the rect valid.
    const QPoint topLeft = view->DocumentToViewport(box.topLeft().toPoint());
    const QPoint bottomRight = view->DocumentToViewport(box.bottomRight().toPoint());
    const QWidget* viewport = view->viewport();
    return QRect(viewport->mapToGlobal(topLeft), viewport->mapToGlobal(bottomRight)).normalized();
}

int HtmlViewAccessible::offsetAtPoint(const QPoint& point) const {
    const HtmlView* view = View();
    const QPoint local = view->viewport()->mapFromGlobal(point);
    // A point outside the viewport, or a view without laid-out text, has no character: -1.
    if (!view->viewport()->rect().contains(local) || view->TextMap().Runs().empty())
        return -1;
    // OffsetAt gives a text-map offset, which must go back to the reading text before a reader
    // sees it.
    return view->ReadingText().ToReading(view->TextMap().OffsetAt(view->ViewportToDocumentPoint(local)));
}

void HtmlViewAccessible::scrollToSubstring(int startIndex, int) {
    // Only the start is used: scrolling it into view is all the view offers.
    View()->ScrollToOffset(View()->ReadingText().ToMap(startIndex));
}

QString HtmlViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // No text attributes are told; the whole text is one range.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
