/*
 * Turns timeline and buff events into animation requests on an actor. The play blocks evaluate
 * their parameters, adjust the speed and meet in play, which logs the request and hands it to the
 * actor's representation. The override block edits aliases in the actor's animation set, and the
 * lock block sends a freeze message down the actor's subtree. The blocks keep no state of their
 * own between begin and end; what they need is evaluated or looked up again.
 */
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"

#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace {

// Each request is logged with its key (and the second animation that
// follows it, when it names one), whether or not the actor has the
// animation data to play it.
void play(CActor* actor, uint32_t animation, uint32_t mode, float speed, uint32_t rule, uint32_t extra)
{
    if (PresentationLog::isOn()) {
        const unsigned long long id = actor ? static_cast<unsigned long long>(getWorldId(actor)) : 0ull;
        if (rule != 0)
            PresentationLog::note("animation %08x then %08x on %012llx mode %u speed %.3f", unsigned(animation),
                                  unsigned(rule), id, unsigned(mode), double(speed));
        else
            PresentationLog::note("animation %08x on %012llx mode %u speed %.3f", unsigned(animation), id,
                                  unsigned(mode), double(speed));
    }
    if (CActorRep* rep = findChild<CActorRep>(actor))
        rep->playAnimation(animation, mode, speed, rule, extra);
}

// The speed divided by the divisor's answer; an answer of 0 or one that is
// not finite would make the speed infinite and the clip time undefined, so
// it is ignored.
float dividedSpeed(const PlayAnimationParams& params, void* context, float speed)
{
    if (!params.mpSpeedCallback)
        return speed;
    // Starting at 1 means that a callback which writes nothing leaves the speed as it was. A speed
    // of 2 with a divisor of 4 gives 0.5.
    float divisor = 1.0f;
    params.mpSpeedCallback(context, divisor, 1);
    if (divisor == 0.0f || !std::isfinite(divisor))
        return speed;
    return speed / divisor;
}

// The caller passes extra because the two buff blocks take it from different places: one from bit
// 1 of the flags, the other from mExtra2.
void playForBuff(const PlayAnimationParams& params, EvalContext& context, uint32_t extra)
{
    CActor* bearer = context.getBearer();
    // An unset speed means normal speed, 1. It must be tested first, as must the second animation,
    // where unset becomes 0 and so no follow-up.
    float speed = params.mSpeed.isSet() ? evaluateFloat(params.mSpeed, context, bearer) : 1.0f;
    speed = dividedSpeed(params, &context, speed);
    const uint32_t animation = evaluateId(params.mAnimation, context, bearer);
    const uint32_t rule = params.mSecondAnimation.isSet() ? evaluateId(params.mSecondAnimation, context, bearer) : 0;
    play(bearer, animation, params.mFlags & 1u, speed, rule, extra);
}

// The actor's animation set: a direct child, else the one its
// representation holds (where the representation builds it).
CAnimSet* animSetOf(CActor* actor)
{
    if (CAnimSet* set = findChild<CAnimSet>(actor))
        return set;
    CActorRep* rep = findChild<CActorRep>(actor);
    return rep ? findChild<CAnimSet>(rep) : nullptr;
}

void freeze(CActor* actor, bool frozen, float seconds)
{
    // The flag and the time are widened to int and double, the types in which variadic message
    // handlers can read them.
    if (actor)
        sendToSubtree(actor, SubtreeDepth{}, MsgFreezeAnimation, int32_t(frozen ? 1 : 0), double(seconds));
}

} // namespace

void AB_PlayAnimation::onRun(TimelineContext& context)
{
    float speed = mParams.mSpeed.isSet() ? evaluateFloat(mParams.mSpeed, context, nullptr) : 1.0f;
    speed = dividedSpeed(mParams, &context, speed);
    const uint32_t animation = evaluateId(mParams.mAnimation, context, nullptr);
    const uint32_t rule = mParams.mSecondAnimation.isSet() ? evaluateId(mParams.mSecondAnimation, context, nullptr) : 0;
    // Bit 0 of the flags is the mode and bit 1 the extra word: flags 3 give mode 1 and extra 1,
    // flags 2 give mode 0 and extra 1.
    play(context.getOwnerActor(), animation, mParams.mFlags & 1u, speed, rule, (mParams.mFlags >> 1) & 1u);
}

void BB_PlayAnimation::onExecute(EvalContext& context) { playForBuff(mParams, context, (mParams.mFlags >> 1) & 1u); }

void IdleReturnAnimationBlock::onBegin(EvalContext& context) { playForBuff(mParams, context, mParams.mExtra2); }

void IdleReturnAnimationBlock::onEnd(EvalContext& context)
{
    // With early-end set, a buff that ran out by itself does not force idle. Without an owner buff
    // the time left is unknown, and nothing is played either.
    if (mParams.mExtra1) {
        const CBuff* buff = context.getOwnerBuff();
        if (!buff || !(buff->getRemaining() > 0.0f))
            return;
    }
    CActor* bearer = context.getBearer();
    const CAnimSet* set = animSetOf(bearer);
    if (!set)
        return;
    // If another animation has taken over in the meantime, it is left to play on instead of being
    // cut off by idle.
    if (set->isPlaying(evaluateId(mParams.mAnimation, context, bearer)))
        play(bearer, kIdleAnimation, 1, 1.0f, 0, mParams.mExtra2);
}

void BB_OverrideAnimation::onBegin(EvalContext& context)
{
    // An alias needs both names; with one missing, or no animation set on the bearer, nothing is
    // redirected.
    if (CAnimSet* set = mParams.mpFrom && mParams.mpTo ? animSetOf(context.getBearer()) : nullptr)
        set->setAlias(mParams.mpFrom, mParams.mpTo);
}

void BB_OverrideAnimation::onEnd(EvalContext& context)
{
    // The set is looked up again, as the bearer may have lost or rebuilt it since the begin.
    // Clearing needs just the name that was redirected.
    if (CAnimSet* set = mParams.mpFrom ? animSetOf(context.getBearer()) : nullptr)
        set->clearAlias(mParams.mpFrom);
}

void AB_LockAnimations::onRun(TimelineContext& context)
{
    // A lock without a positive time is ignored, while an unlock goes through whatever its
    // duration: lock with 0 does nothing, unlock with 0 unfreezes. The negated test also rejects a
    // NaN duration.
    if (mParams.mbLock && !(mParams.mDuration > 0.0f))
        return;
    if (!mParams.mbToSelection) {
        freeze(context.getOwnerActor(), mParams.mbLock != 0, mParams.mDuration);
        return;
    }
    // Empty places in the selection do no harm, because freeze skips a null actor.
    for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
        freeze(context.getSelectedActor(i), mParams.mbLock != 0, mParams.mDuration);
}

} // namespace Kiv::Gameplay
