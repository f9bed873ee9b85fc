#pragma once

class QWidget;

// "Briši filter": asks "Ali naj izbrišem filter?" modally. 1 for "Zbriši" (the default
// button), 2 for "Ne", Esc or the close box.
int AskDeleteFilter(QWidget* parent);
