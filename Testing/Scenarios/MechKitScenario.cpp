// The GrimVelk mech's kit on a host with one remote peer in the Junkyard's
// boss room (its markers, the arena centre among them, and navigation
// meshes), frame by frame on the fake clock (0.05 s frames) with seeded
// draws, the mech's flame zones from the shipped effect records. The lines marked "(stand-in)" apply what
// the mech's encounter and the narrative apply in the game: the intro
// buffs, a variant, hard mode, a post-boss boost, the persistent set and the
// teleport-out marker. The armour against damage taken and dealt; the
// variants' and hard mode's cooldown overrides; hard mode's and the
// post-boss boosts' health and damage; the spawn, intro and death; then each
// attack of the kit once at the hero, with the hero's health after it, and
// the kit again under variant C and hard mode. The presentation lines and
// every frame the peer receives are printed in hex. The replay feeds those
// frames to the peer's client world: the actors follow the host's and
// nothing is sent back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x3ec4;
constexpr uint32_t kRunOnFrames = 20;

// The burnout family and the decisions that end in it last: its flame fan
// burns the mech's own team too.
constexpr const char* kKit[] = {"GrimVelkMech_Rotate",         "GrimVelkMech_LaserSlam",
                                "GrimVelkMech_ShotgunBlast",   "GrimVelkMech_PrecisionCutter",
                                "GrimVelkMech_BoomBeam",       "GrimVelkMech_BouncingBlades",
                                "GrimVelkMech_Hover",          "GrimVelkMech_TurboJet",
                                "GrimVelkMech_WillBoomBeam",   "GrimVelkMech_TurboJetBoomBeam",
                                "GrimVelkMech_Burnout",        "GrimVelkMech_EnrageBurnout",
                                "GrimVelkMech_WillBurnout",    "GrimVelkMech_EnrageAbility",
                                "GrimVelkMech_TurboJetBurnout"};
constexpr const char* kOverridden[] = {"GrimVelkMech_ShotgunBlast", "GrimVelkMech_BouncingBlades",
                                       "GrimVelkMech_PrecisionCutter", "GrimVelkMech_WillBurnout",
                                       "GrimVelkMech_WillBoomBeam"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"GrimVelkMech_Spawn", "GrimVelkMech_Intro", "GrimVelkMech_Death"};
    options.mAbilities.insert(options.mAbilities.end(), std::begin(kKit), std::end(kKit));
    options.mAbilities.push_back("GrimVelkMech_TurboJetBurnoutEnrage");
    options.mKeyedAbilities = {{"GrimVelkMech_Hit_Reaction", "Standard_HitReaction"}};
    options.mBuffs = {"Buff_Boss_GrimVelkMech_Armor",
                      "Buff_Boss_GrimVelkMech_Enraged",
                      "Buff_Boss_GrimVelkMech_Variant_Default",
                      "Buff_Boss_GrimVelkMech_Variant_A",
                      "Buff_Boss_GrimVelkMech_Variant_B",
                      "Buff_Boss_GrimVelkMech_Variant_C",
                      "Buff_Boss_GrimVelkMech_HardMode",
                      "Buff_Boss_GrimVelkMech_AbilityLockout",
                      "Buff_Boss_GrimVelkMech_PlayIntroLoop",
                      "Buff_Boss_GrimVelkMech_PlayIntroEnd",
                      "Buff_Boss_GrimVelkMech_PostZorva",
                      "Buff_Boss_GrimVelkMech_PostMorthane",
                      "Buff_Boss_GrimVelkMech_Persistent",
                      "Buff_GrimVelkMech_Headlights_VFX",
                      "Buff_Boss_GrimVelkMech_BurnoutIntervalCheck",
                      "Buff_Boss_GrimVelkMech_BurnoutDamage",
                      "Buff_Marker_DoNotTarget",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "GrimVelkMech_HoverFirePatches",
                      "GrimVelkMech_BouncingBlades_FireRicochetBlade",
                      "GrimVelkMech_TurboJetFirePatches",
                      "Buff_Engaged",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_IncreaseStance",
                      "Buff_OverrideCamera",
                      "Buff_Increase_AttackSpeed",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Zone_Mech"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    options.mbShippedDocumentsFirst = true;
    // The Junkyard's boss room, the mech's arena.
    options.mRoom = {"build://Levels/Junkyard.level", "Level_Junkyard", 150.0f, 150.0f};
    return options;
}

