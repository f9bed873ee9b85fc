/*
 * Implements litehtml's document_container callbacks with Qt, delegating box drawing to
 * HtmlBoxPainter, fonts to m_fonts and pictures to m_images. litehtml's font and device handles
 * are pointers cast to integers: fonts are HtmlFont objects handed out by m_fonts, and the device
 * is the caller's QPainter. Resources take one path, Resolve then Fetch, which either decodes a
 * "data:" address or calls m_loader; pictures stay in m_images until Reset. set_clip and del_clip
 * name no device, so they act on the painter given to BeginPaint, with each pushed clip counted in
 * m_nClipDepth so that del_clip and EndPaint undo exactly those saves.
 */
#include "htmlview/HtmlDocumentContainer.h"

#include "htmlview/HtmlBoxPainter.h"
#include "htmlview/HtmlElement.h"
#include "htmlview/HtmlListNumbers.h"
#include "htmlview/HtmlMasterCss.h"
#include "htmlview/HtmlNestingLimit.h"
#include "htmlview/HtmlStyleElement.h"
#include "htmlview/HtmlStyleText.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// litehtml gives back the integer it was handed; these casts undo the casts in create_font and
// StyledFont and the caller's own for the painter.
QPainter* Painter(litehtml::uint_ptr hdc) {
    return reinterpret_cast<QPainter*>(hdc);
}

HtmlFont* Font(litehtml::uint_ptr font) {
    return reinterpret_cast<HtmlFont*>(font);
}

// litehtml text is UTF-8; null becomes an empty string.
QString Text(const litehtml::tchar_t* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// The line style named in a text-decoration value; solid when it names none.
litehtml::border_style LineStyle(const char* value) {
    // Matched by substring in the order dotted, dashed, double; e.g. "underline dashed" gives
    // dashed, while "wavy" gives solid.
    if (!value)
        return litehtml::border_style_solid;
    if (std::strstr(value, "dotted"))
        return litehtml::border_style_dotted;
    if (std::strstr(value, "dashed"))
        return litehtml::border_style_dashed;
    if (std::strstr(value, "double"))
        return litehtml::border_style_double;
    return litehtml::border_style_solid;
}

// Tags litehtml makes a plain html_tag for: they become HtmlElements.
bool IsPlainTag(const char* tag) {
    static const char* const plain[] = {
        "span",  "b",      "i",      "u",      "s",    "em",     "strong",     "small",   "big",     "sub",
        "sup",   "q",      "cite",   "code",   "kbd",  "samp",   "tt",         "var",     "dfn",     "abbr",
        "mark",  "ins",    "del",    "strike", "li",   "ul",     "ol",         "dl",      "dt",      "dd",
        "h1",    "h2",     "h3",     "h4",     "h5",   "h6",     "blockquote", "pre",     "section", "article",
        "aside", "header", "footer", "nav",    "main", "figure", "figcaption", "address", "center"};
    for (const char* name : plain) {
        // Case-insensitive linear scan over the fixed list.
        if (litehtml::t_strcasecmp(tag, name) == 0)
            return true;
    }
    return false;
}

} // namespace

HtmlDocumentContainer::HtmlDocumentContainer() {
    // Loaded once into m_context, which every document built by CreateDocument shares.
    m_context.load_master_stylesheet(HtmlMasterCss::Text());
}

void HtmlDocumentContainer::Reset(const QUrl& baseUrl) {
    // Pictures are dropped for the new page, while fonts stay cached in m_fonts.
    m_images.Clear();
    m_baseUrl = baseUrl;
}

std::shared_ptr<litehtml::document> HtmlDocumentContainer::CreateDocument(const QString& html) {
    // litehtml recurses over its tree: a page nested thousands deep would overflow the stack.
    const QByteArray page = HtmlNestingLimit::Bounded(html.toUtf8());
    std::shared_ptr<litehtml::document> document =
        litehtml::document::createFromUTF8(page.constData(), this, &m_context);
    // List numbering runs only when litehtml produced a document.
    if (document)
        HtmlListNumbers::Apply(document->root());
    return document;
}

void HtmlDocumentContainer::BeginPaint(QPainter* painter) {
    // Ending first unwinds clips still pushed on a previous painter, so a missing EndPaint leaves
    // no saves behind.
    EndPaint();
    m_pPainter = painter;
}

