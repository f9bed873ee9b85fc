#pragma once

#include "portal/dsl/DslSource.h"
#include "portal/format/InlineFlow.h"

#include <cstdint>
#include <string>
#include <string_view>

// A DSL card as entry XHTML: its headwords as shown, joined in bold, as the heading; each body
// line a paragraph, indented from margin [m2] on. [b] is bold; [i], [u], [ex], [com] and [p]
// italics; [ref] and <<…>> links to their word; [br] a line break; "~" the headword; a
// backslash makes the next character plain text. [s] (a sound or picture) is left out and
// counted. [c], [trn], [!trs], [*], [lang], [sub], [sup], [t], ['] and [url] keep their text.
class DslFormatter {
public:
    static std::string Format(const DslSource::Entry& entry, uint32_t* media = nullptr);
    // One body line into paragraphs; `headword` stands for "~".
    static void Line(std::string_view line, std::string_view headword, InlineFlow& flow, uint32_t& media);
};
