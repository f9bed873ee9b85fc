#include "htmlview/HtmlPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

constexpr double CssPixelsPerInch = 96.0;
// The header's text and the gaps around its rule, in CSS pixels.
constexpr int HeaderTextPixels = 11;
constexpr int HeaderRuleGap = 4;
constexpr int HeaderBottomGap = 14;

QFont HeaderFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(HeaderTextPixels);
    return font;
}

} // namespace

HtmlPrinter::HtmlPrinter(const QString& html, const QUrl& baseUrl, HtmlDocumentContainer::ResourceLoader loader)
    : m_pContainer(std::make_unique<HtmlDocumentContainer>()) {
    m_pContainer->SetResourceLoader(std::move(loader));
    m_pContainer->SetMediaType(litehtml::media_type_print);
    m_pContainer->Reset(baseUrl);
    // No text at all is nothing to print (litehtml would still make a blank page of it).
    if (html.trimmed().isEmpty())
        return;
    m_pDocument = m_pContainer->CreateDocument(html);
}

HtmlPrinter::~HtmlPrinter() {
    // The text map points into the document, which calls the container to the end.
    m_textMap.Clear();
    m_pDocument.reset();
}

void HtmlPrinter::SetPageHeader(const QString& left, const QString& right) {
    m_strHeaderLeft = left.simplified();
    m_strHeaderRight = right.simplified();
}

int HtmlPrinter::HeaderHeight() const {
    if (m_strHeaderLeft.isEmpty() && m_strHeaderRight.isEmpty())
        return 0;
    return QFontMetrics(HeaderFont()).height() + HeaderRuleGap + HeaderBottomGap;
}

void HtmlPrinter::DrawHeader(QPainter* painter, int width) const {
    if (HeaderHeight() == 0)
        return;
    painter->save();
    const QFont font = HeaderFont();
    const QFontMetrics metrics(font);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // The headword whole where it fits; the dictionary's name gives way to it.
    const QString right = metrics.elidedText(m_strHeaderRight, Qt::ElideRight, width);
    const int rightWidth = right.isEmpty() ? 0 : metrics.horizontalAdvance(right);
    const int leftRoom = std::max(0, width - rightWidth - (rightWidth > 0 ? 2 * HeaderTextPixels : 0));
    const QString left = metrics.elidedText(m_strHeaderLeft, Qt::ElideRight, leftRoom);
    const int baseline = metrics.ascent();
    painter->drawText(0, baseline, left);
    painter->drawText(width - rightWidth, baseline, right);
    const qreal rule = metrics.height() + HeaderRuleGap - 0.5;
    painter->setPen(QPen(QColor(128, 128, 128), 0.75));
    painter->drawLine(QPointF(0, rule), QPointF(width, rule));
    painter->restore();
}

void HtmlPrinter::Layout(int width, int pageHeight) {
    if (!m_pDocument)
        return;
    m_pContainer->SetClientSize(QSize(width, pageHeight));
    m_pDocument->media_changed();
    m_pDocument->render(width);
    m_pContainer->NewLayout();
    m_textMap.Build(m_pDocument->root().get());
}

QSize HtmlPrinter::DocumentSize() const {
    return m_pDocument ? QSize(m_pDocument->width(), m_pDocument->height()) : QSize();
}

std::vector<std::pair<int, int>> HtmlPrinter::Pages(int pageHeight) const {
    std::vector<std::pair<int, int>> pages;
    const int height = DocumentSize().height();
    if (height <= 0 || pageHeight <= 0)
        return pages;
    for (int top = 0; top < height;) {
        int bottom = std::min(top + pageHeight, height);
        if (bottom < height) {
            // Up to the top of a line that the page's end would cut, unless that line began the
            // page (taller than a page, it is cut wherever it must be).
            int cut = bottom;
            for (const HtmlTextMap::Run& run : m_textMap.Runs())
                if (run.box.top() > top && run.box.top() < bottom && run.box.top() + run.box.height() > bottom)
                    cut = std::min(cut, run.box.top());
            bottom = cut;
        }
        pages.emplace_back(top, bottom);
        top = bottom;
    }
    return pages;
}

void HtmlPrinter::DrawPart(QPainter* painter, int top, int bottom) const {
    if (!m_pDocument)
        return;
    painter->save();
    painter->translate(0, -top);
    const QRect clip(0, top, std::max(DocumentSize().width(), 1), bottom - top);
    painter->setClipRect(clip, Qt::IntersectClip);
    m_pContainer->BeginPaint(painter);
    // litehtml draws what touches the area too: the first line of the next page, whose top is
    // this page's end, would go into the file unseen (cut off by the clip, but there for search,
    // copy and screen readers, twice). Every line of the page reaches into the area inside its edges.
    const int inset = clip.height() > 2 ? 1 : 0;
    const litehtml::position area(clip.x(), clip.y() + inset, clip.width(), clip.height() - 2 * inset);
    m_pDocument->draw(reinterpret_cast<litehtml::uint_ptr>(painter), 0, 0, &area);
    m_pContainer->EndPaint();
    painter->restore();
}

bool HtmlPrinter::Print(QPagedPaintDevice& device) {
    if (!m_pDocument || device.width() <= 0 || device.height() <= 0)
        return false;
    const double scaleX = device.logicalDpiX() / CssPixelsPerInch;
    const double scaleY = device.logicalDpiY() / CssPixelsPerInch;
    const int header = HeaderHeight();
    const int width = std::max(1, int(device.width() / scaleX));
    int pageHeight = std::max(1, int(device.height() / scaleY) - header);
    Layout(width, pageHeight);
    // A page wider than the paper (a table, lists nested deep) is made smaller to fit, as a
    // browser prints it: what stands beyond the paper's edge would not be on it at all.
    const double fit = DocumentSize().width() > width ? double(width) / DocumentSize().width() : 1.0;
    pageHeight = std::max(1, int(pageHeight / fit));
    const std::vector<std::pair<int, int>> pages = Pages(pageHeight);
    if (pages.empty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scaleX, scaleY);
        DrawHeader(&painter, width);
        painter.translate(0, header);
        painter.scale(fit, fit);
        DrawPart(&painter, pages[i].first, pages[i].second);
        painter.restore();
    }
    return painter.end();
}
