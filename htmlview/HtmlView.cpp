/*
 * A scrolling widget that shows a litehtml document through a document container, and adds
 * selection, find, moving between links by keys, and accessibility events. SetHtml resets all
 * state and creates the document. Relayout then renders it at the viewport width divided by the
 * zoom and rebuilds, in this order, the text map, the page colour, the reading text and the links,
 * all from that one layout. Mouse events go through ViewportToDocument to document points and then
 * through the text map to offsets. The selection and caret are offsets into the map's text, so
 * they survive a relayout. Painting draws the document, then the selection over it, then the link
 * mark and the focus frame.
 */
#include "htmlview/HtmlView.h"

#include "htmlview/HtmlMarkColours.h"
#include "htmlview/HtmlViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <utility>

HtmlView::HtmlView(QWidget* parent)
    : QAbstractScrollArea(parent), m_pContainer(std::make_unique<HtmlDocumentContainer>()) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive without a button held, for hover and the cursor shape.
    viewport()->setMouseTracking(true);
    // paintEvent fills its whole rectangle itself before drawing.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The container only records the href; EmitPendingAnchor hands it out once the mouse event is
    // done.
    m_pContainer->SetAnchorHandler([this](const QString& href) { m_strPendingAnchor = href; });
    m_pContainer->SetCursorHandler([this](const QString& cursor) { m_strCursor = cursor; });
    HtmlViewAccessible::Install();
}

// The map goes first, since its runs hold pointers to the document's elements.
HtmlView::~HtmlView() {
    m_textMap.Clear();
    m_pDocument.reset();
}

void HtmlView::SetHtml(const QString& html, const QUrl& baseUrl) {
    // Taken before anything is cleared, so that selectionChanged and the accessibility text update
    // can report what went away.
    const bool hadSelection = HasSelection();
    const QString oldText = m_readingText.Text();
    m_strScrollId.clear();
    m_textMap.Clear();
    m_readingText.Clear();
    m_links.Clear();
    m_nFocusedLink = -1;
    ++m_nDocumentNumber;
    m_pDocument.reset();
    m_nSelStart = m_nSelEnd = m_nAnchor = m_nCaret = 0;
    m_bPressed = m_bDragging = false;
    m_pContainer->Reset(baseUrl);
    m_strHtml = html;
    m_baseUrl = baseUrl;
    // Set before CreateDocument, in document pixels, so the container reports the current size
    // from the start: 800 viewport pixels at zoom 2 gives 400.
    m_pContainer->SetClientSize(QSize(LayoutWidth(), int(viewport()->height() / m_dZoom)));
    m_pDocument = m_pContainer->CreateDocument(html);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_nLaidOutWidth = -1;
    Relayout();
    // The new document starts with no selection, so this is a change only if there was one.
    if (hadSelection)
        emit selectionChanged();
    NotifyNewDocument(oldText);
    emit documentComplete();
}

void HtmlView::SetResourceLoader(HtmlDocumentContainer::ResourceLoader loader) {
    m_pContainer->SetResourceLoader(std::move(loader));
}

int HtmlView::LayoutWidth() const {
    // The viewport's width in document pixels, at least 1: 900 at zoom 1.5 lays out at 600.
    return std::max(1, int(viewport()->width() / m_dZoom));
}

void HtmlView::Relayout() {
    if (!m_pDocument)
        return;
    const int width = LayoutWidth();
    m_pContainer->SetClientSize(QSize(width, int(viewport()->height() / m_dZoom)));
    // The new client size is made known before render lays out again.
    m_pDocument->media_changed();
    m_pDocument->render(width);
    m_pContainer->NewLayout();
    // The reading text and the links are built from the map, so the map comes first.
    m_textMap.Build(m_pDocument->root().get());
    ReadPaper();
    m_readingText.Build(m_textMap);
    // The same links at another width, in other boxes: the marked one stays marked.
    m_links.Build(m_textMap);
    // A marked index beyond the new list of links is dropped.
    if (m_nFocusedLink >= int(m_links.Links().size()))
        m_nFocusedLink = -1;
    m_nLaidOutWidth = width;
    // The text stays the same at another width (unless a media query hides a part): keep the
    // selection, inside the text.
    const int length = int(m_textMap.Text().size());
    // The offsets are clamped to the new text's length.
    m_nSelStart = std::min(m_nSelStart, length);
    m_nSelEnd = std::min(m_nSelEnd, length);
    m_nCaret = std::min(m_nCaret, length);
    // The bar ranges need the size just rendered.
    UpdateScrollBars();
    // The element the page was opened at stays at the top, unless the reader has scrolled since.
    if (!m_strScrollId.isEmpty() && (verticalScrollBar()->value() != m_nScrollIdValue || !ApplyScrollId()))
        m_strScrollId.clear();
    viewport()->update();
    if (m_nTopReserve > 0)
        update(); // the strip takes the new page's colour
}

