#pragma once
// The current calendar time with a sane fallback.

#include <cstdint>

// Seconds since 1970 when the clock reads a sane value (not negative, before
// 3001-01-01 07:59:59 UTC, the limit of the runtime's 64-bit time); otherwise
// 2000-01-01 00:00 local time.
class KTime {
public:
    KTime();
    explicit KTime(int64_t rawSeconds);  // the check applied to a given clock reading
    int64_t Seconds() const { return m_nSeconds; }

private:
    int64_t m_nSeconds;
};
