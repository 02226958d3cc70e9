#pragma once
// Level-logic blocks that make a run wait. "LB_Delay" suspends it for a
// fixed or random number of seconds of game time (the frame's game delta,
// 0 while the game is paused); LB_DelayUntil suspends it until a condition
// holds, evaluated afresh on every pass.
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct DelayParams {
    void setRange(float minimum, float maximum)
    {
        mMinimum = minimum;
        mMaximum = maximum;
    }

    float mMinimum = 0.0f; // seconds
    float mMaximum = 0.0f;
};

// A fixed delay: both ends the same.
inline void setFloatPair(DelayParams& record, float seconds) { record.setRange(seconds, seconds); }

// The state is the time left; -1 until the delay starts.
class LB_Delay : public LevelLogicStateBlock<float> {
public:
    static constexpr uint32_t kHash = 0xac5870db;

    DelayParams mParams;

protected:
    float initialState() const override { return -1.0f; }
    // Starts with the minimum, or with a draw in [minimum, maximum); then
    // counts the game delta down and is done at 0 or below.
    uint32_t executeWithState(LevelLogicRunContext& context, float& remaining) override;
};

class LB_DelayUntil : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x7cb14b4d;

    ~LB_DelayUntil() override;
    // Goes on (1) when the condition holds and suspends (0) when not; a
    // callback's own answer is handed on as it is.
    uint32_t execute(LevelLogicRunContext& context) override;

    // The condition, a byte (non-zero: true).
    TypedValue8 mParams;
};

} // namespace Kiv::Gameplay
