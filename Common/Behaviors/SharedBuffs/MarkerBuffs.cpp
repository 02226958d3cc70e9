/*
 * Builds small marker buffs: portal and teleport effects, a team ring, ground and spawn warnings,
 * dash sounds and a narrative event. Each maker fills block lists and attaches them to apply,
 * active, timer, end or custom event operations; the public build functions at the end forward to
 * the makers. Most state sits in the captured effect records, but the mortar marker also keeps a
 * flag in the buff's variables so that its end phase runs once. Alpha and colour callbacks run
 * later in the engine and use the pure functions at the bottom for their curves.
 */
#include "Common/Behaviors/SharedBuffs/MarkerBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::MarkerBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kNewRoomEntered = hashFnv1a("HeroCustomEvent_NewRoomEntered");
constexpr uint32_t kPortalOut = hashFnv1a("Buff_VonnelPortal_Out_FX");
// Key of the per-buff variable in which claimEndPhase records that the end phase has run.
constexpr uint32_t kEndPhaseDone = hashFnv1a("GroundWarning_EndPhaseDone");
constexpr const char* kDashSound = "event:/Combat/VONNELS/TEMP/Ability_Dash_Revision";
constexpr const char* kKettlejawDash =
    "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/DASH/Abi_Player_KettleJaw_Dash";
constexpr const char* kWarningOutro =
    "build://Effects/CombatCommon/Warnings/Warning_Circle_Outro/Warning_Circle_Outro.pfx";

G::BuffScript* whileActive(G::CBuff* buff) { return Steps::operation(buff, G::WhileActiveTrigger()); }

void cancelThis(G::BuildingBlockList& list) { Steps::block(list, hashFnv1a("BB_CancelThisBuff"), nullptr); }

void sound(G::BuildingBlockList& list, const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    Steps::block(list, PresentationKind::kBuffSound3D, &record);
}


void hideMesh(G::BuildingBlockList& list, bool show)
{
    G::HideMeshParams record;
    // The record holds 1 for a visible mesh and 0 for a hidden one, so the argument states the
    // wanted visibility, not whether to hide.
    record.mFirst = show ? 1 : 0;
    Steps::block(list, PresentationKind::kBuffHideMesh, &record);
}

// The bearer's destruction through the authority's destroy block: a world
// that follows its host keeps the bearer until the host's destroy arrives.
void destroyBearer(G::BuildingBlockList& list)
{
    // The block's parameter is this single integer, with 0 selecting the bearer.
    const int32_t bearer = 0;
    Steps::block(list, hashFnv1a("BB_DestroyActor"), &bearer);
}

// Moves the list into the operation, so the caller must not go on using it. When no operation
// could be made the blocks are simply not attached.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Appends a test for one buff that runs the given blocks when it is present. Repeated calls make
// separate tests, not an else-if chain, so each one is evaluated on its own.
bool bearsBuff(G::BuildingBlockList& list, const char* buff, G::BuildingBlockList& then)
{
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, BuffStackCondition::create(hashFnv1a(buff), 0, 0), then, otherwise);
    return true;
}

// ---- portal effects

