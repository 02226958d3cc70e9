// The tutorial's buffs, the mentor's astral abilities and the script helpers
// of the tutorial steps.
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>
#include <utility>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace TutorialKeys;

// The same event value is declared in two headers. If they drifted apart, an event raised with one
// would no longer match a trigger set on the other, so the build stops here instead.
static_assert(kBuffEvent_TransitionFadeOut == RoomTransitions::RogueBuffEvent_TransitionFadeOut);
static_assert(kFadeSeconds > kFadeInDelay, "the fade would end before it fades the view back in");

namespace TutorialScript {

namespace {

// The number is part of the function itself and the pointer argument is ignored, so a plain
// function pointer is enough to tell the responses apart. A response that didn't finish raises
// nothing.
template <uint32_t Number>
void raiseNumbered(void*, bool finished)
{
    if (finished)
        ComponentTriggers::raiseOnAll(responseDoneEvent(Number), nullptr);
}

// The sequence counts from 0 and the events from 1, hence the + 1: entry 0 raises the event of
// response 1.
template <uint32_t... Numbers>
constexpr std::array<ResponseDoneFn, sizeof...(Numbers)> callbacks(std::integer_sequence<uint32_t, Numbers...>)
{
    return {&raiseNumbered<Numbers + 1>...};
}

constexpr std::array<ResponseDoneFn, kResponseDoneCount> kCallbacks =
    callbacks(std::make_integer_sequence<uint32_t, kResponseDoneCount>());

} // namespace

ResponseDoneFn raiseResponseDone(uint32_t number)
{
    // Number 1 maps to entry 0. Testing for 0 first matters because number - 1 would wrap round to
    // a huge index; 0 and numbers above the count give null, which the caller has to expect.
    return number >= 1 && number <= kResponseDoneCount ? kCallbacks[number - 1] : nullptr;
}

G::LevelLogicCallback_ActorSetInRange* addProximityTrigger(G::CLevelLogic* logic, const char* list,
                                                          const char* locator)
{
    // The node comes back without blocks, so it does nothing until the caller fills them in. Null
    // means it couldn't be created.
    auto* node = G::createCallback<G::LevelLogicCallback_ActorSetInRange>(logic, hashFnv1a(list), hashFnv1a(locator));
    if (!node)
        return nullptr;
    node->mPollInterval = G::makeFloatValue(kProximityPollSeconds);
    node->setRadius(kProximityRadius);
    node->setFirstMemberOnly(false);
    return node;
}

uint32_t makeLocalPlayerLeave(G::LevelLogicRunContext&)
{
    G::CActor* actor = PlayerSlots::actor(0);
    // The lookup is skipped when slot 0 has no actor, so one test below covers both a missing
    // actor and a missing player info. The return value is 1 either way and doesn't tell whether a
    // leave was issued.
    const CPlayerInfo* info = actor ? PlayerInfo::find(actor) : nullptr;
    if (!info)
        return 1;
    G::ActionPlayerLeave(info->mPeerId.c_str(), G::getWorldId(actor), 0).execute(false);
    return 1;
}

} // namespace TutorialScript

