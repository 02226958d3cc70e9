/*
 * Runs the buff, ability timeline and level logic blocks that select actors, switch abilities and
 * change the actor a buff or ability belongs to. Most blocks fetch an actor from their context,
 * look for the child component they need and quietly do nothing when either is missing. Buff
 * blocks come in pairs, where apply makes a change and remove takes it back; what has to survive
 * between the two lives outside the block, in the buff's variables or in the bearer's components.
 * Level logic blocks use the same toggle and ranking helpers, but read their targets from the run
 * context or from the player list.
 */
#include "Common/Blocks/SelectionBlocks.h"

#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/VisibilityRules.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Gameplay::TimelineContext;

namespace {

// The world flag bit that rankPlayers tests when a record asks to skip the dead.
constexpr uint64_t kDeadFlag = 0x800;
constexpr uint32_t kSlotCount = 4;

// A null actor, an actor without a CPet and a CPet that holds no pet all give null, so callers
// need only one test.
CActor* petOf(CActor* actor)
{
    CPet* pet = actor ? Kiv::Gameplay::findChild<CPet>(actor) : nullptr;
    return pet ? pet->pet() : nullptr;
}

// The argument travels as a plain integer, so the event id is what tells a handler which type to
// cast it back to. Without an owner actor or a CBuffSet nothing is raised.
void fireOnAbilityActor(TimelineContext& context, uint32_t event, uint64_t argument)
{
    CActor* actor = context.getOwnerActor();
    Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    if (buffs)
        buffs->raiseOnAll(event, argument);
}

// Begin and end differ only in the flag, so both resolve the record to the same slot or id. Slot
// hashes are mapped here: a record with slot 4 and the hash of slot 1 as its id switches slot 1.
void toggleOnBearer(EvalContext& context, const DisableAbilityParams& record, bool enabled)
{
    CActor* bearer = context.getBearer();
    ActionSetAbilityEnabled action;
    if (!bearer || !SelectionBlocks::abilityToggle(record.mSlot, record.mAbilityId, enabled, true, action))
        return;
    // abilityToggle assigns the whole action, so the target has to be set after it; set earlier,
    // it would be overwritten.
    action.mTarget = ActorRef(bearer);
    // Every machine that runs the buff switches it itself.
    action.execute(true);
}

// The accessory handle kept in the buff's variable; null when none is kept.
Kiv::Gameplay::WeakHandle* accessorySlot(EvalContext& context, bool create)
{
    static_assert(sizeof(Kiv::Gameplay::WeakHandle) <= 16, "the handle fits a variable's value");
    Kiv::Gameplay::CBuff* buff = context.getOwnerBuff();
    // Passing create as false lets begin and end look for a kept handle without asking for a new
    // variable.
    void* slot = buff ? buff->mVariables.find(BB_CreateHeroAccessory::kAccessoryVariable, create) : nullptr;
    return static_cast<Kiv::Gameplay::WeakHandle*>(slot);
}

} // namespace

