// The sword soldier's sweep on a host with one remote peer, frame by frame
// on the fake clock (0.02 s frames) with seeded draws, one soldier per tier
// and two heroes: the sweep as built (with its hit list); the sweep at a
// hero 2.5 in front (the effect at 1.3 s, the hit at 1.4 s, free 0.5 s
// later); under Pacing and with three attack-speed stacks; under
// Projection at a hero 4.2 in front (out of reach without it); a hero
// directly behind the soldier within reach; bad input (no target); and the
// shipped soldier run by its own tree, which sweeps once a hero walking in
// comes within its 2.5.
// Each frame the soldier's place and facing, whether it sweeps, and the
// heroes' health; the presentation lines and every frame the peer receives
// are printed. The replay feeds those frames to the peer's client world and
// sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x5d0d;
constexpr uint32_t kRunOnFrames = 50;
constexpr const char* kSweep = "TS_Sword_Attack_Default";

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {kSweep};
    options.mBuffs = {"Buff_Engaged", "Buff_Increase_AttackSpeed"};
    options.mHeroes = 2;
    options.mbMovable = true;
    // The shipped sword soldier, for the case its own tree runs.
    options.mShippedDocuments = {"build://Definitions/Enemies/ThornKeep.def"};
    return options;
}

void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;

    // Frames for the seconds: the soldier's place, its sweep and the heroes'
    // health, whenever one of them changes.
    void watchSoldier(CActor* soldier, float seconds)
    {
        const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= frames; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            const Vector3 p = soldier->getPosition();
            const Vector3 f = soldier->getForward();
            CAbility* sweep = Stage::ability(soldier, kSweep);
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            char body[160];
            std::snprintf(body, sizeof body, "soldier (%.2f %.2f) facing (%.2f %.2f) %s, heroes' health%s",
                          double(p.x), double(p.z), double(f.x), double(f.z),
                          sweep && sweep->isRunning() ? "sweeping" : "free", health.c_str());
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        last.clear();
    }
    std::string last = {};
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    // The soldier at (0, 3) facing -z, the first hero at `front`, the second
    // far away unless `behind`.
    void sweep(CActor* soldier, const Vector3& front, const Vector3* behind, float seconds)
    {
        Stage::place(soldier, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), front, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.hero(1), behind ? *behind : Vector3{-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(soldier, kSweep, stage.hero(0));
        watchSoldier(soldier, seconds);
        state();
    }
};

// The shipped sword soldier, spawned as the game's spawn block spawns an
// enemy (created from its record, put on the enemies' team, then spawned):
// its tree ("TS_Sword"), its abilities ("primary" is the sweep) and its
// movement.
CActor* spawnShippedSoldier(const Vector3& at, const Vector3& facing)
{
    ActionActorCreate create(Kiv::Solvane::Archetype::kAIActor, hashFnv1a("*ThornSoldier_Sword*"), 0, 0,
                             Vector3::kZero, Vector3::kUnitX, 1);
    create.execute(false);
    CActor* actor = create.mActor.resolve();
    if (!actor)
        return nullptr;
    ActionSetTeam(ActorReference(actor), 2).execute(false);
    ActionActorSpawn(ActorReference(actor), at, facing, ActionActorSpawn::kSpawnFlagRevive).execute(false);
    return actor;
}

void giveStacks(CActor* actor, int count)
{
    for (int i = 0; i < count; ++i)
        ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a("Buff_Increase_AttackSpeed"), 0, 0, 0, 0,
                        -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
}

} // namespace

void runSwordSoldier(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "sword-soldier", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, attribute, 0,
                                      1000.0f)
                    .execute(false);
        trace.line("the soldiers take their tiers");
        stage.applyTiers();
        CActor* plain = stage.enemy(kPlain);
        run.watchSoldier(plain, 0.05f);
        // The other soldiers stand aside.
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {float(tier) * 4.0f - 8.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});

        trace.line("%s as built", kSweep);
        Stage::traceTimeline(trace, Stage::ability(plain, kSweep), true);
        Stage::traceEffects(trace, Stage::ability(plain, kSweep));

        trace.line("the sweep at a hero 2.5 in front");
        run.sweep(plain, {0.0f, 0.0f, 0.5f}, nullptr, 2.2f);

        trace.line("the sweep under Pacing");
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        Stage::traceEffects(trace, Stage::ability(plain, kSweep));
        run.sweep(plain, {0.0f, 0.0f, 0.5f}, nullptr, 1.9f);
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 0);

        trace.line("the sweep with three attack-speed stacks");
        giveStacks(plain, 3);
        run.state();
        run.sweep(plain, {0.0f, 0.0f, 0.5f}, nullptr, 1.7f);

        // A fresh soldier for the reach: the non-elite one, no stacks.
        CActor* other = stage.enemy(kNonElite);
        trace.line("the sweep at a hero 4.2 in front, without Projection: out of reach");
        run.sweep(other, {0.0f, 0.0f, -1.2f}, nullptr, 2.2f);
        trace.line("the same under Projection: within 4.55");
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 1);
        Stage::rebuild(other, kSweep);
        Stage::traceEffects(trace, Stage::ability(other, kSweep));
        run.sweep(other, {0.0f, 0.0f, -1.2f}, nullptr, 2.2f);
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 0);
        Stage::rebuild(other, kSweep);

        trace.line("a hero 2 in front and one 2 directly behind: only the front one is hit");
        const Vector3 behind{0.0f, 0.0f, 5.0f};
        run.sweep(other, {0.0f, 0.0f, 1.0f}, &behind, 2.2f);

        trace.line("bad input: the sweep without a target");
        Stage::place(other, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(other, kSweep, nullptr);
        run.watchSoldier(other, 2.2f);
        run.state();

        trace.line("the shipped soldier run by its own tree; a hero walks in from 6.0 ahead");
        for (uint32_t tier = kPlain; tier < kTierCount; ++tier)
            Stage::place(stage.enemy(tier), {float(tier) * 4.0f - 8.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(1), {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -1.0f});
        CActor* treeSoldier = spawnShippedSoldier({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        if (!treeSoldier) {
            trace.line("  the shipped soldier did not spawn");
        } else {
            trace.setName(treeSoldier, "TreeSoldier");
            for (const float distance : {6.0f, 5.0f, 4.0f, 3.0f, 2.6f, 2.4f}) {
                Stage::place(stage.hero(0), {0.0f, 0.0f, 3.0f - distance}, {0.0f, 0.0f, 1.0f});
                trace.line("  the hero at %.1f from where the soldier stood", double(distance));
                run.watchSoldier(treeSoldier, 0.6f);
            }
            run.watchSoldier(treeSoldier, 1.5f);
            run.state();
        }

        trace.line("the clock runs on");
        run.watchSoldier(other, float(kRunOnFrames) * kDelta);
        trace.line("host state");
        run.state();
    });
}

void replaySwordSoldier(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
