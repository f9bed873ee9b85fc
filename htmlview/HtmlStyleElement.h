#pragma once

#include <litehtml/litehtml.h>

// A <style> element whose text goes through HtmlStyleText before it becomes a stylesheet of
// the document, as linked stylesheets do.
class HtmlStyleElement : public litehtml::element {
public:
    explicit HtmlStyleElement(const std::shared_ptr<litehtml::document>& doc);

    void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override;
    const litehtml::tchar_t* get_attr(const litehtml::tchar_t* name,
                                      const litehtml::tchar_t* def = nullptr) const override;
    void parse_attributes() override;
    bool appendChild(const ptr& el) override;
    const litehtml::tchar_t* get_tagName() const override;

private:
    litehtml::elements_vector m_text;
    litehtml::tstring m_strMedia;
};