void give(CActor* actor, const char* buff, float seconds, int32_t first = 0, int32_t second = 0)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, seconds, 1, 0.0f, 0.0f,
                    0.0f, first, second)
        .execute(false);
}

void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

float health(CActor* actor) { return getAttributeVector(actor, 0).x; }

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(actor, ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

float maximumHealth(CActor* actor) { return getAttributeVector(actor, 1).x; }

class Run {
public:
    Run(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch)
        : mTrace(trace), mStage(stage), mWatch(watch), mpMech(stage.enemy(kPlain)), mpHero(stage.hero())
    {
    }
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            mWatch.runFrame(mStage.scene, ++mFrame, kDelta);
    }
    void place()
    {
        Stage::place(mpMech, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
    }
    // The ability at the hero until it ends (and what it queued ends);
    // the seconds it ran and the hero's loss.
    void play(const char* ability, uint32_t limit = 400)
    {
        const float before = health(mpHero);
        const float own = health(mpMech);
        Stage::playAtActor(mpMech, ability, mpHero);
        CAbility* running = Stage::ability(mpMech, ability);
        uint32_t count = 0;
        frames(1);
        while (running && running->isRunning() && count < limit) {
            frames(1);
            ++count;
        }
        const float seconds = float(count) * kDelta;
        frames(60); // what it queued and left behind plays out
        mTrace.line("  %s ran %.2f s; the hero lost %.2f, the mech %.2f", ability, double(seconds),
                    double(before - health(mpHero)), double(own - health(mpMech)));
    }
    float hit(CActor* attacker, CActor* victim, float value)
    {
        const float before = health(victim);
        Kiv::Solvane::DamageHit blow;
        blow.mpAttacker = attacker;
        blow.mpVictim = victim;
        blow.mValue = value;
        Kiv::Solvane::dealDamage(blow);
        frames(1);
        return before - health(victim);
    }
    void cooldowns(const char* when)
    {
        std::string line = std::string("  ") + when + ": maximum cooldowns";
        for (const char* ability : kOverridden) {
            CAbility* held = Stage::ability(mpMech, ability);
            char text[64];
            std::snprintf(text, sizeof(text), " %.1f", double(held ? held->getRechargeDuration() : -1.0f));
            line += text;
        }
        mTrace.line("%s", line.c_str());
    }
    void strengths(const char* when)
    {
        const float taken = hit(mpHero, mpMech, 10.0f);
        const float dealt = hit(mpMech, mpHero, 10.0f);
        mTrace.line("  %s: maximum health %.1f, health %.1f, takes %.2f of 10, deals %.2f of 10", when,
                    double(maximumHealth(mpMech)), double(health(mpMech)), double(taken), double(dealt));
    }

    ScenarioTrace& mTrace;
    Stage& mStage;
    ScenarioWatch& mWatch;
    CActor* mpMech;
    CActor* mpHero;
    uint32_t mFrame = 0;
};

} // namespace

