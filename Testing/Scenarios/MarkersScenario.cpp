// The behaviour markers and the two-boss fight's buffs on a host with one
// remote peer, frame by frame on the fake clock (0.05 s frames) with seeded
// draws. "markers": the enemies' plaque controllers hide their plaques until
// each one's first hit; a forced end sends two marked enemies away through
// the graceful despawn (its smoke-bomb despawn bound to the despawn's key
// reports that it started, which ends the retries); one enemy with a
// despawn after its duration leaves at its time-out; a hero with the
// untargetable marker shows its flag bit 0x400 clear. "tw-buffs": what the
// two-boss level logic will apply, applied by name by a stand-in (each such
// line says so): two electric walls with their strips and damage ticks,
// hard mode and friend-dead on a boss striking a hero, the two locks, the
// forward markers, and the portal out with and without the lockout. Buffs,
// queued abilities, flags, health and every frame the peer receives are
// printed in hex; tw-buffs plays its sounds on the sound layer over the
// packed master bank, each call a trace line and all in the run's mix. The
// replays feed those frames to the peer's client world and send nothing
// back.
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.05f;
constexpr uint32_t kMarkersSeed = 0x3a71;
constexpr uint32_t kFightSeed = 0x7d24;
constexpr uint32_t kRunOnFrames = 40;

StageOptions markersOptions()
{
    StageOptions options;
    options.mKeyedAbilities = {{"GracefulDespawn_ThornKeep_SmokeBomb", "GracefulDespawn"}};
    options.mBuffs = {"Buff_PlaqueController_StandardEnemy", "Buff_HidePlaque", "Buff_HidePlaque_Internal",
                      "Buff_GracefulDespawn", "Buff_GracefulDespawn_Marker", "Buff_GracefulDespawn_AfterDuration",
                      "Buff_Marker_DoNotTarget", "Buff_Intangibility", "Buff_Intangibility_Duration",
                      "Buff_HideMesh", "Buff_HideMesh_Internal"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

StageOptions fightOptions()
{
    StageOptions options;
    options.mBuffs = {"Buff_Boss_TW_HardMode", "Buff_Boss_TW_FriendDead", "Buff_Boss_TW_HardMode_ElectricWall",
                      "Buff_Boss_TW_HardMode_ElectricWall_Segment", "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd", "Buff_Boss_Abilities_Lock", "Buff_Boss_Movement_Lock",
                      "Buff_ForwardMarkers", "Buff_Portal_Out", "Buff_MobilityForceLockout",
                      "Buff_Phase1_TWFight"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

void apply(CActor* actor, const char* buff, float duration = -1.0f, int32_t a = 0, int32_t b = 0,
           int32_t word = 0)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, word, 0, 0, duration, 1, 0.0f,
                    0.0f, 0.0f, a, b)
        .execute(false);
}

void run(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
        StageSounds::update(trace, kDelta);
    }
}

void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  hit for %.2f: dealt %.2f", double(amount), double(outcome.mRecord.amount()));
}

void traceQueued(ScenarioTrace& trace, const char* label, CActor* actor)
{
    std::string line = std::string("  ") + label + " queued:";
    for (Component* child = actor ? actor->firstChild() : nullptr; child; child = child->nextSibling())
        if (const auto* queued = componentAs<CQueuedAbility>(child)) {
            char part[64];
            std::snprintf(part, sizeof part, " %08x (target kind %u)", unsigned(queued->mAbilityId),
                          unsigned(queued->mTargetType));
            line += part;
        }
    trace.line("%s", line.c_str());
}

void traceFlags(ScenarioTrace& trace, const char* label, CActor* actor)
{
    trace.line("  %s flags %016llx (bit 0x400 %s)", label, static_cast<unsigned long long>(getWorldFlags(actor)),
               (getWorldFlags(actor) & 0x400) ? "set" : "clear");
}

void setHealth(CActor* actor, float value)
{
    for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
        ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value)
            .execute(false);
}

} // namespace

