#pragma once

#include "htmlview/HtmlDocumentContainer.h"
#include "htmlview/HtmlTextMap.h"

#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// A page laid out again for paper: its "@media print" rules apply and its screen-only rules do
// not, it is as wide as the paper, whatever the window's width and zoom, and it is drawn page by
// page, each page ending between two lines of text rather than through one.
class HtmlPrinter {
public:
    HtmlPrinter(const QString& html, const QUrl& baseUrl, HtmlDocumentContainer::ResourceLoader loader);
    ~HtmlPrinter();
    HtmlPrinter(const HtmlPrinter&) = delete;
    HtmlPrinter& operator=(const HtmlPrinter&) = delete;

    // A line at the top of every page, ruled off from the document: `left` at its left end and
    // `right` at its right end. No line while both are empty.
    void SetPageHeader(const QString& left, const QString& right);
    // The height the header takes from every page, in CSS pixels; 0 without one.
    int HeaderHeight() const;

    // Lays the document out for paper `width` CSS pixels wide and `pageHeight` tall.
    void Layout(int width, int pageHeight);
    QSize DocumentSize() const;
    const HtmlTextMap& TextMap() const { return m_textMap; }
    // The pages as [top, bottom) in document pixels, at most `pageHeight` each.
    std::vector<std::pair<int, int>> Pages(int pageHeight) const;
    // Draws the document's part [top, bottom) with `top` at the painter's origin.
    void DrawPart(QPainter* painter, int top, int bottom) const;

    // The whole document on `device`, page after page, at 96 CSS pixels to the inch, or smaller
    // where it is wider than the paper. False when there is nothing to print or the device would
    // not take it.
    bool Print(QPagedPaintDevice& device);

private:
    void DrawHeader(QPainter* painter, int width) const;

    QString m_strHeaderLeft;
    QString m_strHeaderRight;
    // The container outlives the document, which calls it to the end.
    std::unique_ptr<HtmlDocumentContainer> m_pContainer;
    std::shared_ptr<litehtml::document> m_pDocument;
    HtmlTextMap m_textMap;
};