void HtmlView::ReadPaper() {
    // The page's background is the body's when it has one, else the root's (as CSS paints the canvas).
    m_paper = Qt::white;
    const litehtml::element::ptr root = m_pDocument ? m_pDocument->root() : nullptr;
    if (!root)
        return;
    std::vector<litehtml::element*> boxes;
    // Only direct children of the root named body count, and the root is tried last.
    for (int i = 0; i < int(root->get_children_count()); ++i)
        if (litehtml::element* child = root->get_child(i).get(); child && child->get_tagName() == std::string("body"))
            boxes.push_back(child);
    boxes.push_back(root.get());
    for (litehtml::element* box : boxes) {
        const char* colour = box->get_style_property("background-color", false, nullptr);
        const QColor paper = colour ? QColor(QString::fromUtf8(colour)) : QColor();
        // A colour that doesn't parse, or isn't fully opaque, is passed over, so a transparent
        // body falls through to the root and then to white.
        if (paper.isValid() && paper.alpha() == 255) {
            m_paper = paper;
            return;
        }
    }
}

void HtmlView::UpdateScrollBars() {
    // Ranges are in viewport pixels: a document 2000 tall at zoom 1.5 is 3000, and in a view 600
    // high the maximum is 2400.
    const QSize document = DocumentSize() * m_dZoom;
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, document.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(ScrollStep);
    horizontalScrollBar()->setRange(0, std::max(0, document.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(ScrollStep);
}

QSize HtmlView::DocumentSize() const {
    return m_pDocument ? QSize(m_pDocument->width(), m_pDocument->height()) : QSize();
}

QPoint HtmlView::DocumentToViewport(const QPoint& point) const {
    // Document (100,50) at zoom 2, scrolled to (0,60), lands at (200,40); ViewportToDocument is
    // the inverse.
    return (QPointF(point) * m_dZoom - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value())).toPoint();
}

QPoint HtmlView::ViewportToDocument(const QPointF& point) const {
    return ((point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value())) / m_dZoom).toPoint();
}

void HtmlView::SetZoom(double zoom) {
    // The zoom is kept between 0.25 and 5.
    zoom = std::clamp(zoom, 0.25, 5.0);
    if (qFuzzyCompare(zoom, m_dZoom))
        return;
    QScrollBar* bar = verticalScrollBar();
    // The relative position is kept: 300 of a maximum of 1200 is 0.25, and after a relayout to a
    // maximum of 2400 it becomes 600.
    const double at = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    m_dZoom = zoom;
    Relayout();
    bar->setValue(int(at * bar->maximum()));
}

// The clip is in document pixels. The painter, saved and restored around the whole, is passed to
// litehtml as its drawing handle between BeginPaint and EndPaint, and the selection is painted on
// top.
void HtmlView::Render(QPainter* painter, const QRect& clip) const {
    if (!m_pDocument)
        return;
    painter->save();
    m_pContainer->BeginPaint(painter);
    const litehtml::position area(clip.x(), clip.y(), clip.width(), clip.height());
    m_pDocument->draw(reinterpret_cast<litehtml::uint_ptr>(painter), 0, 0, &area);
    m_pContainer->EndPaint();
    PaintSelection(painter, clip);
    painter->restore();
}

