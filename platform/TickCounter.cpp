/*
 * Counts nanoseconds of the steady clock, so Frequency is one billion; Steady hands out one shared
 * instance.
 */
#include "platform/TickCounter.h"

#include <chrono>

int64_t TickCounter::Now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t TickCounter::Frequency() const {
    return 1'000'000'000;
}

TickCounter& TickCounter::Steady() {
    static TickCounter counter;
    return counter;
}
