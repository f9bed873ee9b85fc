#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds the service's UTF-8 XML answers: a declaration, one root element, and nested
// elements whose text is escaped. Raw() inserts markup that is already well-formed XML.
class XmlAnswer {
public:
    explicit XmlAnswer(std::string_view root);

    XmlAnswer& Open(std::string_view name);
    XmlAnswer& Close();
    XmlAnswer& Element(std::string_view name, std::string_view text);
    XmlAnswer& Element(std::string_view name, int64_t number);
    XmlAnswer& Raw(std::string_view markup);
    // Closes every open element and returns the document.
    std::string Finish();

    // A complete error answer: <error><status>…</status><message>…</message></error>.
    static std::string Error(int status, std::string_view message);

private:
    std::string m_text;
    std::vector<std::string> m_open;
};