// The whole document at zoom 1, whatever the view's zoom and scroll; an 800×2000 document at a
// ratio of 2 gives 1600×4000 pixels.
QImage HtmlView::RenderImage(qreal devicePixelRatio) const {
    const QSize size = DocumentSize();
    if (size.isEmpty())
        return {};
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    Render(&painter, QRect(QPoint(0, 0), size));
    return image;
}

void HtmlView::PaintSelection(QPainter* painter, const QRect& clip) const {
    if (!HasSelection())
        return;
    const QColor back = HtmlMarkColours::SelectionBackground(palette());
    const QColor fore = HtmlMarkColours::SelectionText(palette());
    const auto& runs = m_textMap.Runs();
    // The loop starts at the first run ending after the selection's start and stops at the first
    // run starting at or after its end.
    for (size_t i = m_textMap.FirstRunEndingAfter(m_nSelStart); i < runs.size() && runs[i].start < m_nSelEnd; ++i) {
        const HtmlTextMap::Run& run = runs[i];
        if (!run.box.intersects(clip))
            continue;
        // RangeBox clamps the offsets, so a partly selected run gets only its own part.
        const QRectF part = m_textMap.RangeBox(run, m_nSelStart - run.start, m_nSelEnd - run.start);
        painter->fillRect(part, back);
        if (run.font && !run.element->is_white_space()) {
            painter->save();
            // The text is drawn again in the selection colour, clipped to the part, so only
            // selected glyphs change colour; a white-space run gets only the background.
            painter->setClipRect(part, Qt::IntersectClip);
            HtmlDocumentContainer::DrawPlainText(painter, m_textMap.DrawnText(run), *run.font, fore, run.box.topLeft());
            painter->restore();
        }
    }
}

void HtmlView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        // Documents are written for a white page, whatever the desktop's colours.
        painter.fillRect(event->rect(), Qt::white);
        if (m_pDocument) {
            // With the translation first, document point p lands at p × zoom − scroll.
            painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
            painter.scale(m_dZoom, m_dZoom);
            // The dirty rectangle is mapped back into document pixels for litehtml.
            const QRect clip = painter.worldTransform().inverted().mapRect(QRectF(event->rect())).toAlignedRect();
            Render(&painter, clip);
            PaintLinkFocus(&painter);
            // The focus frame is drawn in plain viewport pixels.
            painter.resetTransform();
        }
        PaintFocusFrame(&painter);
    }
    // The inner scope has ended the painter before the signal goes out.
    emit painted();
}

QColor HtmlView::FocusMarkColour() const {
    return HtmlMarkColours::FocusMark(palette(), m_paper);
}

bool HtmlView::ShowsFocusFrame() const {
    // A marked link shows where the keys are instead.
    return hasFocus() && m_bFocusVisible && m_nFocusedLink < 0;
}

void HtmlView::PaintFocusFrame(QPainter* painter) const {
    if (!ShowsFocusFrame())
        return;
    painter->save();
    QPen pen(FocusMarkColour(), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The rectangle is inset by one pixel, so the 2-pixel pen lies wholly inside the viewport.
    painter->drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    painter->restore();
}

void HtmlView::PaintLinkFocus(QPainter* painter) const {
    // The mark shows where Enter goes, so only while the keys come here.
    if (m_nFocusedLink < 0 || !hasFocus())
        return;
    painter->save();
    QPen pen(FocusMarkColour(), 2);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing);
    for (const QRect& box : m_links.Links()[size_t(m_nFocusedLink)].boxes)
        painter->drawRoundedRect(QRectF(box).adjusted(-2, -1, 2, 1), 2, 2);
    painter->restore();
}

bool HtmlView::FocusNextLink(bool forward) {
    const int count = int(m_links.Links().size());
    if (count == 0)
        return false;
    // Forward from none goes to the first link, and back from none to the last. Past either end
    // gives -1 and a false result: with 3 links and the last one marked, forward gives 3 and then
    // -1.
    int next = forward ? m_nFocusedLink + 1 : (m_nFocusedLink < 0 ? count - 1 : m_nFocusedLink - 1);
    if (next >= count || next < 0)
        next = -1;
    FocusLink(next);
    return next >= 0;
}

