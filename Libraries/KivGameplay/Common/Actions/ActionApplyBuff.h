#pragma once
// Applies a buff, named by the FNV-1a hash of its definition name in the
// design-data list "*AllBuffs*", to an actor's CBuffSet, which reapplies a
// matching buff or makes a new one (by the definition's stacking mode) with
// the instigator's world id, the stacks, the duration and the seven apply
// parameters. After apply mBuffGuid holds the applied buff's world id.
// Replicated, once a buff was applied, as "PktApplyBuff", or as
// "PktApplyBuffBasic" when the three float and four integer parameters are
// all 0; stacks and integer parameters 1 and 2 travel in 16 bits. A
// reapply that ends the buff is sent as the cancel of that buff by its id
// ("PktCancelBuff"), so that the peers end their copy too.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionApplyBuff : public GameplayAction {
public:
    // The fields in their order; mBuffGuid and mbApplied start at 0. A
    // negative duration asks for the buff's own: apply replaces it by the
    // descriptor's default duration when it has one, else the buff is
    // unlimited.
    ActionApplyBuff(ActorReference instigator, ActorReference target, uint32_t buffHash, uint32_t designKey,
                    int32_t intParam3, int32_t intParam4, uint32_t userWord, float duration, int32_t stacks,
                    float floatParam1, float floatParam2, float floatParam3, int32_t intParam1, int32_t intParam2)
        : mInstigator(instigator), mTarget(target), mBuffHash(buffHash), mDesignKey(designKey), mIntParam3(intParam3),
          mIntParam4(intParam4), mUserWord(userWord), mDuration(duration), mStacks(stacks),
          mFloatParam1(floatParam1), mFloatParam2(floatParam2), mFloatParam3(floatParam3), mIntParam1(intParam1),
          mIntParam2(intParam2)
    {
    }

    // The world id a new buff gets (0: the world chooses one).
    void setBuffGuid(uint64_t guid) { mBuffGuid = guid; }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mInstigator; // may be empty
    ActorReference mTarget;
    uint32_t mBuffHash;
    uint32_t mDesignKey;
    int32_t mIntParam3;
    int32_t mIntParam4;
    uint32_t mUserWord; // kept by the new buff; not replicated
    float mDuration;
    int32_t mStacks;
    float mFloatParam1;
    float mFloatParam2;
    float mFloatParam3;
    int32_t mIntParam1;
    int32_t mIntParam2;
    uint64_t mBuffGuid = 0;
    uint8_t mbApplied = 0;
    // After apply: the world id of the buff the reapply ended, else 0.
    uint64_t mEndedBuffGuid = 0;
};

} // namespace Kiv::Gameplay
