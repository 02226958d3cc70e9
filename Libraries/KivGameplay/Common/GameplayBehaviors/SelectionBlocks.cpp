/*
 * Small blocks that empty a selection, add or remove single actors, or move actors between a
 * selection and a named, tracked actor set. The ability blocks work on the ability's own list, the
 * others on the selection in the context they are given. A tracked set is found by name hash and
 * outlives the run, so one level logic block can store a selection there and another can bring it
 * back later. A missing actor or set makes a step do nothing, and the level logic blocks report
 * done all the same.
 */
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

// A null name is stored as hash 0.
ActorNameFilter::ActorNameFilter(const char* name, uint8_t flag)
    : mNameHash(name ? Kiv::Base::hashFnv1a(name) : 0), mFlag(flag)
{
}

CActorSet* findTrackedSet(uint32_t nameHash)
{
    // Starts from an empty handle on each call, so no result is remembered here between lookups.
    WeakHandle none;
    return findTrackedActorSet(none, nameHash);
}

// ---- ability -------------------------------------------------------------

void AB_ClearSelection::update(TimelineContext& context)
{
    if (context.mpAbility)
        context.mpAbility->clearSelection();
}

void AB_SelectMyself::update(TimelineContext& context)
{
    if (!context.mpAbility)
        return;
    // The ability's list keeps duplicates, so a second run adds the owner again.
    if (CActor* owner = context.getOwnerActor())
        context.mpAbility->addSelectedActor(owner);
}

// ---- buff ----------------------------------------------------------------

int32_t SelectionBuffBlock::execute(EvalContext& context)
{
    // Both entry points lead to act(), so a derived block writes its step once and must cope with
    // it running again on the same selection.
    act(context);
    return 1;
}

void SelectionBuffBlock::apply(EvalContext& context) { act(context); }

void BB_ClearSelection::act(EvalContext& context) { context.mSelection.clear(); }

void BB_SelectBearer::act(EvalContext& context)
{
    if (CActor* bearer = context.getBearer())
        context.mSelection.add(bearer);
}

void BB_DeselectBearer::act(EvalContext& context)
{
    if (CActor* bearer = context.getBearer())
        context.mSelection.remove(bearer);
}

void BB_SelectBestower::act(EvalContext& context)
{
    if (CActor* bestower = findBuffSourceActor(context.getOwnerBuff()))
        context.mSelection.add(bestower);
}

void BB_SelectActorOfInterest::act(EvalContext& context)
{
    // 0 picks the first actor, any other value the second; a null one adds nothing.
    if (CActor* actor = mParams.mWhich == 0 ? context.mpFirstActor : context.mpSecondActor)
        context.mSelection.add(actor);
}

// ---- level logic -----------------------------------------------------------

uint32_t LB_ClearSelection::execute(LevelLogicRunContext& context)
{
    context.mSelection.clear();
    return kBlockDone;
}

uint32_t LB_SelectActorOfInterest::execute(LevelLogicRunContext& context)
{
    // A reference, so that the reset below clears the handle in the arguments and not a copy. This
    // happens when it no longer resolves to an actor.
    WeakHandle& handle = mParams.mWhich == 0 ? context.mArgs.mActorA : context.mArgs.mActorB;
    if (CActor* actor = componentAs<CActor>(handle.resolve()))
        context.mSelection.add(actor);
    else
        handle.reset();
    return kBlockDone;
}

uint32_t LB_SelectTrackedActors::execute(LevelLogicRunContext& context)
{
    CActorSet* set = findTrackedSet(mParams.mNameHash);
    if (!set)
        return kBlockDone;
    const uint32_t size = set->getCount();
    for (uint32_t i = 0; i < size; ++i) {
        CActor* actor = set->get(i);
        if (!actor)
            continue;
        // The flags are read only when dead actors are to be left out.
        if (mParams.mbIncludeDead || (getWorldFlags(actor) & kActorFlagDead) == 0)
            context.mSelection.add(actor);
    }
    return kBlockDone;
}

uint32_t LB_TrackSelectedActors::execute(LevelLogicRunContext& context)
{
    CActorSet* set = findTrackedSet(mParams.mNameHash);
    if (!set) {
        // The set is created on first use. Without a live level or a registered set type there is
        // nowhere to keep the actors, and the selection stays as it is.
        CLevel* level = CLevel::findLive();
        if (!level || CActorSet::sTypeIndex == kNoTypeIndex)
            return kBlockDone;
        set = static_cast<CActorSet*>(createComponent(level, CActorSet::sTypeIndex));
        if (!set)
            return kBlockDone;
        // The tag is what findTrackedSet() searches by; without it the next run would create
        // another set.
        setSlotTag(set, mParams.mNameHash);
    }
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* actor = componentAs<CActor>(context.mSelection.actorAt(i));
        if (!actor)
            continue;
        bool held = false;
        // Read again for each actor because add() below may have grown the set. With A and B
        // selected and B already in the set, only A is added.
        const uint32_t size = set->getCount();
        for (uint32_t j = 0; j < size && !held; ++j)
            held = set->get(j) == actor;
        if (!held)
            set->add(actor);
    }
    return kBlockDone;
}

uint32_t LB_ClearTrackedActors::execute(LevelLogicRunContext&)
{
    // A missing set is skipped whatever the flag says.
    if (CActorSet* set = findTrackedSet(mParams.mNameHash))
        set->clear();
    return kBlockDone;
}

// ---- shot ------------------------------------------------------------------

uint32_t SB_ClearSelection::execute(ShotContext& context)
{
    context.mSelection.clear();
    return kBlockDone;
}

} // namespace Kiv::Gameplay