bool HtmlView::FocusLink(int index) {
    // An index past the end changes nothing; any index below -1 counts as -1.
    if (index >= int(m_links.Links().size()))
        return false;
    m_nFocusedLink = std::max(-1, index);
    if (m_nFocusedLink >= 0)
        ScrollToBox(m_links.Links()[size_t(m_nFocusedLink)].Bounds());
    viewport()->update();
    NotifyLinkFocus();
    return true;
}

bool HtmlView::ActivateFocusedLink() {
    if (m_nFocusedLink < 0)
        return false;
    // A copy: the receiver may well replace the document, and the links with it.
    const QString href = m_links.Links()[size_t(m_nFocusedLink)].href;
    emit linkActivated(href);
    return true;
}

void HtmlView::ScrollToBox(const QRect& documentBox) {
    // The box in viewport pixels. A box that is not wholly in view is scrolled to a third of the
    // way down or across: at height 600, a box at 900 scrolls by 900 − 200.
    const QRect box(DocumentToViewport(documentBox.topLeft()), documentBox.size() * m_dZoom);
    if (viewport()->rect().contains(box))
        return;
    if (box.top() < 0 || box.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + box.top() - viewport()->height() / 3);
    if (box.left() < 0 || box.right() > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + box.left() - viewport()->width() / 3);
}

void HtmlView::resizeEvent(QResizeEvent*) {
    // Only a change of layout width needs a new layout; any other resize only changes the bar
    // ranges.
    if (m_pDocument && LayoutWidth() != m_nLaidOutWidth)
        Relayout();
    else
        UpdateScrollBars();
}

void HtmlView::scrollContentsBy(int, int) {
    // Painting reads the scroll values directly, so a repaint is all a scroll needs.
    viewport()->update();
}

QString HtmlView::SelectedText() const {
    if (!HasSelection())
        return {};
    // Compiled once. Spaces before a line feed go, so "a  \nb" copies as "a\nb", and no-break
    // spaces copy as plain spaces.
    static const QRegularExpression spacesBeforeBreak(QStringLiteral(" +\n"));
    QString text = m_textMap.Text().mid(m_nSelStart, m_nSelEnd - m_nSelStart);
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.replace(spacesBeforeBreak, QStringLiteral("\n"));
}

