#pragma once
// The client blocks that play an actor's animations, return it to idle,
// redirect one animation name to another while a buff lasts and freeze
// animation playback. Timeline elements act on the ability's owner actor (or
// its selected actors), buff blocks on the buff's bearer.
#include "KivGameplay/Client/Presentation/ClientBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The idle animation an idle-return block plays at its end.
constexpr uint32_t kIdleAnimation = 0x45aa17b3; // "Idle"

// Plays the animation on the owner actor's representation, at the speed
// divided by what the record's divisor writes (a divisor of 0 or one that is
// not finite leaves the speed alone).
class AB_PlayAnimation : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0xd06b7545;
    ~AB_PlayAnimation() override { clearValueKinds(mParams.mAnimation, mParams.mSecondAnimation, mParams.mSpeed); }
    void onRun(TimelineContext& context) override;
    PlayAnimationParams mParams; // mSecondAnimation: the chain rule (kind 0: none)
};

class BB_PlayAnimation : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x1353bcae;
    ~BB_PlayAnimation() override { clearValueKinds(mParams.mAnimation, mParams.mSecondAnimation, mParams.mSpeed); }
    void onExecute(EvalContext& context) override;
    PlayAnimationParams mParams;
};

// Begin plays the animation on the bearer; end returns the bearer to "Idle"
// while that animation still plays, and with early-end only (mExtra1) only
// when the buff ends with time left. mExtra2 is the extra word of both.
class IdleReturnAnimationBlock : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0xa5a14ec3;
    ~IdleReturnAnimationBlock() override
    {
        clearValueKinds(mParams.mAnimation, mParams.mSecondAnimation, mParams.mSpeed);
    }
    void onBegin(EvalContext& context) override;
    void onEnd(EvalContext& context) override;
    PlayAnimationParams mParams;
};

class BB_OverrideAnimation : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x45c6913c;
    void onBegin(EvalContext& context) override;
    void onEnd(EvalContext& context) override;
    AnimationAliasParams mParams;
};

// Freezes (for a positive time) or unfreezes the animations of the owner
// actor or of every selected actor.
class AB_LockAnimations : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0x93018c0f;
    void onRun(TimelineContext& context) override;
    LockAnimationsParams mParams;
};

} // namespace Kiv::Gameplay
