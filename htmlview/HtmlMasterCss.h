#pragma once

// The user-agent stylesheet under every document: how HTML elements look when no author
// stylesheet says otherwise.
class HtmlMasterCss {
public:
    static const char* Text();
};