void HtmlView::SetSelection(int start, int end, int caret) {
    // Both ends are clamped, and the end is kept at or after the start. A negative caret means the
    // end: with a length of 10, (8,3) gives an empty selection at 8.
    const int length = int(m_textMap.Text().size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    caret = std::clamp(caret < 0 ? end : caret, 0, length);
    const bool changed = start != m_nSelStart || end != m_nSelEnd;
    if (!changed && caret == m_nCaret)
        return;
    m_nSelStart = start;
    m_nSelEnd = end;
    m_nCaret = caret;
    // Only a change of range repaints and emits, but a moved caret is still told to accessibility.
    if (changed) {
        viewport()->update();
        emit selectionChanged();
    }
    NotifyCaret();
}

void HtmlView::Select(int start, int end) {
    SetSelection(start, end);
}

void HtmlView::SetCaret(int offset) {
    // An empty selection with the caret at the offset.
    SetSelection(0, 0, std::max(0, offset));
}

void HtmlView::SelectAll() {
    SetSelection(0, int(m_textMap.Text().size()));
    OfferSelection();
}

void HtmlView::ClearSelection() {
    // The caret stays where it was.
    SetSelection(0, 0, m_nCaret);
}

void HtmlView::Copy() const {
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void HtmlView::OfferSelection() const {
    // X11's primary selection: what middle-click pastes.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

bool HtmlView::FindText(const QString& text, bool backwards) {
    // The search ignores case and wraps around.
    const QString& all = m_textMap.Text();
    if (text.isEmpty() || all.isEmpty())
        return false;
    qsizetype at = -1;
    if (backwards) {
        // Backwards it takes the last match that starts before the selection, and failing that the
        // last one in the text. At offset 0 it goes straight to the end.
        if (m_nSelStart > 0)
            at = all.lastIndexOf(text, m_nSelStart - 1, Qt::CaseInsensitive);
        if (at < 0)
            at = all.lastIndexOf(text, -1, Qt::CaseInsensitive);
    } else {
        // Forwards it starts at the selection's end, or at 0 without one, and tries again from 0
        // on failure.
        at = all.indexOf(text, HasSelection() ? m_nSelEnd : 0, Qt::CaseInsensitive);
        if (at < 0)
            at = all.indexOf(text, 0, Qt::CaseInsensitive);
    }
    if (at < 0)
        return false;
    SetSelection(int(at), int(at + text.size()));
    ScrollToOffset(int(at));
    return true;
}

void HtmlView::ScrollToOffset(int offset) {
    const auto& runs = m_textMap.Runs();
    // The first run ending after the offset holds it.
    const size_t index = m_textMap.FirstRunEndingAfter(offset);
    if (index >= runs.size())
        return;
    const QRect box(DocumentToViewport(runs[index].box.topLeft()), runs[index].box.size() * m_dZoom);
    // A run out of view is brought to a third of the way down; sideways the view moves only when
    // the run is off that way.
    if (!viewport()->rect().contains(box)) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + box.top() - viewport()->height() / 3);
        if (box.left() < 0 || box.right() > viewport()->width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + box.left() - viewport()->width() / 3);
    }
}

bool HtmlView::ScrollToId(const QString& id) {
    // Remembered so that Relayout can keep the element at the top; cleared again on failure.
    m_strScrollId = id;
    if (id.isEmpty() || !ApplyScrollId()) {
        m_strScrollId.clear();
        return false;
    }
    return true;
}

bool HtmlView::ApplyScrollId() {
    if (!m_pDocument || !m_pDocument->root())
        return false;
    // Only a plain name (letters, digits, "-", "_") goes into the selector.
    const bool plain = std::all_of(m_strScrollId.begin(), m_strScrollId.end(), [](QChar c) {
        // Any other character would change the meaning of the selector.
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'));
    });
    if (!plain)
        return false;
    const litehtml::element::ptr element = m_pDocument->root()->select_one("#" + m_strScrollId.toStdString());
    if (!element)
        return false;
    const litehtml::position place = element->get_placement();
    // A little of the page above it shows, so that the element's own edge is seen.
    verticalScrollBar()->setValue(int(place.y * m_dZoom) - ScrollIdGap);
    // The value the bar actually took, clamped to its range, so Relayout can tell a later scroll
    // by the reader.
    m_nScrollIdValue = verticalScrollBar()->value();
    return true;
}

void HtmlView::SetTopReserve(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels == m_nTopReserve)
        return;
    m_nTopReserve = pixels;
    // The margin opens a strip above the viewport, and update() repaints the whole widget so the
    // strip gets painted.
    setViewportMargins(0, pixels, 0, 0);
    update();
}

bool HtmlView::event(QEvent* event) {
    // The strip above the page is the view's own: the page's colour, so the page seems to go on.
    if (event->type() == QEvent::Paint && m_nTopReserve > 0) {
        // The strip is painted before the base class handles the same paint event.
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.fillRect(QRect(inside.left(), inside.top(), inside.width(), m_nTopReserve), m_paper);
    }
    return QAbstractScrollArea::event(event);
}

void HtmlView::keyPressEvent(QKeyEvent* event) {
    // A marked link is followed when Enter is let go.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_nFocusedLink >= 0) {
        // The press is only accepted; keyReleaseEvent follows the link.
        event->accept();
        return;
    }
    // Copy and select-all come before the scrolling keys.
    if (event == QKeySequence::Copy) {
        Copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    QScrollBar* vertical = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Space:
        vertical->triggerAction((event->modifiers() & Qt::ShiftModifier) ? QAbstractSlider::SliderPageStepSub
                                                                         : QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        vertical->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        // Keys not handled here go on to the base class, and only the keys handled here are
        // accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void HtmlView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat releases are ignored, so a held Enter follows the link once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        ActivateFocusedLink()) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool HtmlView::focusNextPrevChild(bool next) {
    // Tab goes from link to link, and on out of the view after the last one.
    if (FocusNextLink(next))
        return true;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void HtmlView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // A click into the page is a reader's, who sees where they clicked; the keys need a mark.
    m_bFocusVisible = event->reason() != Qt::MouseFocusReason;
    viewport()->update();
}

void HtmlView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // The frame and the link mark depend on hasFocus, so they go with the focus.
    viewport()->update();
}

