// The health pickups' logics and their glow, built on the pickup callback
// node the pickup component fires when a hero touches the pickup (the
// toucher first, the pickup second).
#include "Common/Behaviors/Upgrades/HealthPickups.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/PickupValue.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <initializer_list>
#include <utility>

namespace Kiv::Solvane::HealthPickups {

namespace {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

constexpr int8_t kHealFlyout = 9;
constexpr uint8_t kTargetFirstActor = 2;

using PickupBlocks::appendLevelBlocks;

// A touch does something only when the test fails (the lock or lockout is
// not there).
void attachTouch(G::CLevelLogic* logic, G::BlockCondition* refused, G::BuildingBlockList taken)
{
    // The condition describes the refusal, so the effects sit in the else list and the then list
    // stays empty. Putting them in the then list would heal only while the lock is present.
    G::IfParams branch;
    branch.mpCondition = refused;
    branch.mElse = std::move(taken);
    G::BuildingBlockList touched;
    appendLevelBlocks(touched, {{"LB_If", &branch}});
    // Without a callback node nothing is attached, and the blocks built above are dropped with the
    // local list.
    if (auto* callback = G::createCallback<LevelLogicCallback_Pickup>(logic))
        callback->mBlocks.appendList(touched);
}

// Leaves the amount open, since one pickup fills it from a callback and the other with a constant.
G::FlyoutTextParams healText()
{
    G::FlyoutTextParams text;
    text.setKind(kHealFlyout).setLocalPlayerOnly();
    return text;
}

void buildHealthPickup(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    BuffStackCondition* locked = BuffStackCondition::create(hashFnv1a("Buff_Pickup_SpawnLock"), 0, 0);
    // The lock sits on the pickup, which is the event's second actor. Without this flag the test
    // would look at the hero who touches it.
    if (locked)
        locked->mbSecondActor = 1;
    const G::ActorOfInterestParams toucher{0};
    G::ModifyResourceParams heal;
    heal.mAttributeIndex = 0;
    // The pickup's value is fetched at the touch, once as a float for the heal and once as an int
    // for the text, so one definition serves pickups of different worth.
    G::setLevelLogicCallback(heal.mAmount, G::kValueCallbackContext,
                             G::LevelLogicValueFn<G::ValueWord>(&PickupValue::touchedFloatValue));
    heal.mTargets = kTargetSelection;
    G::FlyoutTextParams text = healText();
    G::TypedValue32 amount;
    G::setLevelLogicCallback(amount, G::kValueCallbackContext,
                             G::LevelLogicValueFn<G::ValueWord>(&PickupValue::touchedIntValue));
    text.setAmount(amount);
    G::BuildingBlockList taken;
    // The entries follow the block order in appendHealthPickupBlocks, with null for the blocks
    // that get no parameters. The toucher is selected before the heal because the heal targets the
    // selection.
    appendHealthPickupBlocks(taken, {nullptr, &toucher, &heal, &text, nullptr});
    attachTouch(logic, locked, std::move(taken));
}

void buildEndOfRoomPickup(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    constexpr const char* kLockout = "Buff_Enhancement_PickupLockout";
    // Unlike the spawn lock, this is tested on the first actor, the hero, who is also the one
    // given the lockout below. After one heal, further touches by that hero do nothing while the
    // lockout remains.
    BuffStackCondition* lockedOut = BuffStackCondition::create(hashFnv1a(kLockout), 0, 0);
    G::ModifyResourceParams heal;
    heal.mAttributeIndex = 0;
    heal.mAmount = G::makeFloatValue(float(kEndOfRoomHeal));
    heal.mTargets = kTargetFirstActor;
    const G::ActorOfInterestParams toucher{0};
    G::ApplyBuffParams lockout(hashFnv1a(kLockout));
    lockout.mDuration = G::makeFloatValue(-1.0f);
    lockout.mDurationScale = G::makeFloatValue(1.0f);
    lockout.mStacks = G::makeIntValue(1);
    lockout.mTarget = kTargetSelection;
    G::FlyoutTextParams text = healText();
    // Heal and text use the same constant, so a change to kEndOfRoomHeal keeps the number shown
    // equal to the amount requested.
    text.mAmount = kEndOfRoomHeal;
    G::BuildingBlockList taken;
    // The heal may stand before the selection because it targets the first actor directly; the
    // lockout targets the selection and has to follow it.
    appendEndOfRoomPickupBlocks(taken, {nullptr, &heal, &toucher, &lockout, &text, nullptr});
    attachTouch(logic, lockedOut, std::move(taken));
}

// The yellow glow on the pickup while the buff lasts.
void buildPickupGlow(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::WhileActiveTrigger());
    if (!script)
        return;
    G::PfxParams glow;
    glow.setJointHash("CenterBody").setPath("build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx");
    // Full red and green without blue give the yellow. The kill flag ties the effect's end to the
    // script, as the duration of -1 sets no positive running time.
    glow.setKillAtEnd(true).setColorFloat(1.0f, 1.0f, 0.0f);
    glow.setDuration(-1.0f).setAlpha(0.3f).setRadius(0.4f);
    add(script, "BB_PlayPfx", &glow);
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PickupFX_Health", &buffThunk<&buildPickupGlow>, nullptr},
};
G::DefinitionListNode gLevelLogic[] = {
    {"TriggerEvent_Pickup_Health", &levelLogicThunk<&buildHealthPickup>, nullptr},
    {"TriggerEvent_Pickup_EndOfRoomHealth", &levelLogicThunk<&buildEndOfRoomPickup>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

// The parameters are untyped, so the compiler does not notice two swapped entries. A braced list
// that is too long fails to compile, but a short one is filled up with null pointers.
uint32_t appendHealthPickupBlocks(G::BuildingBlockList& list, const void* const (&p)[5])
{
    return appendLevelBlocks(list, {{"LB_Pickup", p[0]},
                                    {"LB_SelectActorOfInterest", p[1]},
                                    {"LB_ModifyResource", p[2]},
                                    {"LB_ShowFlyoutText", p[3]},
                                    {"LB_ClearSelection", p[4]}});
}

uint32_t appendEndOfRoomPickupBlocks(G::BuildingBlockList& list, const void* const (&p)[6])
{
    // Clearing comes last, since the lockout still needs the selected toucher.
    return appendLevelBlocks(list, {{"LB_Pickup", p[0]},
                                    {"LB_ModifyResource", p[1]},
                                    {"LB_SelectActorOfInterest", p[2]},
                                    {"LB_ApplyBuff", p[3]},
                                    {"LB_ShowFlyoutText", p[4]},
                                    {"LB_ClearSelection", p[5]}});
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, gLevelLogic, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    // One flag guards both tables, so a further table has to be linked here as well and also
    // returned by links().
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLevelLogic));
}

} // namespace Kiv::Solvane::HealthPickups
