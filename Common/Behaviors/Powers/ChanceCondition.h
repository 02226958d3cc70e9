#pragma once
// A chance: true when a uniform draw r = draw / 2^31 from the game's source
// is at most p. The draw comes first, whatever p is; p is then evaluated in
// the caller's context (a constant, a callback or a variable read as a float,
// unset reading 0). p <= 0 can still pass on a draw of exactly 0, p >= 1
// always passes.
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {

class ChanceCondition : public BlockCondition {
public:
    explicit ChanceCondition(const TypedValue32& chance) : mChance(chance) {}
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;

    // One draw against p; `decide` is the answer for a given draw.
    static bool roll(float chance);
    static bool decide(int draw, float chance);

    TypedValue32 mChance;
};

} // namespace Kiv::Gameplay
