#pragma once

#include <QLoggingCategory>
#include <QString>

// Developers' timing lines. Off unless enabled, for instance with
// QT_LOGGING_RULES="besedko.timing.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

namespace DebugChannel {
// Writes one line, as one piece, to the timing channel.
void Write(const QString& line);
} // namespace DebugChannel
