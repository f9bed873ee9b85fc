#pragma once

#include <QString>

// The Slovene name of a language code exactly as the service writes it ("sl" gives
// "slovenščina"); the empty string for a code the table does not know. Codes are compared
// whole and case-sensitively, without trimming.
QString ImeJezika(const QString& code);
