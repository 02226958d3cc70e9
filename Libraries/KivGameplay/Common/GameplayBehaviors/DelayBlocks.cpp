/*
 * Makes a level-logic run wait, either by a countdown kept in the state handed in or by a
 * condition read on each pass.
 */
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"

#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include <cmath>

namespace Kiv::Gameplay {

uint32_t LB_Delay::executeWithState(LevelLogicRunContext&, float& remaining)
{
    // A negative state means not started, so the starting pass subtracts nothing: a fixed 2
    // seconds begins counting on the next pass, while a fixed 0 is done at once.
    if (remaining >= 0.0f) {
        remaining -= getFrameDelta();
    } else if (mParams.mMinimum == mParams.mMaximum) {
        remaining = mParams.mMinimum;
    } else {
        // Single precision, one fused multiply-add: every peer draws the same.
        const float step = (mParams.mMaximum - mParams.mMinimum) * 0x1p-31f;
        remaining = std::fmaf(step, static_cast<float>(Kiv::Base::drawRandom()), mParams.mMinimum);
    }
    return remaining <= 0.0f ? kBlockDone : kBlockSuspend;
}

LB_DelayUntil::~LB_DelayUntil() { mParams.setKind(kValueNone); }

uint32_t LB_DelayUntil::execute(LevelLogicRunContext& context)
{
    const uint8_t kind = mParams.kind();
    const uint32_t value = evaluateByte(mParams, context);
    // A callback answers with a block result of its own, so it is not reduced to done or suspend.
    if (kind >= kValueCallbackPlain && kind <= kValueCallbackContextExtra)
        return value;
    return value != 0 ? kBlockDone : kBlockSuspend;
}

} // namespace Kiv::Gameplay