template <int Member>
void makePortalOut(G::CBuff* buff)
{
    // The two scales differ: mColour tints the effect in 0..1, while the start and end colours of
    // the shader flash are in 0..255.
    struct Style {
        float mColour[3];
        float mStart[3];
        float mEnd[3];
    };
    // The order is fixed by the template argument of the build functions: ordinary portal,
    // miniboss portal, boss portal.
    static constexpr Style kStyles[] = {
        {{0.45f, 0.1f, 0.7f}, {255.0f, 160.0f, 255.0f}, {150.0f, 0.0f, 255.0f}},
        {{0.45f, 0.13f, 0.1f}, {255.0f, 255.0f, 255.0f}, {255.0f, 150.0f, 150.0f}},
        {{0.95f, 0.53f, 0.5f}, {255.0f, 255.0f, 255.0f}, {255.0f, 150.0f, 150.0f}},
    };
    const Style& style = kStyles[Member];
    Steps::expandOnReapply(buff);
    G::BuildingBlockList list;
    G::PfxParams effect;
    effect.setPath("build://Effects/Characters/Spawn/vonnel_spawn.pfx");
    effect.setColorFloat(style.mColour[0], style.mColour[1], style.mColour[2]);
    // Not following, not parented and not killed at the end: the effect stays where the actor left
    // and plays out its 1.5 s even when the buff is over sooner.
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(false).setDuration(1.5f).setSortValue(11);
    Steps::pfx(list, effect);
    ShaderFlashParams flash{1.0f, 2.0f, 0.0f, {style.mStart[0], style.mStart[1], style.mStart[2]},
                            {style.mEnd[0], style.mEnd[1], style.mEnd[2]}};
    Steps::block(list, PresentationKind::kBuffShaderFlash, &flash);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

// Waits for the event of a new room, then plays the arrival by applying the portal buff for 1.5 s
// and removes itself. Leaving the break room also lifts the lock on the artifact cabinet.
void portalTaken(G::CBuff* buff, bool leavingBreakRoom)
{
    G::BuildingBlockList list;
    if (leavingBreakRoom)
        Steps::cancelBlock(list, hashFnv1a("Buff_Lock_Artifact_Cabinet_For_Bearer"));
    G::ApplyBuffParams apply = Steps::bearerApply(kPortalOut, 1.5f);
    Steps::block(list, hashFnv1a("BB_ApplyBuff"), &apply);
    // Cancelling comes last, so the apply block has run before this buff goes away.
    cancelThis(list);
    addAll(Steps::operation(buff, G::CustomEventTrigger::fromHash(kNewRoomEntered)), list);
}
void makePortalTaken(G::CBuff* buff) { portalTaken(buff, false); }
void makeExitingBreakRoom(G::CBuff* buff) { portalTaken(buff, true); }

void makeDebugMarker(G::CBuff* buff)
{
    // The marker does nothing but exist until its bearer dies.
    G::DeathTrigger death;
    death.mFilter.mbVictimIsBearer = 1;
    G::BuildingBlockList list;
    cancelThis(list);
    addAll(Steps::operation(buff, death), list);
}

G::PfxParams teleportEffect()
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/FromEmberwake/Portal_Teleport/Portal_Teleport.pfx");
    effect.setJointHash("CenterBody").setFollow(false).setParentToActor(false);
    effect.setColorFloat(0.05f, 0.8f, 0.7f).setDuration(1.0f);
    return effect;
}

// A fixed timeline: at 0 s the mesh is hidden and the first effect starts, at 0.5 s the effect
// plays again, at 0.65 s the mesh returns under cover of that second effect, and at 4 s the buff
// cancels itself.
void makeActorTeleported(G::CBuff* buff)
{
    G::BuildingBlockList start;
    hideMesh(start, false);
    Steps::pfx(start, teleportEffect());
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
    G::BuildingBlockList again;
    Steps::pfx(again, teleportEffect());
    addAll(Steps::operation(buff, G::DelayedFireTrigger(0.5f)), again);
    G::BuildingBlockList show;
    hideMesh(show, true);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(0.65f)), show);
    G::BuildingBlockList end;
    cancelThis(end);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(4.0f)), end);
}

// ---- team ring

void ringColour(void* context, uint8_t* rgba)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    // Without a context the bearer is null, which teamColour answers with the hostile colour. The
    // bytes are unpacked lowest first.
    const uint32_t packed = teamColour(eval ? eval->getBearer() : nullptr);
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<uint8_t>(packed >> (8 * i));
}

void makeTeamRing(G::CBuff* buff)
{
    G::PfxParams ring;
    ring.setPath("build://Effects/Prototyping/FromEmberwake/Ring_Team_Indicator/Ring_Team_Indicator.pfx");
    ring.setAttachOrigin().setRadius(1.0f).setSortValue(0);
    // The colour comes from a callback rather than a constant because it depends on the viewer:
    // the same actor can be friendly on one machine and hostile on another.
    ring.mpColorCallback = &ringColour;
    G::BuildingBlockList list;
    Steps::pfx(list, ring);
    addAll(whileActive(buff), list);
}

// ---- ground warnings

struct GroundWarning {
    // Used while the warning stands; the outro has one shared effect for every warning and takes
    // over only the colour.
    const char* mpPath;
    float mColour[3];
};

G::PfxParams warningEffect(const GroundWarning& warning, float radius, bool outro)
{
    G::PfxParams effect;
    // The outro is detached from the actor because endPhase destroys that actor right after
    // starting it. The standing warning is instead tied to the buff and is killed when the buff
    // ends.
    effect.setPath(outro ? kWarningOutro : warning.mpPath).setAttachOrigin();
    if (outro)
        effect.setParentToActor(false);
    else
        effect.setKillAtEnd(true);
    effect.setColorFloat(warning.mColour[0], warning.mColour[1], warning.mColour[2]);
    effect.setAlpha(0.5f).setRadius(radius);
    return effect;
}

