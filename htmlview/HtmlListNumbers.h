#pragma once

#include <litehtml/litehtml.h>

// Numbers the items of ordered lists, honouring the list's "start". litehtml 0.6 draws a numbered
// marker from the item's "list_index" attribute, in decimal, but leaves it unset for the lists
// our pages hold, so that every item would read "0.".
class HtmlListNumbers {
public:
    static void Apply(const litehtml::element::ptr& root);
};
