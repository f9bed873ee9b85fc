#pragma once

#include "service/LoadFailure.h"

#include <cstdint>

class TickCounter;

// One failed request per user action. A service that has stopped answering then costs the
// user one time-out per action, not one for every row, icon and entry that the action asks
// for: after a failure, further requests are not sent (their callers get the empty result at
// once) until the next action begins or BackOffMs have passed since the failure. The service
// client and the icon cache share one, as they share the connection to the service.
class RequestBackOff {
public:
    // Long enough to cover what one action asks for after its failure (a screen of rows, the
    // icons of the catalogue, the entry), short enough that rows fill in soon by themselves once
    // the service is back.
    static constexpr int64_t BackOffMs = 5000;

    explicit RequestBackOff(const TickCounter& clock);

    // A new user action: its failure record is cleared and requests are sent again.
    void BeginAction();
    // Whether a request may be sent now.
    bool MaySend() const;
    // The outcome of a request that was sent (kind None when it succeeded).
    void Record(const LoadFailure& outcome);
    // The first failure since BeginAction; kind None while every request has succeeded.
    const LoadFailure& ActionFailure() const { return m_actionFailure; }

private:
    const TickCounter& m_clock;
    LoadFailure m_actionFailure;
    bool m_bHolding = false;
    int64_t m_failedAt = 0; // ticks of the last failure while holding
};
