// The entry that the accessibility tests read, and the text a screen reader should get from it.
#pragma once

#include <QString>

// The tests count both the anchor and the span with an href as links, in document order: table is
// child 0 and stol is child 1.
inline const QString AccessibleEntryHtml =
    QStringLiteral("<h1>miza</h1>"
                   "<p>samostalnik, <i>ženski spol</i></p>"
                   "<ol><li>desk, <a href=\"/Search.aspx/table\">table</a></li>"
                   "<li>board. Glej <span href=\"/Search.aspx/stol\">stol</span>.</li></ol>"
                   "<ul><li>pogovorno</li></ul>"
                   "<p>Drugi odstavek. Še en stavek!</p>");

// Each block ends in a newline except the last, and list items gain their drawn markers ("1. ",
// "2. ", a bullet). The tests take offsets into the reader's text from indexOf on this string.
inline const QString AccessibleEntryText = QStringLiteral("miza\n"
                                                          "samostalnik, ženski spol\n"
                                                          "1. desk, table\n"
                                                          "2. board. Glej stol.\n"
                                                          "\u2022 pogovorno\n"
                                                          "Drugi odstavek. Še en stavek!");