void runMarkers(ScenarioTrace& trace)
{
    runOnHost(trace, markersOptions(), kMarkersSeed, "markers", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        trace.line("the fighters take their tiers; each enemy gets its plaque controller");
        stage.applyTiers();
        for (CActor* enemy : stage.enemies()) {
            setHealth(enemy, 500.0f);
            apply(enemy, "Buff_PlaqueController_StandardEnemy");
        }
        setHealth(hero, 100000.0f);
        run(trace, stage, watch, frame, 2);
        traceState(trace, stage);

        trace.line("the first enemy's first hit shows its plaque; the others stay hidden");
        hit(trace, hero, stage.enemy(kPlain), 10.0f);
        run(trace, stage, watch, frame, 2);
        traceState(trace, stage);

        trace.line("the encounter's force end: the second and third enemies, marked, despawn gracefully");
        for (uint32_t tier : {uint32_t(kNonElite), uint32_t(kElite1)}) {
            apply(stage.enemy(tier), "Buff_GracefulDespawn_Marker");
            apply(stage.enemy(tier), "Buff_GracefulDespawn");
        }
        trace.line("the last enemy leaves after 1.5 s");
        apply(stage.enemy(kElite2), "Buff_GracefulDespawn_AfterDuration", 1.5f);
        for (int step = 0; step < 12; ++step) {
            run(trace, stage, watch, frame, 5);
            trace.line("at %.2f s", double(float(frame) * kDelta));
            for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
                traceQueued(trace, ("enemy " + std::to_string(tier)).c_str(), stage.enemy(tier));
            traceState(trace, stage);
        }

        trace.line("a hero with the untargetable marker");
        traceFlags(trace, "hero", hero);
        apply(hero, "Buff_Marker_DoNotTarget");
        run(trace, stage, watch, frame, 1);
        traceFlags(trace, "hero", hero);
        trace.line("the marker ends: the bit is set");
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Marker_DoNotTarget")).execute(false);
        run(trace, stage, watch, frame, 1);
        traceFlags(trace, "hero", hero);
        run(trace, stage, watch, frame, kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayMarkers(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, markersOptions(), kMarkersSeed, kDelta, kRunOnFrames);
}

void runTWBuffs(ScenarioTrace& trace)
{
    runOnHost(trace, fightOptions(), kFightSeed, "tw-buffs", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        CActor* hero = stage.hero(0);
        CActor* guest = stage.hero(1);
        CActor* boss = stage.enemy(kPlain);
        setHealth(hero, 1000.0f);
        setHealth(guest, 1000.0f);
        run(trace, stage, watch, frame, 1);

        trace.line("stand-in for the level logic: two walls across the heroes' row, each with its strip; the "
                   "wall carriers are on team 0, which walls never strike");
        CActor* walls[] = {stage.enemy(kElite1), stage.enemy(kElite2)};
        for (CActor* wall : walls)
            wall->mTeam = 0;
        Stage::place(walls[0], {-10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        Stage::place(walls[1], {10.0f, 0.0f, 0.5f}, {-1.0f, 0.0f, 0.0f});
        for (CActor* wall : walls) {
            apply(wall, "Buff_Boss_TW_HardMode_ElectricWall");
            apply(wall, "Buff_Boss_TW_HardMode_ElectricWall_Segment");
        }
        for (int step = 0; step < 21; ++step) {
            run(trace, stage, watch, frame, 10);
            trace.line("at %.2f s", double(float(frame) * kDelta));
            traceState(trace, stage);
        }

        trace.line("stand-in for the level logic: hard mode on the boss, which strikes the hero");
        apply(boss, "Buff_Boss_TW_HardMode");
        run(trace, stage, watch, frame, 1);
        trace.line("  boss health %.2f of %.2f", double(getAttributeVector(boss, 0).x),
                   double(getAttributeVector(boss, 1).x));
        hit(trace, boss, hero, 10.0f);
        trace.line("stand-in for the level logic: its partner died");
        apply(boss, "Buff_Boss_TW_FriendDead");
        run(trace, stage, watch, frame, 1);
        hit(trace, boss, hero, 10.0f);
        trace.line("the hero strikes back: unchanged");
        hit(trace, hero, boss, 10.0f);
        run(trace, stage, watch, frame, 1);

        trace.line("the locks on the boss");
        apply(boss, "Buff_Boss_Abilities_Lock");
        apply(boss, "Buff_Boss_Movement_Lock");
        run(trace, stage, watch, frame, 1);
        const CAbilitySet* abilities = findChild<CAbilitySet>(boss);
        trace.line("  abilities blocked %d", int(abilities && abilities->isBlocked()));
        trace.line("the locks end: each releases its own");
        for (const char* lock : {"Buff_Boss_Abilities_Lock", "Buff_Boss_Movement_Lock"})
            ActionCancelBuff(ActorReference(boss), hashFnv1a(lock)).execute(false);
        run(trace, stage, watch, frame, 1);
        trace.line("  abilities blocked %d", int(abilities && abilities->isBlocked()));

        trace.line("forward markers on the non-elite fighter");
        apply(stage.enemy(kNonElite), "Buff_ForwardMarkers");
        run(trace, stage, watch, frame, 1);

        trace.line("stand-in for the level logic: portal out without the lockout, then with it");
        apply(hero, "Buff_Portal_Out", -1.0f, 0, 0, int32_t(hashFnv1a("ch3BossRoom_Exit")));
        run(trace, stage, watch, frame, 1);
        traceQueued(trace, "hero", hero);
        apply(guest, "Buff_MobilityForceLockout", 5.0f);
        apply(guest, "Buff_Portal_Out", -1.0f, 0, 0, int32_t(hashFnv1a("ch3BossRoom_Exit")));
        run(trace, stage, watch, frame, 1);
        traceQueued(trace, "guest", guest);
        run(trace, stage, watch, frame, kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayTWBuffs(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, fightOptions(), kFightSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