void HtmlDocumentContainer::EndPaint() {
    // Restores only while a painter is held; the depth is zeroed regardless, so a stale count
    // never reaches the next painter.
    for (; m_pPainter && m_nClipDepth > 0; --m_nClipDepth)
        m_pPainter->restore();
    m_nClipDepth = 0;
    m_pPainter = nullptr;
}

QString HtmlDocumentContainer::Resolve(const QString& address, const QString& base) const {
    // A "data:" address is complete in itself and is returned untouched.
    if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return address;
    const QUrl relative(address);
    // A non-empty base is itself resolved against the document's address first; when the result is
    // invalid, the address is returned as written.
    const QUrl against = base.isEmpty() ? m_baseUrl : m_baseUrl.resolved(QUrl(base));
    return (against.isValid() ? against.resolved(relative) : relative).toString();
}

QByteArray HtmlDocumentContainer::Fetch(const QString& address, const QString& base) const {
    const QString resolved = Resolve(address, base);
    bool isData = false;
    const QByteArray data = HtmlImageStore::DecodeDataUrl(resolved, &isData);
    // A "data:" address never reaches the loader; whatever the decoder yields is the answer.
    if (isData)
        return data;
    const QUrl url(resolved);
    // With no loader, or an invalid or empty address, nothing is fetched and the bytes are empty.
    if (!m_loader || !url.isValid() || url.isEmpty())
        return {};
    return m_loader(url);
}

QImage HtmlDocumentContainer::Image(const char* src, const char* baseurl) {
    // A null or empty src gives a null picture before any lookup.
    if (!src || !*src)
        return {};
    const QString address = Resolve(Text(src), Text(baseurl));
    // The resolved address is the store's key; the lambda fetches it with no further base.
    return m_images.Image(address, [this](const QString& resolved) { return Fetch(resolved); });
}

void HtmlDocumentContainer::DrawPlainText(QPainter* painter, const QString& text, const HtmlFont& font,
                                          const QColor& colour, const QPointF& topLeft) {
    painter->setFont(font.Font());
    painter->setPen(colour);
    // litehtml places text by its box's top, while Qt draws at the baseline, hence the ascent.
    painter->drawText(QPointF(topLeft.x(), topLeft.y() + font.Ascent()), text);
}

litehtml::uint_ptr HtmlDocumentContainer::StyledFont(litehtml::uint_ptr font, const litehtml::element& el) {
    // Undecorated fonts need no line style and are returned unchanged.
    if (!font || !Font(font)->Decoration())
        return font;
    litehtml::border_style style = LineStyle(el.get_style_property("text-decoration-style", true, nullptr));
    // The shorthand is searched only when the longhand yields solid or is absent, so
    // "text-decoration: underline dotted" still gives dotted.
    if (style == litehtml::border_style_solid)
        style = LineStyle(el.get_style_property("text-decoration", true, nullptr));
    int offset = HtmlFont::AutoOffset;
    const char* underlineOffset = el.get_style_property("text-underline-offset", true, nullptr);
    // Any value other than "auto" is converted by the document at the element's font size; e.g.
    // "0.2em" at 20 px gives 4.
    if (underlineOffset && std::strcmp(underlineOffset, "auto") != 0)
        offset = el.get_document()->cvt_units(underlineOffset, el.get_font_size());
    // The styled variant comes from m_fonts; draw_text reads its LineStyle and UnderlineOffset.
    return reinterpret_cast<litehtml::uint_ptr>(m_fonts.Styled(Font(font), style, offset));
}