namespace TutorialUnit {

namespace {

// The four slot-disable buffs, in the order the tutorial applies them.
constexpr const char* kDisableBuffs[] = {
    "Buff_PlayerFacing_DisablePrimary",
    "Buff_PlayerFacing_DisableDash",
    "Buff_PlayerFacing_DisableSpecial",
    "Buff_PlayerFacing_DisableTool",
};

void addBlocks(G::BuffScript* script, G::BuildingBlockList& list)
{
    // The blocks are moved into the script, so a caller's list is spent afterwards and each
    // operation needs a fresh one. With no script the blocks are dropped along with the caller's
    // list.
    if (script)
        script->addBlocks(std::move(list));
}

// "BB_TriggerCustomLevelEvent" on every level logic with the bearer as the
// event's actor.
void raiseWithBearer(G::BuildingBlockList& list, uint32_t event)
{
    G::CustomLevelEventParams params;
    params.mEvent = G::makeIntValue(static_cast<int32_t>(event));
    params.mbBroadcast = 1;
    params.mActorAKind = 1;
    params.mActorBKind = 0;
    Steps::block(list, hashFnv1a("BB_TriggerCustomLevelEvent"), &params);
}

// While borne: the four disable buffs on the bearer, each with its own
// duration, taken back at the end.
void disableAll(G::BuildingBlockList& list)
{
    // Shared by the end lock and the tracker, so a buff added to the array is disabled by both.
    for (const char* name : kDisableBuffs) {
        const G::ApplyBuffParams params = Steps::bearerApply(hashFnv1a(name));
        Steps::block(list, hashFnv1a("BB_ApplyBuff"), &params);
    }
}

void compositeEvent(G::BuildingBlockList& list, const char* event)
{
    G::CompositeEventParams params;
    params.mpEvent = event;
    params.mFlag = 0;
    Steps::block(list, G::BB_CompositeEvent::kHash, &params);
}

void raiseOnSlot(G::CBuff* buff, const char* slot, uint32_t event)
{
    // Fires when the ability in the slot is activated, whereas raiseOnCharge below waits for its
    // charge trigger.
    G::BuildingBlockList list;
    raiseWithBearer(list, event);
    addBlocks(Steps::operation(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a(slot))), list);
}

void raiseOnCharge(G::CBuff* buff, const char* slot, uint32_t event)
{
    G::BuildingBlockList list;
    raiseWithBearer(list, event);
    addBlocks(Steps::operation(buff, G::AbilityChargeTrigger::fromHash(hashFnv1a(slot))), list);
}

// Lock, animate, (sound,) unlock.
void astral(G::CAbility* ability, const char* animation, uint8_t flags, const char* sound)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The steps run in the order they are added, so each lock needs its matching unlock after the
    // animation; without it the mentor would stay locked. With a sound the timeline has six steps,
    // without one five.
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::playAnimation(list, hashFnv1a(animation), flags);
    if (sound)
        Steps::sound3D(list, sound);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

std::array<G::BuffDefinitionRecord, 6> gBuffs{{
    {kBuffEndLock, &buffThunk<&buildEndLock>, nullptr},
    {kBuffPrepSpecial, &buffThunk<&buildPrepSpecial>, nullptr},
    {kBuffPrepTool, &buffThunk<&buildPrepTool>, nullptr},
    {kBuffFadeScreen, &buffThunk<&buildFadeScreen>, nullptr},
    {kBuffTracker, &buffThunk<&buildTracker>, nullptr},
    {kBuffPing, &buffThunk<&buildPing>, nullptr},
}};

std::array<G::AbilityDefinitionRecord, 2> gAbilities{{
    {kAbilityAstralSpawn, &abilityThunk<&buildAstralSpawn>, nullptr},
    {kAbilityAstralIdle, &abilityThunk<&buildAstralIdle>, nullptr},
}};

// Set by a constant initialiser, so it already holds false before any constructor in the program
// runs, including one that calls linkDefinitions early.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Stays below the two record arrays, which must be initialised before its constructor links them.
const Linker gLinker;

} // namespace

void buildEndLock(G::CBuff* buff)
{
    G::BuildingBlockList list;
    disableAll(list);
    // Goes into the same list as the four disable buffs, so the movement lock hangs on the same
    // trigger and the whole lock comes and goes together.
    const G::ApplyBuffParams lock = Steps::bearerApply(hashFnv1a("Buff_LockMovement"), -1.0f);
    Steps::block(list, hashFnv1a("BB_ApplyBuff"), &lock);
    addBlocks(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

void buildPrepSpecial(G::CBuff* buff) { raiseOnCharge(buff, "special", kEventSpecialCharged); }

void buildPrepTool(G::CBuff* buff) { raiseOnCharge(buff, "tool", kEventToolCharged); }

void buildFadeScreen(G::CBuff* buff)
{
    // Two separate operations: the view fades out as the buff is applied and back in after
    // kFadeInDelay. The buff has to live longer than that delay, which the static_assert at the
    // top checks.
    G::BuildingBlockList out;
    compositeEvent(out, kFadeOutEvent);
    addBlocks(Steps::operation(buff, G::OnApplyTrigger()), out);
    G::BuildingBlockList in;
    compositeEvent(in, kFadeInEvent);
    addBlocks(Steps::operation(buff, G::DelayedFireTrigger(kFadeInDelay)), in);
}

void buildTracker(G::CBuff* buff)
{
    // Each slot gets its own operation and event, so a tutorial step can wait for one particular
    // ability.
    raiseOnSlot(buff, "primary", kEventPrimaryUsed);
    raiseOnSlot(buff, "special", kEventSpecialUsed);
    raiseOnSlot(buff, "tool", kEventToolUsed);
    raiseOnSlot(buff, "dash", kEventDashUsed);
    G::BuildingBlockList list;
    disableAll(list);
    addBlocks(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

void buildPing(G::CBuff* buff)
{
    G::BuildingBlockList list;
    G::SoundParams sound;
    sound.setFMODEventPath(kPingSound);
    Steps::block(list, hashFnv1a("BB_Sound2D"), &sound);
    // The trigger includes reapplying, so a ping given again while the buff is still on sounds
    // once more.
    addBlocks(Steps::operation(buff, G::OnApplyOrReapplyTrigger()), list);
}

void buildAstralSpawn(G::CAbility* ability) { astral(ability, "appear", 0, kAstralSpawnSound); }

void buildAstralIdle(G::CAbility* ability) { astral(ability, "idle", 0x1, nullptr); }

void linkDefinitions()
{
    // Makes a second call harmless: the records would otherwise be linked twice, once by gLinker
    // and once by an explicit caller.
    if (gbLinked)
        return;
    gbLinked = true;
    // The full qualification is needed, because inside this namespace the bare name finds the
    // function without arguments and hides the one that takes a span.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
}

Links links() { return {gBuffs, gAbilities}; }

} // namespace TutorialUnit

} // namespace Kiv::Solvane
