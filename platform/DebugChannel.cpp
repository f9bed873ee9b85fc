/*
 * Timing lines go to a logging category that is off by default.
 */
#include "platform/DebugChannel.h"

Q_LOGGING_CATEGORY(lcTiming, "besedko.timing", QtWarningMsg)

void DebugChannel::Write(const QString& line) {
    if (lcTiming().isDebugEnabled())
        qCDebug(lcTiming).noquote() << line;
}