void HtmlView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Any press hides the keys' focus frame.
    if (std::exchange(m_bFocusVisible, false))
        viewport()->update();
    if (event->button() != Qt::LeftButton || !m_pDocument)
        return;
    const QPoint at = ViewportToDocument(event->position());
    const QPoint pos = event->position().toPoint();
    // A press soon after a double click, and near it, is the third click: it selects the whole
    // block.
    if (m_doubleClickTime.isValid() && m_doubleClickTime.elapsed() < QApplication::doubleClickInterval() &&
        (pos - m_doubleClickPos).manhattanLength() < QApplication::startDragDistance()) {
        m_doubleClickTime.invalidate();
        SetSelection(m_textMap.BlockAt(m_textMap.OffsetAt(at)));
        OfferSelection();
        return;
    }
    m_bPressed = true;
    m_bDragging = false;
    m_pressPos = pos;
    // The anchor is the fixed end of a drag selection.
    m_nAnchor = m_textMap.OffsetAt(at);
    SetCaret(m_nAnchor);
    litehtml::position::vector redraw;
    // litehtml gets both the document point and the viewport point.
    if (m_pDocument->on_lbutton_down(at.x(), at.y(), pos.x(), pos.y(), redraw))
        viewport()->update();
}

void HtmlView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pDocument)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_bPressed && (event->buttons() & Qt::LeftButton)) {
        // A drag starts only once the mouse has moved the platform's drag distance from the press.
        if (!m_bDragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_bDragging = true;
        if (m_bDragging) {
            // Dragging past the edge scrolls the document along.
            if (pos.y() < 0 || pos.y() > viewport()->height()) {
                // The bar moves by how far the pointer is past the edge: y −15 scrolls up 15, and
                // 20 below the bottom scrolls down 20.
                const int beyond = pos.y() < 0 ? pos.y() : pos.y() - viewport()->height();
                verticalScrollBar()->setValue(verticalScrollBar()->value() + beyond);
            }
            const int focus = m_textMap.OffsetAt(ViewportToDocument(event->position()));
            // The selection spans from the anchor to the pointer, and the caret follows the moving
            // end.
            SetSelection(std::min(m_nAnchor, focus), std::max(m_nAnchor, focus), focus);
        }
    }
    const QPoint at = ViewportToDocument(event->position());
    litehtml::position::vector redraw;
    // Hover is passed on whether or not a button is held.
    if (m_pDocument->on_mouse_over(at.x(), at.y(), pos.x(), pos.y(), redraw))
        viewport()->update();
    UpdateCursor(at);
}

void HtmlView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !m_bPressed || !m_pDocument)
        return;
    m_bPressed = false;
    const QPoint at = ViewportToDocument(event->position());
    const QPoint pos = event->position().toPoint();
    litehtml::position::vector redraw;
    if (m_bDragging) {
        // A drag selects; it clicks nothing, not even a link it ends on.
        m_bDragging = false;
        // For a drag, on_lbutton_up is never called; instead the leave and over calls bring
        // litehtml's hover state to the point of release.
        m_pDocument->on_mouse_leave(redraw);
        m_pDocument->on_mouse_over(at.x(), at.y(), pos.x(), pos.y(), redraw);
        viewport()->update();
        OfferSelection();
        return;
    }
    if (m_pDocument->on_lbutton_up(at.x(), at.y(), pos.x(), pos.y(), redraw))
        viewport()->update();
    // The href is given out only after litehtml has returned.
    EmitPendingAnchor();
}

void HtmlView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pDocument)
        return;
    // Cleared so that a move after the double click doesn't drag.
    m_bPressed = false;
    // The time and the position let mousePressEvent recognise a third click.
    m_doubleClickTime.start();
    m_doubleClickPos = event->position().toPoint();
    SetSelection(m_textMap.WordAt(m_textMap.OffsetAt(ViewportToDocument(event->position()))));
    OfferSelection();
}

