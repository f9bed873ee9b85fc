/*
 * Supplies the default stylesheet as one raw string literal, so the returned pointer stays valid
 * for the whole run and needs no freeing. It gives elements their display types, browser-like
 * margins, heading sizes, list markers, inline formatting, link looks and table parts.
 */
#include "htmlview/HtmlMasterCss.h"

// The usual browser defaults, written for litehtml: it knows no element's display, margins or
// list style of its own. Weights are keywords, which every part of litehtml reads. No ::before or
// ::after here: litehtml drops those of this sheet when it applies the document's own.
const char* HtmlMasterCss::Text() {
    // a[href] styles only anchors that carry an href, so a named anchor stays plain text. Nested
    // lists lose their vertical margins and step from disc to circle to square. ol asks for
    // decimal markers, whose numbers come from the list_index attribute set on its items. pre
    // alone keeps white space. th is both bold and centred.
    return R"css(
html { display: block; position: relative; }
head, link, meta, script, style, title, base, template, noscript { display: none; }
body { display: block; margin: 8px; }

address, article, aside, blockquote, center, dd, details, dialog, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, hgroup, hr, main, menu, nav,
ol, p, pre, section, summary, ul, legend { display: block; }

p, blockquote, dl, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }

h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }

ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul, ul ol, ol ol { margin-top: 0; margin-bottom: 0; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
li { display: list-item; }

b, strong, th, dt { font-weight: bold; }
i, cite, em, var, dfn, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small { font-size: 0.83em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }

a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }

hr { border: 1px inset #a0a0a0; margin: 0.5em auto; }
img { display: inline-block; }
br { display: block; }

table { display: table; border-spacing: 2px; border-collapse: separate; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)css";
}
