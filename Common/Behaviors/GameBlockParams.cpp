/*
 * Tests whether an actor carries a buff with enough stacks, for use as a condition on blocks. The
 * create functions place a condition in the open scratch arena; later the evaluate overload for
 * the running context picks the actor, and testActor does the lookup and the negation. The
 * conditions differ just in which actor they pick. A reset for the id list record stands here as
 * well.
 */
#include "Common/Behaviors/GameBlockParams.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>

namespace Kiv::Solvane {

IdListParams& IdListParams::reset()
{
    // The old elements pointer is dropped without being freed, so don't call this on a list that
    // owns its memory.
    mIds.mCount = 0;
    mIds.mCapacity = 0;
    mIds.mpElements = nullptr;
    mA = 0;
    mB = -1;
    mC = 1;
    mD = 0;
    return *this;
}

BuffStackCondition* BuffStackCondition::create(uint32_t buff, int32_t minimumStacks, uint8_t invert)
{
    using Kiv::Gameplay::ScratchArena;
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(BuffStackCondition), 8);
    // The arena owns the object, so callers must not delete it, and they have to check for null
    // before setting fields such as mbSecondActor.
    return memory ? new (memory) BuffStackCondition(buff, minimumStacks, invert) : nullptr;
}

bool BuffStackCondition::testActor(Kiv::Gameplay::CActor* actor) const
{
    // Tested before the negation, so that a missing actor can't turn into true when mInvert is
    // set.
    if (!actor)
        return false;
    const bool found = Kiv::Gameplay::hasBuffStacks(actor, mBuff, mMinimumStacks);
    // Works as an exclusive or: found false with mInvert 1 gives true, found true with mInvert 1
    // gives false. Any value other than 0 inverts.
    return found != (mInvert != 0);
}

bool BuffStackCondition::test(Kiv::Gameplay::EvalContext& context) { return testActor(context.getBearer()); }

bool BuffStackCondition::evaluate(Kiv::Gameplay::EvalContext& context)
{
    return test(context);
}

bool BuffStackCondition::evaluate(Kiv::Gameplay::TimelineContext& context)
{
    return testActor(context.getOwnerActor());
}

bool BuffStackCondition::evaluate(Kiv::Gameplay::LevelLogicRunContext& context)
{
    // The constructor leaves mbSecondActor at 0, so the first actor is tested unless the builder
    // sets the field after create.
    return testActor(Kiv::Gameplay::handleActor(mbSecondActor ? context.mArgs.mActorB : context.mArgs.mActorA));
}

namespace {

// Shared by the three create functions below; Condition must take the same three arguments, which
// the classes get by inheriting HasBuffTest's constructor.
template <class Condition>
Condition* inScratch(uint32_t buff, int32_t minimumStacks, uint8_t negate)
{
    using Kiv::Gameplay::ScratchArena;
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Condition), alignof(Condition));
    return memory ? new (memory) Condition(buff, minimumStacks, negate) : nullptr;
}

} // namespace

bool HasBuffTest::testActor(Kiv::Gameplay::CActor* actor) const
{
    if (!actor)
        return false;
    return Kiv::Gameplay::hasBuffStacks(actor, mBuff, mMinimumStacks) != (mNegate != 0);
}

OtherActorHasBuffCondition* OtherActorHasBuffCondition::create(uint32_t buff, int32_t minimumStacks, uint8_t negate)
{
    return inScratch<OtherActorHasBuffCondition>(buff, minimumStacks, negate);
}

bool OtherActorHasBuffCondition::evaluate(Kiv::Gameplay::EvalContext& context)
{
    return testActor(context.mpFirstActor);
}

ShotOwnerHasBuffCondition* ShotOwnerHasBuffCondition::create(uint32_t buff, int32_t minimumStacks, uint8_t negate)
{
    return inScratch<ShotOwnerHasBuffCondition>(buff, minimumStacks, negate);
}

bool ShotOwnerHasBuffCondition::evaluate(Kiv::Gameplay::ShotContext& context)
{
    // A context without a shot is passed on as a null actor and so gives false, even when negated.
    return testActor(context.mpShot ? context.mpShot->getOwner() : nullptr);
}

TouchedActorHasBuffCondition* TouchedActorHasBuffCondition::create(uint32_t buff, int32_t minimumStacks,
                                                                   uint8_t negate)
{
    return inScratch<TouchedActorHasBuffCondition>(buff, minimumStacks, negate);
}

bool TouchedActorHasBuffCondition::evaluate(Kiv::Gameplay::ShotContext& context)
{
    return testActor(context.mpContextActor);
}

} // namespace Kiv::Solvane
