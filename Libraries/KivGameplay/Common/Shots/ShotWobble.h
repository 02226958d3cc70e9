#pragma once
// A wobble of a steered shot: at random intervals a new random value is
// drawn (an angle in degrees for a heading wobble, a turn rate in degrees
// per second for a turn wobble). The draws come from the shot's seed with
// offsets that depend on the model, the wobble and the event count, so two
// shots with the same seed wobble alike on every peer.
#include <cstdint>

namespace Kiv::Gameplay {

// The seed offsets of a wobble's set-up draws: first interval, starting
// value, starting sign. Set-up draws are scrambled.
struct ShotWobbleSetupDraws {
    uint32_t mInterval;
    uint32_t mValue;
    uint32_t mSign;
};

// The seed offsets of a wobble's events: draw state = seed + step x c + base
// (wrapping), with c the event count after the event. The sign draw is
// always scrambled.
struct ShotWobbleEventDraws {
    uint32_t mIntervalStep, mIntervalBase;
    bool mbIntervalScrambled;
    uint32_t mValueStep, mValueBase;
    bool mbValueScrambled;
    uint32_t mSignStep, mSignBase;
    bool mbFiresAtNextTime; // due when now >= next time; otherwise only when now > next time
};

struct ShotWobble {
    float mIntervalRange[2] = {-1.0f, -1.0f}; // seconds
    float mValueRange[2] = {-1.0f, -1.0f};
    float mNextTime = -1.0f; // world time of the next event
    int32_t mCounter = -1;   // events so far; -1: off
    float mValue = 0.0f;
    uint8_t mbRandomSign = 0;

    // Switches the wobble on at world time now: the first event is drawn
    // within the interval range; with randomStart the starting value is
    // drawn too (and, with randomSign, its sign), else it is 0.
    void setUp(uint32_t seed, const ShotWobbleSetupDraws& draws, bool randomSign, bool randomStart,
               float minInterval, float maxInterval, float minValue, float maxValue, float now);

    // Runs the event when the wobble is on and the event is due at world
    // time now: counts it, draws the next time, the new value and (with
    // random sign) its sign. Answers whether it ran; previous gets the value
    // before the event.
    bool fire(uint32_t seed, const ShotWobbleEventDraws& draws, float now, float* previous)
    {
        return mCounter >= 0 && fireWhenDue(seed, draws, now, previous);
    }

private:
    bool fireWhenDue(uint32_t seed, const ShotWobbleEventDraws& draws, float now, float* previous);
};

} // namespace Kiv::Gameplay
