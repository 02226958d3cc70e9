#pragma once
// Rounding of the running totals with which the box layout shares a length:
// each grant is the running total of the shares, less what was granted so
// far, rounded to the nearest whole number with halves away from zero. The
// grants of a pass therefore add up to the rounded total, and no item drifts
// by more than one unit.
#include <cstdint>

namespace Kiv::Composite {

// To the nearest whole number, halves away from zero. A float plus 0.5 is
// exact in double, so the truncation sees the true value.
inline int32_t roundHalfAway(float value)
{
    return int32_t(double(value) + (value >= 0.0f ? 0.5 : -0.5));
}

// The grants of one pass over shares that are never negative.
//
// Written as it reads, every grant waits for the rounding of the one before.
// While the totals stay below 2^24 (the totals of an available length below
// kExactBelow do), the difference of a total and the whole number granted so
// far is exact in float, and then the granted total after a grant is the
// running total rounded half up, except that a total ending in one half that
// lies below what was granted rounds down. That form needs of the previous
// grant only one integer comparison, and gives the same grants.
class RunningGrants {
public:
    static constexpr int32_t kExactBelow = 1 << 23;

    explicit RunningGrants(int32_t available) : mbExact(available >= 0 && available < kExactBelow) {}

    // The grant for the running total `cumulative` (the shares so far, this
    // one included).
    int32_t grant(float cumulative)
    {
        int32_t next;
        if (mbExact) {
            const double total = double(cumulative) + 0.5;
            const int32_t up = int32_t(total);
            next = (double(up) == total && up <= mGranted) ? up - 1 : up;
        } else {
            next = mGranted + roundHalfAway(cumulative - float(mGranted));
        }
        const int32_t granted = next - mGranted;
        mGranted = next;
        return granted;
    }
    int32_t getGranted() const { return mGranted; }

private:
    bool mbExact;
    int32_t mGranted = 0;
};

} // namespace Kiv::Composite