void runMechKit(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "mech-kit", [&](Stage& stage, ScenarioWatch& watch) {
        Run run(trace, stage, watch);
        if (!run.mpMech || !run.mpHero) {
            trace.line("no mech or hero");
            return;
        }
        setBase(run.mpHero, 1, 100000.0f);
        setBase(run.mpHero, 0, 100000.0f);
        setBase(run.mpMech, 1, 1000.0f);
        setBase(run.mpMech, 0, 1000.0f);
        run.place();

        // Where the mech's openings and decisions measure from: the room's
        // "ArenaCenter", as the mech looks it up from where it stands.
        const Kiv::Math::Vector3 room = Stage::origin();
        const Kiv::Math::Vector3 mech = run.mpMech->getPosition();
        const Kiv::Math::Vector3 toCentre = Kiv::Solvane::LevelLocators::offsetToNearest(
            hashFnv1a("ArenaCenter"), mech.x, mech.y, mech.z);
        trace.line("the arena centre the mech finds stands at (%.2f, %.2f) in the room",
                   double(mech.x + toCentre.x - room.x), double(mech.z + toCentre.z - room.z));

        trace.line("the armour takes 0.75 off the reduction term of damage taken, none of damage dealt");
        run.strengths("plain");
        give(run.mpMech, "Buff_Boss_GrimVelkMech_Armor", -1.0f);
        run.frames(1);
        run.strengths("armoured");
        take(run.mpMech, "Buff_Boss_GrimVelkMech_Armor");

        trace.line("the variants and hard mode override their cooldowns (stand-in: the encounter applies them)");
        run.cooldowns("plain");
        for (const char* buff : {"Buff_Boss_GrimVelkMech_Variant_Default", "Buff_Boss_GrimVelkMech_Variant_A",
                                 "Buff_Boss_GrimVelkMech_Variant_B", "Buff_Boss_GrimVelkMech_Variant_C",
                                 "Buff_Boss_GrimVelkMech_HardMode"}) {
            give(run.mpMech, buff, -1.0f);
            run.frames(1);
            run.cooldowns(buff);
            take(run.mpMech, buff);
            run.frames(1);
        }
        run.cooldowns("after the last removal");

        trace.line("hard mode and the post-boss boosts (stand-in: the encounter applies them)");
        setBase(run.mpMech, 0, 500.0f);
        for (const char* buff : {"Buff_Boss_GrimVelkMech_HardMode", "Buff_Boss_GrimVelkMech_PostZorva",
                                 "Buff_Boss_GrimVelkMech_PostMorthane"}) {
            give(run.mpMech, buff, -1.0f);
            run.frames(1);
            run.strengths(buff);
            take(run.mpMech, buff);
            run.frames(1);
            setBase(run.mpMech, 0, 1000.0f);
        }

        // Enough health to outlast its own flames.
        setBase(run.mpMech, 1, 100000.0f);
        setBase(run.mpMech, 0, 100000.0f);
        trace.line("the spawn, the intro (stand-in: the intro buffs) and the headlights");
        give(run.mpMech, "Buff_GrimVelkMech_Headlights_VFX", -1.0f);
        run.play("GrimVelkMech_Spawn");
        run.play("GrimVelkMech_Intro");

        trace.line("the kit, once each, at the hero (a decision ends at once; what it queues plays after it)");
        for (const char* ability : kKit) {
            run.place();
            run.play(ability);
        }

        trace.line("the flames die down (11 s)");
        run.frames(220);
        trace.line("the kit again under variant C and hard mode (stand-in)");
        give(run.mpMech, "Buff_Boss_GrimVelkMech_Variant_C", -1.0f);
        give(run.mpMech, "Buff_Boss_GrimVelkMech_HardMode", -1.0f);
        for (const char* ability : {"GrimVelkMech_LaserSlam", "GrimVelkMech_ShotgunBlast",
                                    "GrimVelkMech_BouncingBlades", "GrimVelkMech_BoomBeam"}) {
            run.place();
            run.play(ability);
        }
        take(run.mpMech, "Buff_Boss_GrimVelkMech_Variant_C");
        take(run.mpMech, "Buff_Boss_GrimVelkMech_HardMode");

        trace.line("the death waits for the teleport-out marker (stand-in: the narrative gives it)");
        Stage::play(run.mpMech, "GrimVelkMech_Death", run.mpHero);
        run.frames(40);
        give(run.mpMech, "Buff_Boss_Narrative_TeleportOut", -1.0f);
        CAbility* death = Stage::ability(run.mpMech, "GrimVelkMech_Death");
        uint32_t frames = 0;
        while (death && death->isRunning() && frames < 200) {
            run.frames(1);
            ++frames;
        }
        trace.line("  the death ended %.2f s after the marker", double(float(frames) * kDelta));

        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayMechKit(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
