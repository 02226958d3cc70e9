/*
 * Draws wobble values and event times as pure functions of the seed, an offset and the event
 * count, so no generator state is carried between draws. setUp moves the counter from -1 to 0,
 * which is what lets fire reach fireWhenDue.
 */
#include "KivGameplay/Common/Shots/ShotWobble.h"

#include "KivGameplay/Common/Shots/ShotVectors.h"

namespace Kiv::Gameplay {

using ShotVectors::drawShotRandom;

void ShotWobble::setUp(uint32_t seed, const ShotWobbleSetupDraws& draws, bool randomSign, bool randomStart,
                       float minInterval, float maxInterval, float minValue, float maxValue, float now)
{
    mIntervalRange[0] = minInterval;
    mIntervalRange[1] = maxInterval;
    mValueRange[0] = minValue;
    mValueRange[1] = maxValue;
    mNextTime = now + drawShotRandom(seed, draws.mInterval, true, minInterval, maxInterval);
    mCounter = 0;
    mbRandomSign = randomSign ? 1 : 0;
    mValue = 0.0f;
    if (randomStart) {
        mValue = drawShotRandom(seed, draws.mValue, true, minValue, maxValue);
        // The sign has a draw state of its own, so skipping it does not shift any other draw.
        if (randomSign && drawShotRandom(seed, draws.mSign, true, 0.0f, 1.0f) < 0.5f)
            mValue = -mValue;
    }
}

bool ShotWobble::fireWhenDue(uint32_t seed, const ShotWobbleEventDraws& draws, float now, float* previous)
{
    const bool due = draws.mbFiresAtNextTime ? now >= mNextTime : now > mNextTime;
    if (!due)
        return false;
    // Must come before mValue is redrawn: turnByHeadingWobble subtracts this old value from the
    // new one.
    if (previous)
        *previous = mValue;
    // Counted before the draws, so the first event uses c = 1: a step of 3 and a base of 5 give
    // offset 8, then 11.
    ++mCounter;
    const uint32_t c = static_cast<uint32_t>(mCounter);
    // Measured from now, not from the missed due time, so a late frame runs one event and does not
    // catch up.
    mNextTime = now + drawShotRandom(seed, draws.mIntervalStep * c + draws.mIntervalBase, draws.mbIntervalScrambled,
                                     mIntervalRange[0], mIntervalRange[1]);
    mValue = drawShotRandom(seed, draws.mValueStep * c + draws.mValueBase, draws.mbValueScrambled, mValueRange[0],
                            mValueRange[1]);
    if (mbRandomSign && drawShotRandom(seed, draws.mSignStep * c + draws.mSignBase, true, 0.0f, 1.0f) < 0.5f)
        mValue = -mValue;
    return true;
}

} // namespace Kiv::Gameplay
