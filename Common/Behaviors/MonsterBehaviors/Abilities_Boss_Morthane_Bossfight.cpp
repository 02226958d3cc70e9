// The Morthane fight's unit: phase, hard-mode and attunement buffs and the
// meditation into the third phase.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::MorthaneFight {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr uint8_t kHealth = 0;
constexpr uint8_t kMaximumHealth = 1;
constexpr uint32_t kSelectCaster = 0x4a8c68cf;
constexpr uint32_t kTeleport = 0xdfb080a8;

constexpr const char* kWaterPfx = "build://Effects/Common/Water/Water_Attack/Water_Attack.pfx";
constexpr const char* kOozeSound = "event:/DEBUG/DEBUG_PARAMETER_GLOBAL";
// Each name is matched by its spelling against the ability being started, so a renamed strike
// silently loses its splash.
constexpr const char* kOozeStrikes[] = {"Boss_Morthane_Slash", "Boss_Morthane_DoubleStrike",
                                        "Boss_Morthane_BackAttack", "Boss_Morthane_Lunge"};
constexpr const char* kTeleportPrep = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Teleport_Prep_01";
constexpr const char* kDisappear = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Teleport_Disapper_01";
constexpr const char* kAppear = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Teleport_Appear_01";
constexpr const char* kMeditateSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Meditate_01";
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kLightShellPfx =
    "build://Effects/Common/Fire/Status_Effect_LightShell/Status_Effect_LightShell_01.pfx";
constexpr const char* kHealPfx =
    "build://Effects/Prototyping/FromEmberwake/Common/Ability_Heal_OverTime/Ability_Heal_OverTime.pfx";

// The table is not const because linkDefinitions takes spans of mutable records. Entries with
// markerBuffThunk have no build function here: they exist to be tested by name.
G::BuffDefinitionRecord gBuffs[] = {
    {kPhase1, &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_P2", &markerBuffThunk, nullptr},
    {kPhase3, &buffThunk<&buildPhase3>, nullptr},
    {kHardMode, &buffThunk<&buildHardMode>, nullptr},
    {"Buff_SpiritualAttunement_Fire", &markerBuffThunk, nullptr},
    {"Buff_SpiritualAttunement_Water", &markerBuffThunk, nullptr},
    {"Buff_SpiritualAttunement_Ninja", &markerBuffThunk, nullptr},
    {kAstral, &markerBuffThunk, nullptr},
    {"Buff_SpiritualAttunement_Zhelk", &markerBuffThunk, nullptr},
    {"Buff_SpiritualAttunement_Robotics", &markerBuffThunk, nullptr},
    {Morthane::kOozeAttunement, &buffThunk<&buildOozeAttunement>, nullptr},
};
// Three phases, hard mode and seven attunements make 11; a new buff has to change this number too.
static_assert(std::size(gBuffs) == 11);

G::AbilityDefinitionRecord gAbilities[] = {
    {kMeditate, &abilityThunk<&buildMeditate>, nullptr},
};

// Linking runs from a constructor during static initialisation. The order in which source files
// initialise their statics is not fixed, so the constructor initialises GameStatics itself before
// it links. gLinker has to stay below both tables, since statics within one file are set up from
// top to bottom.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;

G::ModifyAttributeParams maximumHealthTerm(float value)
{
    G::ModifyAttributeParams record;
    record.mTargets = G::kTargetsOwner;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = kMaximumHealth;
    record.mSlot = 1;
    record.mValue = G::makeFloatValue(value);
    return record;
}

void facing(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    Steps::add(list, K::kSetFacingDirection, &record);
}


} // namespace

// Two operations split the work: one holds the raised maximum while the buff is active, the other
// refills health once on application. If either cannot be created, neither receives blocks.
void buildPhase3(G::CBuff* buff)
{
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    G::BuffScript* refill = Steps::operation(buff, G::OnApplyTrigger());
    if (!held || !refill)
        return;
    G::BuildingBlockList hard;
    const G::ModifyAttributeParams fourTimes = maximumHealthTerm(3.0f);
    Steps::block(hard, G::BB_ModifyAttribute::kHash, &fourTimes);
    G::BuildingBlockList plain;
    // Named for the third phase, not for a fraction.
    const G::ModifyAttributeParams third = maximumHealthTerm(0.35f);
    Steps::block(plain, G::BB_ModifyAttribute::kHash, &third);
    G::BuildingBlockList root;
    // Exactly one of the two lists applies, so the 3.0 replaces the 0.35 and is not added to it.
    // The root list is moved from on the next line and must not be used afterwards.
    Steps::ifBlock(root, BuffStackCondition::create(hashFnv1a(kHardMode), 0, 0), hard, plain);
    held->addBlocks(std::move(root));

    G::BuffModifyResourceParams health;
    health.mTargets = G::kTargetsOwner;
    health.mAttributeIndex = kHealth;
    // Far more than the boss's health, so the refill relies on health being capped at its maximum
    // and needs no knowledge of the real figure.
    health.mAmount = G::makeFloatValue(9999999.0f);
    Steps::block(refill, G::BB_ModifyResource::kHash, &health);
}

void buildHardMode(G::CBuff* buff)
{
    G::PreDamageTrigger dealt;
    // Without this filter the bonus would not be tied to hits the boss deals himself.
    dealt.mFilter.mbAttackerIsBearer = 1;
    G::BuffScript* hit = Steps::operation(buff, dealt);
    if (!hit)
        return;
    ModifyValueParams power;
    power.clear();
    power.setOp2(G::makeFloatValue(0.7f));
    Steps::block(hit, hashFnv1a("BB_ModifyDamageInstance"), &power);
}

