#pragma once

#include "htmlview/HtmlDocumentContainer.h"
#include "htmlview/HtmlLinks.h"
#include "htmlview/HtmlReadingText.h"
#include "htmlview/HtmlTextMap.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>

// Shows one HTML document, laid out by litehtml to the width of the view and drawn with
// QPainter. The reader selects text with the mouse (drag, a double click for a word, a triple
// click for a paragraph), copies it, and scrolls by wheel and keys. A click on an <a href> is
// handed to the owner through anchorClicked(); nothing is ever opened or fetched by the view:
// resources other than "data:" addresses come only from the owner's loader. The keyboard
// reaches every link too: Tab and Shift+Tab move a visible focus mark from link to link (an
// element with an href, an <a> or an entry's cross-reference alike), and Enter hands the
// marked link to the owner through linkActivated(). Screen readers read the document through
// HtmlViewAccessible: its text, its caret and selection, and its links.
class HtmlView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    // A new document: parsed, laid out to the view's width, then documentComplete(). Relative
    // addresses in it resolve against `baseUrl`.
    void SetHtml(const QString& html, const QUrl& baseUrl = QUrl());
    // Where pictures and stylesheets come from (a "data:" address needs none). Without a loader
    // nothing is fetched; the loader decides what it gives out.
    void SetResourceLoader(HtmlDocumentContainer::ResourceLoader loader);
    // The document as it was given, its address and the loader: what another layout of the same
    // page (for print) needs.
    const QString& Html() const { return m_strHtml; }
    const QUrl& BaseUrl() const { return m_baseUrl; }
    const HtmlDocumentContainer::ResourceLoader& ResourceLoader() const { return m_pContainer->Loader(); }

    bool HasSelection() const { return m_nSelEnd > m_nSelStart; }
    // The selection as offsets into TextMap().Text(), [start, end).
    int SelectionStart() const { return m_nSelStart; }
    int SelectionEnd() const { return m_nSelEnd; }
    QString SelectedText() const;
    // Selects [start, end) of TextMap().Text(), the caret at `end`.
    void Select(int start, int end);
    void SelectAll();
    void ClearSelection();
    // Where the reader last put the caret (a click, the moving end of a selection), as an offset
    // into TextMap().Text(); setting it clears the selection.
    int Caret() const { return m_nCaret; }
    void SetCaret(int offset);
    // Puts the selected text on the clipboard as plain text; nothing when nothing is selected.
    void Copy() const;
    // Selects the next (or previous) place where `text` stands, ignoring case and going round
    // the end, and scrolls it into view. False when the document does not hold it.
    bool FindText(const QString& text, bool backwards = false);

    // Scales the whole document; it is laid out again to the width the zoom leaves.
    void SetZoom(double zoom);
    double Zoom() const { return m_dZoom; }

    // The laid-out document in CSS pixels (before zoom); empty without a document.
    QSize DocumentSize() const;
    // Draws the part `clip` of the document (in document pixels) with the document's top left
    // at the painter's origin, the selection included. For printing and for pictures.
    void Render(QPainter* painter, const QRect& clip) const;
    // The whole document on white, at the given device pixel ratio.
    QImage RenderImage(qreal devicePixelRatio = 1.0) const;

    const HtmlTextMap& TextMap() const { return m_textMap; }
    // Scrolls the text at `offset` (into TextMap().Text()) into view, if it is not in view.
    void ScrollToOffset(int offset);
    // Scrolls so that the element with the id `id` stands at the top of the view, and keeps it
    // there while the page is laid out again (a scroll bar that comes, a new width) until the
    // reader scrolls or a new page comes. False when the page has no such element.
    bool ScrollToId(const QString& id);
    // Keeps a strip of `pixels` free above the page, painted in the page's colour, where the
    // owner may place a bar of its own that then covers no text; 0 gives the page the whole view.
    void SetTopReserve(int pixels);
    int TopReserve() const { return m_nTopReserve; }
    // The text as a screen reader reads it: the text map's with the list markers.
    const HtmlReadingText& ReadingText() const { return m_readingText; }
    // Counts the documents shown: what was said of an earlier one does not hold for this one.
    quint64 DocumentNumber() const { return m_nDocumentNumber; }
    // Where a point of the document lies in the viewport, with scrolling and zoom, and back.
    QPoint DocumentToViewport(const QPoint& point) const;
    QPoint ViewportToDocumentPoint(const QPoint& point) const { return ViewportToDocument(QPointF(point)); }
    // The attribute `name` of the element drawn at `documentPoint`, or of the nearest element
    // around it that has one; empty when none has.
    QString AttributeAt(const QPoint& documentPoint, const char* name) const;

    // The links of the document, in reading order, and the one the keyboard marks (-1: none).
    const HtmlLinks& Links() const { return m_links; }
    int FocusedLink() const { return m_nFocusedLink; }
    // Marks the next (or previous) link and scrolls it into view. Past the last link (or before
    // the first) no link stays marked and the answer is false: the focus may leave the view.
    bool FocusNextLink(bool forward = true);
    // Hands the marked link to the owner (linkActivated); false when no link is marked.
    bool ActivateFocusedLink();
    // Marks the link `index` (-1: none) and scrolls it into view; false when there is none such.
    bool FocusLink(int index);

    // The colour of the document's page: the background of <body> or else <html>; white
    // without either.
    QColor Paper() const { return m_paper; }
    // What marks the keyboard's focus: a frame inside the view's edge while the view has it from
    // the keys (F6, Tab), or a ring around the marked link; drawn in this colour.
    QColor FocusMarkColour() const;
    bool ShowsFocusFrame() const;

