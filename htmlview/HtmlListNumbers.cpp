/*
 * Walks the element tree depth first and gives the direct li children of each ol a list_index,
 * counting up from start; a nested list keeps its own count.
 */
#include "htmlview/HtmlListNumbers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Is(const litehtml::element::ptr& element, const char* tag) {
    const litehtml::tchar_t* name = element->get_tagName();
    return name && std::strcmp(name, tag) == 0;
}

} // namespace

void HtmlListNumbers::Apply(const litehtml::element::ptr& root) {
    if (!root)
        return;
    const bool ordered = Is(root, "ol");
    const litehtml::tchar_t* start = ordered ? root->get_attr("start") : nullptr;
    // atoi reads a start of "5" as 5 and a start with no number as 0.
    int number = start ? std::atoi(start) : 1;
    for (int i = 0, count = int(root->get_children_count()); i < count; ++i) {
        const litehtml::element::ptr child = root->get_child(i);
        if (ordered && Is(child, "li")) {
            child->set_attr("list_index", std::to_string(number).c_str());
            ++number;
        }
        Apply(child);
    }
}