// Each strike gets two operations, one for the sound and one for the claw splashes: eight
// operations and twelve blocks over the four strikes. A failed creation ends the whole build but
// leaves the earlier strikes' blocks in place.
void buildOozeAttunement(G::CBuff* buff)
{
    for (const char* strike : kOozeStrikes) {
        G::BuffScript* heard = Steps::operation(buff, G::AbilityActivateTrigger(strike));
        if (!heard)
            return;
        G::SoundParams global;
        global.setFMODEventPath(kOozeSound);
        global.mGlobalParameters.add("PARAM_MORTHANE_GLOBAL", 7.0f);
        Steps::block(heard, hashFnv1a("BB_Sound2D"), &global);

        G::BuffScript* seen = Steps::operation(buff, G::AbilityActivateTrigger(strike));
        if (!seen)
            return;
        for (const char* joint : {"armor_claw_r_jnt", "armor_claw_l_jnt"}) {
            G::PfxParams splash;
            splash.setPath(kWaterPfx).setJoint(joint);
            splash.setRadius(1.5f);
            splash.setColorFloat(1.0f, 0.0f, 0.8f);
            // Neither parented to the actor nor killed at the end, so a splash plays out its own 3
            // seconds.
            splash.setDuration(3.0f).setKillAtEnd(false).setParentToActor(false);
            splash.setSortValue(3);
            Steps::block(seen, PresentationKind::kBuffPlayPfx, &splash);
        }
    }
}

// Steps play in the order they are added, and the waits set the clock: the boss vanishes at 1.2 s,
// teleports at 1.6 s, starts the meditation at 1.7 s, enters the third phase at 14.5 s and queues
// his leap at 18.7 s. Changing one wait shifts everything after it.
void buildMeditate(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    Steps::lockMovement(list, true);
    Steps::applyBuff(list, "Buff_Invulnerability", -1.0f, true);
    Steps::applyBuff(list, "Buff_Intangibility", -1.0f, true);
    facing(list);
    Steps::shaderFlash(list, ThornKeep::flash(0.25f));
    Steps::sound3D(list, kTeleportPrep);
    Steps::playAnimation(list, hashFnv1a("ShadowKickStart"));
    Steps::wait(list, 1.2f);
    Steps::sound3D(list, kDisappear);
    {
        G::PfxParams smoke;
        smoke.setPath(kSmokePfx).setAttachOrigin();
        // The smoke must stay where he vanished; if it followed him, the teleport 0.4 s later
        // would carry it to the meditation point.
        smoke.setFollow(false).setParentToActor(false).setKillAtEnd(true);
        smoke.setColorFloat(1.0f, 1.0f, 1.0f);
        smoke.setRadius(1.2f);
        Steps::playPfx(list, smoke);
    }
    // Half a second covers the 0.4 s before the teleport and the 0.1 s after it, so he reappears
    // just as the shell effect starts. Lengthen this together with the waits below.
    Steps::applyBuff(list, "Buff_HideMesh", 0.5f);
    Steps::wait(list, 0.1f);
    facing(list);
    Steps::wait(list, 0.3f);
    // The teleport moves the current selection, so the caster has to be selected first. The
    // selection is cleared right after, so that later steps do not pick him up from it.
    Steps::add(list, kSelectCaster, nullptr);
    {
        G::TeleportParams teleport;
        teleport.mTargetSet = G::kTargetsSelection;
        teleport.setLocator(kMeditationLocator, nullptr);
        Steps::add(list, kTeleport, &teleport);
    }
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::sound3D(list, kAppear);
    Steps::wait(list, 0.1f);
    {
        G::PfxParams shell;
        shell.setPath(kLightShellPfx).setJoint("Chest").setFollow(true).setKillAtEnd(true);
        // 17 s is the sum of the two waits that follow, 12.8 and 4.2; both effects should change
        // with them.
        shell.setRadius(3.0f).setDuration(17.0f);
        shell.setColorFloat(0.4f, 0.08f, 1.0f);
        shell.setRotation(0.0f);
        shell.setSortValue(11);
        Steps::playPfx(list, shell);
        // This is only the visual: the actual refill comes from the third phase buff applied
        // further down.
        G::PfxParams heal;
        heal.setPath(kHealPfx).setJoint("Chest").setFollow(true).setKillAtEnd(true);
        heal.setRadius(3.0f).setDuration(17.0f);
        heal.setColorFloat(0.5f, 0.0f, 1.0f);
        heal.setSortValue(15);
        Steps::playPfx(list, heal);
    }
    {
        // The record is filled by hand because the sound has to stop when the ability finishes,
        // even if that happens early.
        G::SoundParams meditation(0);
        meditation.setFMODEventPath(kMeditateSound);
        meditation.setStopAtFinish();
        Steps::add(list, PresentationKind::kSound3D, &meditation);
    }
    Steps::playAnimation(list, hashFnv1a("Meditate"));
    Steps::wait(list, 12.8f);
    Steps::levelEvent(list, kMeditateDone);
    Steps::applyBuff(list, kPhase3);
    Steps::wait(list, 4.2f);
    // The leap is chosen by a test for the third phase buff, so this has to come after the step
    // that applies it; placed earlier, it would pick the ordinary leap.
    Morthane::appendLeapByPhase(list, false);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// The spans view the static tables without copying them, so they stay valid while the program
// runs.
UnitLinks links() { return {gBuffs, gAbilities}; }

} // namespace Kiv::Solvane::MorthaneFight
