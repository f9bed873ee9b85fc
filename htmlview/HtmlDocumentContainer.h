#pragma once

#include "htmlview/HtmlFontCache.h"
#include "htmlview/HtmlImageStore.h"

#include <litehtml/litehtml.h>

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QPainter;

// litehtml's window on Qt: fonts from QFont, drawing on the QPainter that is passed as litehtml's
// device handle, pictures and stylesheets from "data:" addresses or from the owner's loader.
// Without a loader nothing outside the document is fetched; the container itself opens no
// connection and reads no file.
class HtmlDocumentContainer : public litehtml::document_container {
public:
    using ResourceLoader = std::function<QByteArray(const QUrl& address)>;

    HtmlDocumentContainer();
    HtmlDocumentContainer(const HtmlDocumentContainer&) = delete;
    HtmlDocumentContainer& operator=(const HtmlDocumentContainer&) = delete;
    virtual ~HtmlDocumentContainer() = default;

    // The master stylesheet, parsed once for every document made with this container.
    litehtml::context& Context() { return m_context; }
    HtmlFontCache& Fonts() { return m_fonts; }

    // Gets the container ready for a new document: its pictures are forgotten and relative
    // addresses resolve against `baseUrl`.
    void Reset(const QUrl& baseUrl);
    // A document of `html` drawn through this container, its ordered lists numbered and its
    // nesting bounded (HtmlNestingLimit); null when litehtml makes none.
    std::shared_ptr<litehtml::document> CreateDocument(const QString& html);
    void SetResourceLoader(ResourceLoader loader) { m_loader = std::move(loader); }
    const ResourceLoader& Loader() const { return m_loader; }
    // What the document's @media rules see: the screen, or paper when it is laid out for print.
    void SetMediaType(litehtml::media_type type) { m_mediaType = type; }
    // The size of the area the document is laid out in, in CSS pixels.
    void SetClientSize(const QSize& size) { m_clientSize = size; }
    // Drawing goes to `painter` until EndPaint (litehtml's clip calls name no device).
    void BeginPaint(QPainter* painter);
    void EndPaint();
    // Layouts are numbered, so that what was measured on one is not taken for the next.
    void NewLayout() { ++m_nLayout; }
    int LayoutNumber() const { return m_nLayout; }
    void SetAnchorHandler(std::function<void(const QString& href)> handler) { m_onAnchor = std::move(handler); }
    void SetCursorHandler(std::function<void(const QString& cursor)> handler) { m_onCursor = std::move(handler); }

    // The bytes at `address` (resolved against `base` or the document's address): decoded from a
    // "data:" address, else whatever the loader gives; empty without a loader.
    QByteArray Fetch(const QString& address, const QString& base = QString()) const;
    QString Resolve(const QString& address, const QString& base = QString()) const;

    // The font of `el` with its decoration in the line style that the element's style asks for
    // (dotted, dashed, double; litehtml hands over only which lines to draw).
    litehtml::uint_ptr StyledFont(litehtml::uint_ptr font, const litehtml::element& el);

    // Text in a font at a box's top left corner, without decorations (for the selection).
    static void DrawPlainText(QPainter* painter, const QString& text, const HtmlFont& font, const QColor& colour,
                              const QPointF& topLeft);

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    // The picture at `src`, loaded the first time; null when there is none or it cannot be had.
    QImage Image(const char* src, const char* baseurl);

    litehtml::context m_context;
    HtmlFontCache m_fonts;
    HtmlImageStore m_images;
    ResourceLoader m_loader;
    QUrl m_baseUrl;
    QSize m_clientSize{800, 600};
    litehtml::media_type m_mediaType = litehtml::media_type_screen;
    int m_nLayout = 0;
    std::function<void(const QString&)> m_onAnchor;
    std::function<void(const QString&)> m_onCursor;
    QPainter* m_pPainter = nullptr;
    int m_nClipDepth = 0; // clips set on m_pPainter and not yet taken off
};
