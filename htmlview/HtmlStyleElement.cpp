/*
 * Keeps a <style> element's child nodes in its own list rather than the element tree, and
 * remembers its media attribute. When parse_attributes runs, it joins the children's text, passes
 * it through HtmlStyleText::Adapt, and adds the result to the document as a stylesheet for that
 * media.
 */
#include "htmlview/HtmlStyleElement.h"

#include "htmlview/HtmlStyleText.h"

#include <QString>

HtmlStyleElement::HtmlStyleElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::element(doc) {}

void HtmlStyleElement::set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) {
    if (name && value && litehtml::t_strcasecmp(name, "media") == 0)
        m_strMedia = value;
}

const litehtml::tchar_t* HtmlStyleElement::get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def) const {
    // An empty media counts as no attribute, so the caller's default comes back.
    if (name && litehtml::t_strcasecmp(name, "media") == 0 && !m_strMedia.empty())
        return m_strMedia.c_str();
    return def;
}

void HtmlStyleElement::parse_attributes() {
    litehtml::tstring text;
    for (const auto& child : m_text)
        child->get_text(text);
    const QByteArray css = HtmlStyleText::Adapt(QString::fromStdString(text)).toUtf8();
    get_document()->add_stylesheet(css.constData(), nullptr, m_strMedia.empty() ? nullptr : m_strMedia.c_str());
}

bool HtmlStyleElement::appendChild(const ptr& el) {
    m_text.push_back(el);
    return true;
}

const litehtml::tchar_t* HtmlStyleElement::get_tagName() const {
    return "style";
}