void HtmlView::EmitPendingAnchor() {
    // Given out only now: the receiver may well replace the document, which litehtml was in.
    if (m_strPendingAnchor.isEmpty())
        return;
    // Cleared before the signal, so a receiver that loads a new document finds nothing pending.
    const QString href = std::exchange(m_strPendingAnchor, QString());
    emit anchorClicked(href);
}

void HtmlView::contextMenuEvent(QContextMenuEvent* event) {
    // The view has no menu of its own.
    event->accept();
}

bool HtmlView::viewportEvent(QEvent* event) {
    // On leaving, hover is dropped and the cursor goes back to the default.
    if (event->type() == QEvent::Leave && m_pDocument) {
        litehtml::position::vector redraw;
        if (m_pDocument->on_mouse_leave(redraw))
            viewport()->update();
        m_strCursor.clear();
        viewport()->unsetCursor();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString HtmlView::AttributeAt(const QPoint& documentPoint, const char* name) const {
    if (!m_pDocument)
        return {};
    litehtml::element::ptr element = m_pDocument->root()->get_element_by_point(documentPoint.x(), documentPoint.y(),
                                                                               documentPoint.x(), documentPoint.y());
    // Looks from the element at the point up through its ancestors, and the first one with the
    // attribute wins: on text inside a link, that is the link's href.
    for (; element; element = element->parent()) {
        if (const litehtml::tchar_t* value = element->get_attr(name))
            return QString::fromUtf8(value);
    }
    return {};
}

void HtmlView::UpdateCursor(const QPoint& documentPoint) {
    // The CSS cursor decides first: pointer gives the hand, and text, or any drag, gives the
    // I-beam. With auto or none, the I-beam shows only over a run that isn't white space, and
    // every other name gives the arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_strCursor == QLatin1String("pointer")) {
        shape = Qt::PointingHandCursor;
    } else if (m_bDragging || m_strCursor == QLatin1String("text")) {
        shape = Qt::IBeamCursor;
    } else if (m_strCursor.isEmpty() || m_strCursor == QLatin1String("auto")) {
        const int run = m_textMap.RunAt(documentPoint);
        if (run >= 0 && !m_textMap.Runs()[size_t(run)].element->is_white_space())
            shape = Qt::IBeamCursor;
    }
    viewport()->setCursor(shape);
}

void HtmlView::NotifyCaret() const {
    // Qt passes the events on only while a reader listens.
    const int caret = m_readingText.ToReading(m_nCaret);
    if (HasSelection()) {
        QAccessibleTextSelectionEvent selection(const_cast<HtmlView*>(this), m_readingText.ToReading(m_nSelStart),
                                                m_readingText.ToReading(m_nSelEnd));
        selection.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selection);
    } else {
        // A selection that went away is a change of the selection as well.
        QAccessibleTextSelectionEvent selection(const_cast<HtmlView*>(this), caret, caret);
        selection.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent cursor(const_cast<HtmlView*>(this), caret);
    QAccessible::updateAccessibility(&cursor);
}

void HtmlView::NotifyNewDocument(const QString& oldText) const {
    // As a browser does for a new page: the text is replaced, and a reader in the view is told
    // that the document it is in has changed, so that it reads the new one.
    QAccessibleTextUpdateEvent text(const_cast<HtmlView*>(this), 0, oldText, m_readingText.Text());
    QAccessible::updateAccessibility(&text);
    QAccessibleEvent reorder(const_cast<HtmlView*>(this), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    if (hasFocus()) {
        QAccessibleEvent focus(const_cast<HtmlView*>(this), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void HtmlView::NotifyLinkFocus() const {
    if (!hasFocus())
        return;
    // The link the keys marked has the focus, as far as a reader is concerned; none marked, the
    // document has it.
    QAccessibleEvent focus(const_cast<HtmlView*>(this), QAccessible::Focus);
    if (m_nFocusedLink >= 0)
        focus.setChild(m_nFocusedLink);
    QAccessible::updateAccessibility(&focus);
}