namespace SelectionBlocks {

// Fills out only when it returns true; after false the caller must not execute the action. Slot 2
// gives a by-slot action for index 2 and ignores abilityId, while slot 4 with an id of 0 returns
// false.
bool abilityToggle(int32_t slot, uint32_t abilityId, bool enabled, bool mapSlotHashes, ActionSetAbilityEnabled& out)
{
    if (slot == kSlotById) {
        if (abilityId == 0)
            return false;
        // Without the mapping, an id equal to a slot hash is passed on as an ordinary ability id.
        if (mapSlotHashes) {
            for (uint32_t index = 0; index < kSlotCount; ++index) {
                if (abilitySlotHash(index) == abilityId) {
                    out = ActionSetAbilityEnabled(ActionSetAbilityEnabled::BySlot{}, index, enabled ? 1 : 0);
                    return true;
                }
            }
        }
        out = ActionSetAbilityEnabled(abilityId, enabled ? 1 : 0);
        return true;
    }
    out = ActionSetAbilityEnabled(ActionSetAbilityEnabled::BySlot{}, static_cast<uint32_t>(slot), enabled ? 1 : 0);
    return true;
}

// Collects and sorts all candidates before cutting the list, so the limit keeps the best ranked
// rather than the first found. The result is the number of entries written to out; entries beyond
// it are left untouched.
uint32_t rankPlayers(const SelectPlayersByValueParams& record, CActor** out, uint32_t maximum)
{
    if (record.mField > CPlayerInfo::kKeyedField || !out)
        return 0;
    constexpr uint32_t kMostPlayers = 64;
    Kiv::Gameplay::Component* infos[kMostPlayers] = {};
    const uint32_t count = Kiv::Gameplay::enumerateComponents(infos, kMostPlayers, CPlayerInfo::sTypeIndex, false);
    struct Ranked {
        CActor* actor;
        float value;
    };
    std::vector<Ranked> ranked;
    for (uint32_t i = 0; i < count; ++i) {
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(infos[i]);
        CActor* actor = info ? Kiv::Gameplay::findActor(info) : nullptr;
        if (!actor)
            continue;
        if (record.mbSkipDead && (Kiv::Gameplay::getWorldFlags(actor) & kDeadFlag))
            continue;
        // -1 has to be tested before the cast, which would turn it into 255 and compare that with
        // the team.
        if (record.mSide != -1 && actor->mTeam != static_cast<uint8_t>(record.mSide))
            continue;
        ranked.push_back({actor, PlayerInfo::infoField(*info, record.mField, record.mKey)});
    }
    // Only bit 0 counts: 1 and 3 sort lowest first, 0 and 2 highest first.
    const bool lowestFirst = (record.mAscending & 1) != 0;
    // The stable sort keeps players with equal values in the order they were enumerated, so a tie
    // at the cut goes to the one found first.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
        return lowestFirst ? a.value < b.value : a.value > b.value;
    });
    // A negative limit selects nobody; cast directly, it would become a huge unsigned number. With
    // mMaxCount 3, five ranked players and a maximum of 10, three are taken.
    const uint32_t wanted = record.mMaxCount < 0 ? 0 : static_cast<uint32_t>(record.mMaxCount);
    const uint32_t taken = std::min({wanted, static_cast<uint32_t>(ranked.size()), maximum});
    for (uint32_t i = 0; i < taken; ++i)
        out[i] = ranked[i].actor;
    return taken;
}

} // namespace SelectionBlocks

// Answers 1 whether or not a pet was found, so the result does not tell if the selection grew.
int32_t BB_SelectBearerPet::execute(EvalContext& context)
{
    if (CActor* pet = petOf(context.getBearer()))
        context.mSelection.add(pet);
    return 1;
}

void BB_SelectBearerPet::apply(EvalContext& context) { execute(context); }

// Adds to the ability's own selection, unlike the buff block above, which adds to the context's.
// An update without an ability has nowhere to put the pet.
void AB_TargetOwnerPet::update(TimelineContext& context)
{
    if (!context.mpAbility)
        return;
    if (CActor* pet = petOf(context.getOwnerActor()))
        context.mpAbility->addSelectedActor(pet);
}

// The local array is as large as a selection can be, and its capacity is passed as the maximum, so
// the ranking cannot write past it. Actors are added in ranking order, after whatever the
// selection already holds.
uint32_t LB_SelectPlayersByValue::execute(LevelLogicRunContext& context)
{
    CActor* ranked[Kiv::Gameplay::ActorSelection::kCapacity] = {};
    const uint32_t count = SelectionBlocks::rankPlayers(mParams, ranked, Kiv::Gameplay::ActorSelection::kCapacity);
    for (uint32_t i = 0; i < count; ++i)
        context.mSelection.add(ranked[i]);
    return 1;
}

void BB_DisableAbility::apply(EvalContext& context) { toggleOnBearer(context, mParams, false); }

void BB_DisableAbility::remove(EvalContext& context) { toggleOnBearer(context, mParams, true); }

// Differs from the buff block in two ways: ids are not checked against the slot hashes, and the
// action is executed with false instead of true. A target choice other than the two constants
// switches nothing.
uint32_t LB_SetAbilityEnabled::execute(LevelLogicRunContext& context)
{
    auto toggle = [&](CActor* target) {
        ActionSetAbilityEnabled action;
        if (!target || !SelectionBlocks::abilityToggle(mParams.mSlot, mParams.mAbilityId, mParams.mbEnabled != 0,
                                                        false, action))
            return;
        action.mTarget = ActorRef(target);
        action.execute(false);
    };
    if (mParams.mTarget == SetAbilityEnabledParams::kTargetFirstActor) {
        toggle(Kiv::Gameplay::componentAs<CActor>(context.mArgs.mActorA.resolve()));
    } else if (mParams.mTarget == SetAbilityEnabledParams::kTargetSelection) {
        for (uint32_t i = 0; i < context.mSelection.count(); ++i)
            toggle(Kiv::Gameplay::componentAs<CActor>(context.mSelection.actorAt(i)));
    }
    return 1;
}

