#pragma once

#include <cstdint>

// The monotonic high-resolution counter that timing reads. Tests pass their own subclass.
class TickCounter {
public:
    virtual ~TickCounter() = default;
    virtual int64_t Now() const;       // ticks of the steady clock
    virtual int64_t Frequency() const; // ticks per second

    static TickCounter& Steady();
};