litehtml::uint_ptr HtmlDocumentContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                      litehtml::font_style italic, unsigned int decoration,
                                                      litehtml::font_metrics* fm) {
    // The HtmlFont stays owned by m_fonts; litehtml keeps only the cast pointer and gives it back
    // to delete_font.
    HtmlFont* font = m_fonts.Font(Text(faceName), size, weight, italic == litehtml::fontStyleItalic, decoration);
    if (fm) {
        fm->ascent = font->Ascent();
        fm->descent = font->Descent();
        fm->height = font->Height();
        fm->x_height = font->XHeight();
        // Spaces are drawn where a line runs through them, so the line has no gaps.
        fm->draw_spaces = decoration != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

void HtmlDocumentContainer::delete_font(litehtml::uint_ptr font) {
    // The cache keeps it a while for the next document, which mostly asks for the same fonts.
    m_fonts.Release(Font(font));
}

int HtmlDocumentContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    // Null text or a null font measures 0.
    return text && font ? Font(font)->TextWidth(text) : 0;
}

void HtmlDocumentContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hfont,
                                      litehtml::web_color color, const litehtml::position& pos) {
    QPainter* painter = Painter(hdc);
    HtmlFont* font = Font(hfont);
    if (!painter || !font || !text)
        return;
    const QColor colour = HtmlBoxPainter::Colour(color);
    // Text first, so decoration lines are painted over it.
    DrawPlainText(painter, Text(text), *font, colour, QPointF(pos.x, pos.y));
    const unsigned decoration = font->Decoration();
    if (!decoration)
        return;
    const litehtml::border_style style = font->LineStyle();
    const QFontMetricsF& metrics = font->Metrics();
    // The font's line width, rounded, and never under 1 pixel.
    const qreal thickness = std::max<qreal>(1, std::round(metrics.lineWidth()));
    const qreal baseline = pos.y + font->Ascent();
    // Each line spans the text box's width, its top rounded to a whole pixel.
    const auto line = [&](qreal y) {
        HtmlBoxPainter::DrawStrip(painter, QRectF(pos.x, std::round(y), pos.width, thickness), true, style, colour);
    };
    // Underline: below the baseline by the styled offset, else by the font's underline position
    // but at least 1 pixel; overline at the box top; line-through above the baseline by
    // strikeOutPos.
    if (decoration & litehtml::font_decoration_underline)
        line(baseline + (font->UnderlineOffset() != HtmlFont::AutoOffset ? font->UnderlineOffset()
                                                                         : std::max<qreal>(1, metrics.underlinePos())));
    if (decoration & litehtml::font_decoration_overline)
        line(pos.y);
    if (decoration & litehtml::font_decoration_linethrough)
        line(baseline - metrics.strikeOutPos());
}

int HtmlDocumentContainer::pt_to_px(int pt) const {
    // 96 pixels per inch over 72 points per inch: 12 pt gives 16 px.
    return qRound(pt * 96.0 / 72.0);
}

int HtmlDocumentContainer::get_default_font_size() const {
    return 16;
}

const litehtml::tchar_t* HtmlDocumentContainer::get_default_font_name() const {
    return "serif";
}

void HtmlDocumentContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    QPainter* painter = Painter(hdc);
    if (!painter)
        return;
    // The picture is looked up first; an empty src gives a null image without touching the store.
    const QImage image = Image(marker.image.c_str(), marker.baseurl);
    const bool bullet = marker.marker_type == litehtml::list_style_type_disc ||
                        marker.marker_type == litehtml::list_style_type_circle ||
                        marker.marker_type == litehtml::list_style_type_square;
    // A picture, a bullet type or a marker without a font goes to DrawBullet, so a numbered marker
    // without a font is drawn as a filled dot.
    if (!image.isNull() || bullet || !marker.font) {
        HtmlBoxPainter::DrawBullet(painter, marker, image);
        return;
    }
    // litehtml writes numbers itself; this is for a numbered marker handed over all the same.
    DrawPlainText(painter, QString::number(marker.index) + QLatin1Char('.'), *Font(marker.font),
                  HtmlBoxPainter::Colour(marker.color), QPointF(marker.pos.x, marker.pos.y));
}

void HtmlDocumentContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    // Only fills the store ahead of layout; pictures are had at once, so the redraw flag is not
    // needed.
    Image(src, baseurl);
}

void HtmlDocumentContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                           litehtml::size& sz) {
    // A picture that cannot be had is null and measures 0×0.
    const QSizeF size = Image(src, baseurl).deviceIndependentSize();
    sz.width = qRound(size.width());
    sz.height = qRound(size.height());
}

void HtmlDocumentContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    if (QPainter* painter = Painter(hdc))
        HtmlBoxPainter::DrawBackground(painter, bg, Image(bg.image.c_str(), bg.baseurl.c_str()));
}

void HtmlDocumentContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                         const litehtml::position& draw_pos, bool) {
    if (QPainter* painter = Painter(hdc))
        HtmlBoxPainter::DrawBorders(painter, borders, draw_pos);
}

void HtmlDocumentContainer::set_caption(const litehtml::tchar_t*) {}

void HtmlDocumentContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // A base address resolves against the current one, so a relative base refines it; empty values
    // are ignored.
    if (base_url && *base_url)
        m_baseUrl = m_baseUrl.resolved(QUrl(Text(base_url)));
}

void HtmlDocumentContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {
    // Links other than stylesheets (icons, prefetches) are not followed.
}

void HtmlDocumentContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    // Clicks are passed on only when a handler is set and litehtml gave an address.
    if (m_onAnchor && url)
        m_onAnchor(Text(url));
}

void HtmlDocumentContainer::set_cursor(const litehtml::tchar_t* cursor) {
    if (m_onCursor)
        m_onCursor(Text(cursor));
}

// Capitalize uppercases only the first character of the string handed over; e.g. "hello world"
// becomes "Hello world". Any other transform returns before the text is converted back.
void HtmlDocumentContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    QString value = QString::fromStdString(text);
    if (tt == litehtml::text_transform_uppercase)
        value = value.toUpper();
    else if (tt == litehtml::text_transform_lowercase)
        value = value.toLower();
    else if (tt == litehtml::text_transform_capitalize && !value.isEmpty())
        value = value.left(1).toUpper() + value.mid(1);
    else
        return;
    text = value.toStdString();
}

void HtmlDocumentContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                       litehtml::tstring& baseurl) {
    const QString address = Resolve(QString::fromStdString(url), QString::fromStdString(baseurl));
    QString css = QString::fromUtf8(Fetch(address));
    // A leading byte-order mark would otherwise reach the CSS parser as text.
    if (css.startsWith(QChar(0xFEFF)))
        css.remove(0, 1);
    text = HtmlStyleText::Adapt(css).toStdString();
    // The stylesheet's own address becomes its base, so its relative urls resolve against it.
    baseurl = address.toStdString();
}

void HtmlDocumentContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                                     bool valid_x, bool valid_y) {
    if (!m_pPainter)
        return;
    // An axis that is not valid is not clipped.
    constexpr qreal Far = 1e7;
    QRectF area = HtmlBoxPainter::Rect(pos);
    if (!valid_x)
        area.setLeft(-Far), area.setRight(Far);
    if (!valid_y)
        area.setTop(-Far), area.setBottom(Far);
    // Each call pushes one save and counts it; del_clip pops one, and IntersectClip keeps nested
    // clips within their parents.
    m_pPainter->save();
    ++m_nClipDepth;
    if (HtmlBoxPainter::IsRounded(bdr_radius))
        m_pPainter->setClipPath(HtmlBoxPainter::RoundedPath(area, bdr_radius), Qt::IntersectClip);
    else
        m_pPainter->setClipRect(area, Qt::IntersectClip);
}

void HtmlDocumentContainer::del_clip() {
    // A del_clip with nothing pushed, or with no painter, is ignored.
    if (m_pPainter && m_nClipDepth > 0) {
        m_pPainter->restore();
        --m_nClipDepth;
    }
}

void HtmlDocumentContainer::get_client_rect(litehtml::position& client) const {
    // The area set by SetClientSize, at the origin; 800×600 until set.
    client = litehtml::position(0, 0, m_clientSize.width(), m_clientSize.height());
}

std::shared_ptr<litehtml::element>
HtmlDocumentContainer::create_element(const litehtml::tchar_t* tag_name, const litehtml::string_map&,
                                      const std::shared_ptr<litehtml::document>& doc) {
    // Returning null lets litehtml build its own element for the tag.
    if (!tag_name)
        return nullptr;
    if (litehtml::t_strcasecmp(tag_name, "style") == 0)
        return std::make_shared<HtmlStyleElement>(doc);
    if (litehtml::t_strcasecmp(tag_name, "p") == 0)
        return std::make_shared<HtmlElement<litehtml::el_para>>(doc);
    if (litehtml::t_strcasecmp(tag_name, "div") == 0)
        return std::make_shared<HtmlElement<litehtml::el_div>>(doc);
    if (litehtml::t_strcasecmp(tag_name, "a") == 0)
        return std::make_shared<HtmlElement<litehtml::el_anchor>>(doc);
    if (IsPlainTag(tag_name))
        return std::make_shared<HtmlElement<litehtml::html_tag>>(doc);
    return nullptr;
}

// The client size serves as both viewport and device size; colour depth and 96 dpi resolution are
// fixed.
void HtmlDocumentContainer::get_media_features(litehtml::media_features& media) const {
    media.type = m_mediaType;
    media.width = m_clientSize.width();
    media.height = m_clientSize.height();
    media.device_width = m_clientSize.width();
    media.device_height = m_clientSize.height();
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HtmlDocumentContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    // Documents are always given Slovenian as their language.
    language = "sl";
    culture = "sl-SI";
}