// The outro is placed before the destroy block, since it needs the bearer's position to start
// from.
void endPhase(G::BuildingBlockList& list, const GroundWarning& warning, float radius)
{
    Steps::pfx(list, warningEffect(warning, radius, true));
    destroyBearer(list);
}

void makeMortarMarker(G::CBuff* buff)
{
    static constexpr GroundWarning kMortar{"build://Effects/Common/Indicators/Warning_Circle/Warning_Circle.pfx",
                                           {0.2f, 0.4f, 0.0f}};
    constexpr float kRadius = 2.4f;
    G::BuildingBlockList warn;
    Steps::pfx(warn, warningEffect(kMortar, kRadius, false));
    addAll(whileActive(buff), warn);
    // The end phase runs once: 1.5 s after apply, or when the buff ends
    // first (a shorter marker would otherwise keep its bearer).
    for (int i = 0; i < 2; ++i) {
        // Each operation needs its own copy of the lists, because addAll moves them away; hence
        // the loop builds them twice.
        G::BuildingBlockList outro;
        endPhase(outro, kMortar, kRadius);
        G::BuildingBlockList once;
        G::BuildingBlockList done;
        // Both operations ask claimEndPhase and only the first gets true. With a 3 s buff the
        // timer claims at 1.5 s and the end trigger finds the flag set; with a 1 s buff the end
        // trigger claims at 1 s.
        Steps::ifBlock(once, FunctionCondition::create(&claimEndPhase), outro, done);
        if (i == 0)
            addAll(Steps::operation(buff, G::DelayedFireTrigger(1.5f)), once);
        else
            addAll(Steps::operation(buff, G::OnEndTrigger()), once);
    }
}

template <int Member>
void makeExplosiveWarning(G::CBuff* buff)
{
    static constexpr GroundWarning kWarnings[] = {
        {"build://Effects/CombatCommon/Warnings/Warning_Circle/Warning_Circle.pfx", {0.0f, 0.5f, 0.5f}},
        {"build://Effects/CombatCommon/Warnings/Warning_Circle/Warning_Circle.pfx", {0.5f, 0.2f, 0.2f}},
    };
    // Read once while building and stored in both effects, so the warning and its outro share one
    // radius.
    const float radius = Steps::firstFloatOverride(buff);
    G::BuildingBlockList warn;
    Steps::pfx(warn, warningEffect(kWarnings[Member], radius, false));
    addAll(whileActive(buff), warn);
    // The end trigger is the only way into this end phase, so no claim is needed as for the
    // mortar.
    G::BuildingBlockList outro;
    endPhase(outro, kWarnings[Member], radius);
    addAll(Steps::operation(buff, G::OnEndTrigger()), outro);
}

// ---- spawn warnings

G::ValueWord spawnPulse(G::EvalContext& context)
{
    // Feeds the curve with the time since the buff's start, its full duration and the world time.
    // Without an owner buff the warning has alpha 0.
    const G::CBuff* buff = context.getOwnerBuff();
    if (!buff)
        return G::ValueWord::ofFloat(0.0f);
    const float now = Kiv::Gameplay::getWorldTime();
    return G::ValueWord::ofFloat(spawnWarningAlpha(now - buff->mStartTime, buff->mDuration, now));
}

