/*
 * Record keeps an action's first failure and starts a hold, which MaySend lifts after BackOffMs
 * and BeginAction clears.
 */
#include "service/RequestBackOff.h"

#include "platform/TickCounter.h"

RequestBackOff::RequestBackOff(const TickCounter& clock) : m_clock(clock) {}

void RequestBackOff::BeginAction() {
    m_actionFailure = {};
    m_bHolding = false;
}

bool RequestBackOff::MaySend() const {
    if (!m_bHolding)
        return true;
    const int64_t frequency = m_clock.Frequency();
    // A frequency of zero or less lifts the hold; otherwise ticks become milliseconds, so 5000
    // ticks at 1000 per second give 5000 and a request may go.
    return frequency <= 0 || (m_clock.Now() - m_failedAt) * 1000 / frequency >= BackOffMs;
}

void RequestBackOff::Record(const LoadFailure& outcome) {
    if (!outcome.Failed())
        return;
    if (!m_actionFailure.Failed())
        m_actionFailure = outcome;
    m_bHolding = true;
    m_failedAt = m_clock.Now();
}
