#pragma once
// The program's one source of calendar time, replaceable by tests.

#include <cstdint>

namespace torva {

// Calendar seconds since 1970-01-01 00:00 UTC.
int64_t NowSeconds();

// "Now in milliseconds": whole seconds times 1000, so it advances in steps of 1000.
inline int64_t NowMs() {
    return NowSeconds() * 1000;
}

using ClockSource = int64_t (*)();
// Replaces the clock; nullptr restores the system clock. Set before threads start.
void SetClockForTest(ClockSource source);

}  // namespace torva
