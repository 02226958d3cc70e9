/*
 * Turns level-logic and buff blocks into events on the game event bus. The level-logic blocks
 * publish without looking at their context, while the buff forms first go through a shared check
 * that the bearer belongs to a local player. The id list block needs its init before it is run,
 * since init gives it its own copy of the ids.
 */
#include "Common/Behaviors/GameBlocks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;

// The argument types and their order are the event's contract with its listeners, listed beside
// the key in the header.
void publishVisibility(int32_t element, bool visible)
{
    Kiv::Base::gGameEventBus.publish(kEventHudElementVisibility, element, visible);
}

// The buff forms publish only for a local player's bearer; without the flag
// they also need a local player actor on this machine.
void publishForBearer(EvalContext& context, const Int32Param& params, bool visible)
{
    // A set flag skips just this first test. With flag 1 and no local player actor the code goes
    // on, but the bearer must still pass the test below.
    if (!params.mFlag && !Kiv::Gameplay::ActorHelpers::hasLocalPlayerActor())
        return;
    Kiv::Gameplay::CActor* bearer = context.getBearer();
    if (!bearer || !Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(bearer))
        return;
    publishVisibility(params.mValue, visible);
}

} // namespace

uint32_t LB_ShowHUDElement::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    publishVisibility(mParams.mElement, true);
    return Kiv::Gameplay::kBlockDone;
}

uint32_t LB_HideHUDElement::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    publishVisibility(mParams.mElement, false);
    return Kiv::Gameplay::kBlockDone;
}

int32_t BB_ShowHUDElement::execute(EvalContext& context)
{
    publishForBearer(context, mParams, true);
    // The result is 0 whether or not anything was published, so a caller can't tell the two apart.
    return 0;
}

int32_t BB_HideHUDElement::execute(EvalContext& context)
{
    publishForBearer(context, mParams, false);
    return 0;
}

uint32_t LB_JoystickDemo::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    // The value is read as raw bits, not converted: a record filled with setInt(3) publishes 3,
    // but one whose mValue was set to 1.0f would publish 1065353216.
    Kiv::Base::gGameEventBus.publish(kEventJoystickDemo, mParams.mFlags[0] != 0, mParams.asInt(),
                                     mParams.mFlags[1] != 0);
    return Kiv::Gameplay::kBlockDone;
}

void LB_NotifyIdList::init()
{
    const uint32_t count = mParams.mIds.mCount;
    const uint16_t* source = mParams.mIds.elements();
    // The header is emptied before anything can fail, so each early return leaves an empty list
    // and not a pointer into the caller's memory.
    mParams.mIds.mCount = 0;
    mParams.mIds.mCapacity = 0;
    mParams.mIds.mpElements = nullptr;
    if (count == 0 || !source)
        return;
    using Kiv::Gameplay::ScratchArena;
    // Sized in bytes: three ids take 6.
    void* memory = ScratchArena::allocate(ScratchArena::current(), count * uint32_t(sizeof(uint16_t)), 8);
    if (!memory)
        return;
    std::memcpy(memory, source, count * sizeof(uint16_t));
    // The header is filled in after the copy, with capacity equal to count, as the list is not
    // meant to grow.
    mParams.mIds.mpElements = memory;
    mParams.mIds.mCount = count;
    mParams.mIds.mCapacity = count;
}

uint32_t LB_NotifyIdList::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    const Kiv::RTTI::ArrayOf<uint16_t>* ids = &mParams.mIds;
    // Listeners receive a pointer to this block's own list, so one that wants the ids later has to
    // copy them.
    Kiv::Base::gGameEventBus.publish(kEventNotifyIdList, ids, mParams.mA, mParams.mB, mParams.mC, mParams.mD);
    return Kiv::Gameplay::kBlockDone;
}

uint32_t LB_NotifySignal::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    Kiv::Base::gGameEventBus.publish(kEventNotifySignal);
    return Kiv::Gameplay::kBlockDone;
}

uint32_t LB_NotifyFlag::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    // Other values, such as 0 or 2, publish nothing, yet the block still reports that it is done.
    if (mParams.mValue == 1)
        Kiv::Base::gGameEventBus.publish(kEventNotifyFlag, mParams.mFlag);
    return Kiv::Gameplay::kBlockDone;
}

} // namespace Kiv::Solvane