signals:
    void documentComplete();
    void anchorClicked(const QString& href);
    // Enter on the link the keyboard marked; `href` as the document wrote it.
    void linkActivated(const QString& href);
    void selectionChanged();
    // The view has drawn (part of) the document; for measuring the time to a drawn page.
    void painted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static constexpr int ScrollStep = 40;
    static constexpr int ScrollIdGap = 6;

    void Relayout();
    void UpdateScrollBars();
    int LayoutWidth() const;
    QPoint ViewportToDocument(const QPointF& point) const;
    // The caret goes to `caret`, or to `end` when it is -1.
    void SetSelection(int start, int end, int caret = -1);
    void SetSelection(std::pair<int, int> range) { SetSelection(range.first, range.second); }
    void OfferSelection() const;
    void PaintSelection(QPainter* painter, const QRect& clip) const;
    void PaintLinkFocus(QPainter* painter) const;
    void PaintFocusFrame(QPainter* painter) const;
    void ReadPaper();
    void ScrollToBox(const QRect& documentBox);
    // Scrolls to the element ScrollToId named; false when the page has none.
    bool ApplyScrollId();
    void UpdateCursor(const QPoint& documentPoint);
    void EmitPendingAnchor();
    void NotifyCaret() const;
    void NotifyNewDocument(const QString& oldText) const;
    void NotifyLinkFocus() const;

    // The container outlives the document, which calls it to the end.
    std::unique_ptr<HtmlDocumentContainer> m_pContainer;
    std::shared_ptr<litehtml::document> m_pDocument;
    QString m_strHtml;
    QUrl m_baseUrl;
    HtmlTextMap m_textMap;
    HtmlReadingText m_readingText;
    HtmlLinks m_links;
    int m_nFocusedLink = -1;
    quint64 m_nDocumentNumber = 0;
    double m_dZoom = 1.0;
    int m_nLaidOutWidth = -1;
    QColor m_paper = Qt::white;
    bool m_bFocusVisible = false; // the focus came from the keys, not from a click
    QString m_strScrollId;        // the element kept at the top while the page is laid out again
    int m_nScrollIdValue = -1;    // where that put the scroll bar; another value: the reader scrolled
    int m_nTopReserve = 0;

    int m_nSelStart = 0; // the selection, as offsets into the text map's text
    int m_nSelEnd = 0;
    int m_nAnchor = 0; // where the dragged selection began
    int m_nCaret = 0;
    bool m_bPressed = false;
    bool m_bDragging = false;
    QPoint m_pressPos;
    QElapsedTimer m_doubleClickTime; // a press soon after a double click is a triple click
    QPoint m_doubleClickPos;
    QString m_strCursor;        // what the document asked for under the mouse
    QString m_strPendingAnchor; // clicked while litehtml was busy; given out once it returns
};