// Shows one pulsing circle whose look depends on the member and whose radius depends on the buff's
// first integer override, then destroys the bearer when the buff ends. The bearer is thus a
// throwaway actor that lives as long as its warning.
template <int Member>
void makeSpawnWarning(G::CBuff* buff)
{
    struct Style {
        const char* mpPath;
        float mRadii[3];
        float mColour[3];
    };
    static constexpr Style kStyles[] = {
        {"build://Effects/Common/Indicators/Spawn_ThornKeep/Spawn_ThornKeep.pfx", {1.6f, 1.25f, 0.9f},
         {1.0f, 0.0f, 0.0f}},
        {"build://Effects/Common/Indicators/Spawn_QuellSyn/Spawn_QuellSyn.pfx", {2.0f, 1.5f, 0.9f},
         {0.0f, 1.0f, 0.8f}},
        {"build://Effects/Common/Indicators/Spawn_GrimVelk/Spawn_GrimVelk.pfx", {1.5f, 1.2f, 0.9f},
         {0.9f, 0.2f, 0.4f}},
    };
    const Style& style = kStyles[Member];
    const float radius = spawnWarningRadius(style.mRadii, Steps::firstIntOverride(buff));
    G::BuffScript* show = buff ? buff->appendOperation() : nullptr;
    // The operation takes two triggers, being active and every frame; the second is what lets the
    // alpha callback be evaluated again as the fade and pulse move on.
    if (show) {
        show->addTrigger(G::WhileActiveTrigger());
        show->addTrigger(G::EveryFrameTrigger());
        G::PfxParams effect;
        // Every frame the running effect takes the pulse again, in place.
        effect.setPath(style.mpPath).setRadius(radius).setKillAtEnd(true).setSortValue(0).setExtraFlag(true);
        effect.setColorFloat(style.mColour[0], style.mColour[1], style.mColour[2]);
        G::TypedValue32 alpha;
        alpha.setCallback(&spawnPulse);
        effect.setAlpha(alpha);
        G::BuildingBlockList list;
        Steps::pfx(list, effect);
        addAll(show, list);
    }
    G::BuildingBlockList end;
    destroyBearer(end);
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

// ---- dash markers

void makeDashMarker(G::CBuff* buff) { Steps::expandOnReapply(buff); }

// While active, the buff plays the dash sound and the hero's own sound and swaps the primary
// ability alias with its second version. A reapplication repeats the dash sound and extends the
// duration.
void makeDashAttackSwap(G::CBuff* buff)
{
    static constexpr const char* kHeroSounds[][2] = {
        {"Buff_Zevrakin_LifetimeBuff", "event:/Combat/VONNELS/ZEV/Exertion_Zev_Dash"},
        {"Buff_Jexamunde_LifetimeBuff", "event:/Combat/VONNELS/JEX/Exertion_Jex_Dash"},
        {"Buff_Yuskavarin_LifetimeBuff", "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_Dash"},
        {"Buff_Praxton_LifetimeBuff", "event:/Combat/VONNELS/PRAX/Exertion_Prax_Dash"},
        {"Buff_UlveyDorsk_LifetimeBuff",
         "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Dash"},
        {"Buff_Kettlejaw_LifetimeBuff", kKettlejawDash},
    };
    G::BuildingBlockList held;
    sound(held, kDashSound);
    // Six independent tests, of which the one for the bearer's own lifetime buff plays its sound.
    for (const auto& hero : kHeroSounds) {
        G::BuildingBlockList then;
        sound(then, hero[1]);
        bearsBuff(held, hero[0], then);
    }
    G::AbilityKeyPairParams swap("primary", "primary_2");
    // The swap stands in the while-active list and not in the reapply list, so a second dash
    // prolongs it without swapping again.
    Steps::block(held, G::BB_SwapAbilityAlias::kHash, &swap);
    addAll(whileActive(buff), held);

    G::BuildingBlockList again;
    sound(again, kDashSound);
    Steps::block(again, hashFnv1a("BB_ExpandDuration"), nullptr);
    // On reapply only this one hero gets a sound of its own; the others repeat just the common
    // dash sound.
    G::BuildingBlockList robot;
    sound(robot, kKettlejawDash);
    bearsBuff(again, "Buff_Kettlejaw_LifetimeBuff", robot);
    addAll(Steps::operation(buff, G::OnReapplyTrigger()), again);
}

// ---- narrative

void makeBrokeACrate(G::CBuff* buff)
{
    // Pairs each hero's lifetime buff with the level event raised when that hero receives the
    // buff. The event ids are used as they stand and must match what listens for them.
    static constexpr std::pair<const char*, uint32_t> kEvents[] = {
        {"Buff_Zevrakin_LifetimeBuff", 0x4a6a5cef},   {"Buff_Praxton_LifetimeBuff", 0x8931e974},
        {"Buff_Yuskavarin_LifetimeBuff", 0xb0f90d97}, {"Buff_Jexamunde_LifetimeBuff", 0xc2447bde},
        {"Buff_UlveyDorsk_LifetimeBuff", 0xdcff9868}, {"Buff_Kettlejaw_LifetimeBuff", 0x792374ee},
    };
    G::BuildingBlockList list;
    for (const auto& [hero, event] : kEvents) {
        // A fresh record for each hero, so that every branch carries its own event id.
        G::CustomLevelEventParams raise;
        raise.mEvent.setConstant(event);
        raise.mActorAKind = 1;
        G::BuildingBlockList then;
        Steps::block(then, hashFnv1a("BB_TriggerCustomLevelEvent"), &raise);
        bearsBuff(list, hero, then);
    }
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

} // namespace

void buildPortalOutFx(G::CBuff* buff) { makePortalOut<0>(buff); }
void buildPortalOutToMinibossFx(G::CBuff* buff) { makePortalOut<1>(buff); }
void buildPortalOutToBossFx(G::CBuff* buff) { makePortalOut<2>(buff); }
void buildPortalTaken(G::CBuff* buff) { makePortalTaken(buff); }
void buildExitingBreakRoom(G::CBuff* buff) { makeExitingBreakRoom(buff); }
void buildDebugMarker(G::CBuff* buff) { makeDebugMarker(buff); }
void buildActorTeleported(G::CBuff* buff) { makeActorTeleported(buff); }
void buildTeamRing(G::CBuff* buff) { makeTeamRing(buff); }
void buildMortarMarker(G::CBuff* buff) { makeMortarMarker(buff); }
void buildDashMarker(G::CBuff* buff) { makeDashMarker(buff); }
void buildDashAttackSwap(G::CBuff* buff) { makeDashAttackSwap(buff); }
void buildThornWarning(G::CBuff* buff) { makeSpawnWarning<0>(buff); }
void buildQuellsynWarning(G::CBuff* buff) { makeSpawnWarning<1>(buff); }
void buildGrimVelkWarning(G::CBuff* buff) { makeSpawnWarning<2>(buff); }
void buildBrokeACrate(G::CBuff* buff) { makeBrokeACrate(buff); }
void buildSelfDestructWarning(G::CBuff* buff) { makeExplosiveWarning<0>(buff); }
void buildExplosiveMarker(G::CBuff* buff) { makeExplosiveWarning<1>(buff); }

uint32_t teamColour(const G::CActor* bearer)
{
    // The test against kNoTeam keeps a machine without a local team from treating teamless actors
    // as friends. A null bearer is hostile.
    const uint8_t local = G::ActorHelpers::getLocalTeam();
    const bool friendly = bearer && local != G::ActorHelpers::kNoTeam && bearer->mTeam == local;
    return friendly ? kFriendlyRing : kHostileRing;
}

// Fades in over the first 0.25 s and out over the last 0.25 s, with 1 between. For a duration of
// 2, t = 0.1 gives 0.4, t = 1 gives 1 and t = 1.9 gives 1 - 0.15 * 4 = 0.4. Up to 0.25 only the
// fade-in is used, even if a short duration makes the two ramps overlap.
float spawnWarningFade(float t, float duration)
{
    if (t > 0.25f) {
        if (t >= duration - 0.25f)
            return 1.0f - std::fmin(std::fmax((t - (duration - 0.25f)) * 4.0f, 0.0f), 1.0f);
        return 1.0f;
    }
    return t > 0.0f ? 4.0f * t : 0.0f;
}

float spawnWarningAlpha(float t, float duration, float worldTime)
{
    const float f = spawnWarningFade(t, duration);
    const float p = std::fmod(worldTime, 0.8f);
    const float q = p > 0.4f ? 0.8f - p : p;
    return f * f * (0.4f + 0.6f * q);
}

// The radii are stored from large to small: 2 picks the first, 1 the second, and any other value,
// 0 and negatives included, the third. With {1.6, 1.25, 0.9}, n = 1 gives 1.25.
float spawnWarningRadius(const float (&radii)[3], int32_t n)
{
    if (n == 2)
        return radii[0];
    if (n == 1)
        return radii[1];
    return radii[2];
}

// A test with a side effect: the first call for a buff sets the flag and returns true, later calls
// return false. Evaluating it anywhere else would use up the claim and the end phase would not
// run. Without a buff or a slot nothing is claimed.
bool claimEndPhase(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    if (!buff)
        return false;
    bool created = false;
    void* slot = buff->mVariables.find(kEndPhaseDone, true, &created);
    if (!slot)
        return false;
    int32_t done = 0;
    // A slot made by this very call is not read; done keeps its 0. The value is copied as raw
    // bytes because the slot is an untyped pointer.
    if (!created)
        std::memcpy(&done, slot, sizeof done);
    if (done)
        return false;
    done = 1;
    std::memcpy(slot, &done, sizeof done);
    return true;
}

} // namespace Kiv::Solvane::MarkerBuffs