// The value is evaluated once, at begin; a later change of its source does not reach the loadout
// through this block.
void BB_SetLoadoutOverride::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (CLoadout* loadout = bearer ? Kiv::Gameplay::findChild<CLoadout>(bearer) : nullptr)
        loadout->mLoadoutOverride = mParams.mValue.evaluateInt(context, bearer);
}

void BB_SetLoadoutOverride::remove(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (CLoadout* loadout = bearer ? Kiv::Gameplay::findChild<CLoadout>(bearer) : nullptr)
        loadout->mLoadoutOverride = -1;
}

// The order matters: the accessory must exist before it can be coloured or given a side, and its
// handle is stored last. If creation yields no actor, the method leaves before any of that.
void BB_CreateHeroAccessory::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    // A handle that no longer resolves does not count, so a begin after the accessory has gone
    // creates a new one.
    if (Kiv::Gameplay::WeakHandle* kept = accessorySlot(context, false); kept && kept->resolve())
        return;
    ActionHeroAccessoryCreate create(mParams.mDefinitionId, ActorRef(bearer), mParams.mSpawnValue, 0, 0);
    create.execute(false);
    CActor* accessory = create.mCreated.resolve();
    if (!accessory)
        return;
    float colour[3] = {mParams.mColour[0], mParams.mColour[1], mParams.mColour[2]};
    // The record's colour is passed twice, as pointers to write through and as values. The values
    // are copied before the call, so the callback can still read the original green after it has
    // written red.
    if (mParams.mpColourCallback)
        mParams.mpColourCallback(context, &colour[0], &colour[1], &colour[2], colour[0], colour[1], colour[2]);
    // One channel other than 0 is enough: (0, 0, 0.5) is applied, with red and green set to 0.
    if (colour[0] != 0.0f || colour[1] != 0.0f || colour[2] != 0.0f)
        Kiv::Gameplay::ActionSetUniformColor(ActorRef(accessory), colour[0], colour[1], colour[2]).execute(false);
    const uint8_t side = mParams.mbSideFromBearer ? bearer->mTeam
                                                  : static_cast<uint8_t>(mParams.mSide.evaluateBool(context, bearer));
    if (side != 255)
        Kiv::Gameplay::ActionSetTeam(ActorRef(accessory), side).execute(false);
    if (Kiv::Gameplay::WeakHandle* slot = accessorySlot(context, true))
        slot->set(accessory);
}

// Finds the accessory only through the buff's variable. If the handle is absent or no longer
// resolves, there is nothing to destroy and the method leaves early.
void BB_CreateHeroAccessory::remove(EvalContext& context)
{
    Kiv::Gameplay::WeakHandle* kept = accessorySlot(context, false);
    CActor* accessory = kept ? Kiv::Gameplay::componentAs<CActor>(kept->resolve()) : nullptr;
    if (!accessory)
        return;
    Kiv::Gameplay::ActionActorDestroy(Kiv::Gameplay::getWorldId(accessory), false).execute(false);
    // Clearing the handle lets a later begin on the same buff create an accessory again.
    kept->reset();
}

void BB_OverrideVisibility::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    auto* visibility = bearer ? Kiv::Gameplay::findChild<Kiv::Gameplay::CVisibility>(bearer) : nullptr;
    if (!visibility)
        return;
    VisibilityRules::pushForMode(*visibility, mParams.mMode);
}

// Both rules are popped without looking at the mode, so this end serves whichever rule begin
// pushed.
void BB_OverrideVisibility::remove(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    auto* visibility = bearer ? Kiv::Gameplay::findChild<Kiv::Gameplay::CVisibility>(bearer) : nullptr;
    if (!visibility)
        return;
    // Each pop restores only a rule that was saved.
    visibility->popVisibilityTest();
    visibility->popForceVisibleTest();
}

void AB_SendBuffEvent::update(TimelineContext& context)
{
    // The event lives on this call's stack and the buffs get its address, so a handler has to copy
    // what it needs and must not keep the pointer.
    AbilityTimelineEvent event{mParams.mValue, context.mpAbility};
    fireOnAbilityActor(context, SelectionBlocks::kOnAbilityTimelineEvent, reinterpret_cast<uintptr_t>(&event));
}

void AB_SendBuffSignal::update(TimelineContext& context)
{
    // Here the argument is the ability pointer itself, not an AbilityTimelineEvent, and it is null
    // when the context has no ability.
    fireOnAbilityActor(context, SelectionBlocks::kOnAbilityTimelineSignal,
                       reinterpret_cast<uintptr_t>(context.mpAbility));
}

void AB_Transform::update(TimelineContext& context)
{
    if (CActor* actor = context.getOwnerActor())
        ActionTransform(ActorRef(actor)).execute(false);
}

} // namespace Kiv::Solvane
