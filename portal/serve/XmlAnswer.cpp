/*
 * Builds an XML document by appending to one string. The constructor writes the declaration and
 * opens the root. Open pushes a name onto a stack of open elements and Close pops the innermost
 * one. Element writes a whole element with escaped text. Finish closes whatever is still open,
 * innermost first, and moves the text out, so the object holds nothing useful afterwards.
 */
#include "portal/serve/XmlAnswer.h"

#include "portal/text/MarkupText.h"
#include "portal/text/TextFolding.h"

XmlAnswer::XmlAnswer(std::string_view root) {
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Open(root);
}

XmlAnswer& XmlAnswer::Open(std::string_view name) {
    // Element names are written as given, not escaped; only element text is.
    m_text += '<';
    m_text += name;
    m_text += '>';
    // Each name opened here is remembered on the stack so that Close and Finish can write the
    // matching end tag.
    m_open.emplace_back(name);
    return *this;
}

XmlAnswer& XmlAnswer::Close() {
    m_text += "</" + m_open.back() + ">";
    m_open.pop_back();
    return *this;
}

XmlAnswer& XmlAnswer::Element(std::string_view name, std::string_view text) {
    m_text += '<';
    m_text += name;
    m_text += '>';
    // Whatever the text holds (a catalogue name, a query), the answer stays well-formed XML.
    MarkupText::AppendEscaped(m_text, TextFolding::ToValidUtf8(text));
    m_text += "</";
    m_text += name;
    m_text += '>';
    return *this;
}

XmlAnswer& XmlAnswer::Element(std::string_view name, int64_t number) {
    // Numbers are written in decimal through the text overload, e.g. 503 becomes
    // <status>503</status>.
    return Element(name, std::to_string(number));
}

XmlAnswer& XmlAnswer::Raw(std::string_view markup) {
    m_text += markup;
    return *this;
}

std::string XmlAnswer::Finish() {
    while (!m_open.empty()) {
        Close();
    }
    m_text += '\n';
    // The text is moved out rather than copied; m_text is left in a moved-from state.
    return std::move(m_text);
}

std::string XmlAnswer::Error(int status, std::string_view message) {
    XmlAnswer answer("error");
    answer.Element("status", status).Element("message", message);
    return answer.Finish();
}
