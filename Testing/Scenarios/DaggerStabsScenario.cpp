// The dagger fighter's tiered stabs on a host with one remote peer, frame by
// frame on the fake clock (0.02 s frames) with seeded draws, one fighter per
// tier: the three stabs as built (with their branches) and the effects they
// play; the first elite's Shadow quick stab (its cones, reach 4.5 and its
// damage); the combo's three hits and its end, under Pacing, and at a hero
// who steps out of the cone after the first hit; the quick stab's reach
// with and without Projection; the fighter without a scaling buff striking
// as the plain tier; the two-handed stab by tier; and bad input (no target).
// Each frame that changes something prints the fighter's place and facing,
// which stab runs and the heroes' health; the presentation lines and every
// frame the peer receives are printed. The replay feeds those frames to the
// peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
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

#include <cstdio>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x57ab;
constexpr uint32_t kRunOnFrames = 50;

const char* const kAbilities[] = {"Daggers_StabFast_Ninja", "Daggers_StabFast_Shadow", "Daggers_DualStab_Flame",
                                  "Daggers_StabCombo_Ninja"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    options.mBuffs = {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_DestroyBearerOnEnd"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    std::string last = {};

    // Frames for the seconds: the fighter's place, its running stab and the
    // heroes' health, whenever one of them changes. `between` runs after
    // the frame of its time (once).
    template <class Between>
    void watchFighter(CActor* fighter, float seconds, float at, Between between)
    {
        const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
        const uint32_t atFrame = uint32_t(at / kDelta + 0.5f);
        for (uint32_t i = 1; i <= frames; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            const Vector3 p = fighter->getPosition();
            const Vector3 f = fighter->getForward();
            std::string running;
            for (const char* name : kAbilities)
                if (CAbility* ability = Stage::ability(fighter, name); ability && ability->isRunning())
                    running += std::string(" ") + name;
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            char body[224];
            std::snprintf(body, sizeof body, "fighter (%.2f %.2f) facing (%.2f %.2f) running%s, heroes' health%s",
                          double(p.x), double(p.z), double(f.x), double(f.z),
                          running.empty() ? " nothing" : running.c_str(), health.c_str());
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
            if (i == atFrame)
                between();
        }
        last.clear();
    }
    void watchFighter(CActor* fighter, float seconds)
    {
        watchFighter(fighter, seconds, -1.0f, [] {});
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    // The fighter at (0, 3) facing -z, the first hero `ahead` in front of
    // it, the second far away.
    void face(CActor* fighter, float ahead)
    {
        Stage::place(fighter, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), {0.0f, 0.0f, 3.0f - ahead}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.hero(1), {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -1.0f});
    }
    void strike(CActor* fighter, const char* name, float ahead, float seconds)
    {
        face(fighter, ahead);
        Stage::play(fighter, name, stage.hero(0));
        watchFighter(fighter, seconds);
        state();
    }
    // The other fighters out of the way.
    void standAside(CActor* except)
    {
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            if (stage.enemy(tier) != except)
                Stage::place(stage.enemy(tier), {float(tier) * 4.0f - 6.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
    }
};

} // namespace

void runDaggerStabs(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "dagger-stabs", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, attribute, 0,
                                      1000.0f)
                    .execute(false);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        CActor* plain = stage.enemy(kPlain);
        CActor* elite1 = stage.enemy(kElite1);
        run.watchFighter(plain, 0.02f);
        run.state();

        for (const char* name : {"Daggers_StabFast_Ninja", "Daggers_DualStab_Flame", "Daggers_StabCombo_Ninja"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        trace.line("the first elite's Shadow quick stab at a hero 3 in front");
        run.standAside(elite1);
        Stage::traceTimeline(trace, Stage::ability(elite1, "Daggers_StabFast_Shadow"), true);
        Stage::traceEffects(trace, Stage::ability(elite1, "Daggers_StabFast_Shadow"));
        run.strike(elite1, "Daggers_StabFast_Shadow", 3.0f, 1.4f);
        trace.line("the same at a hero 4.9 in front: beyond its reach");
        run.strike(elite1, "Daggers_StabFast_Shadow", 4.9f, 1.4f);

        trace.line("the fighter without a scaling buff: the plain tier's quick stab at 3 and at 4.5");
        run.standAside(plain);
        Stage::traceEffects(trace, Stage::ability(plain, "Daggers_StabFast_Ninja"));
        run.strike(plain, "Daggers_StabFast_Ninja", 3.0f, 1.4f);
        run.strike(plain, "Daggers_StabFast_Ninja", 4.5f, 1.4f);

        trace.line("the plain quick stab under Projection at a hero 4.9 in front: the hit reaches 5.2");
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 1);
        Stage::rebuild(plain, "Daggers_StabFast_Ninja");
        Stage::traceTimeline(trace, Stage::ability(plain, "Daggers_StabFast_Ninja"), true);
        Stage::traceEffects(trace, Stage::ability(plain, "Daggers_StabFast_Ninja"));
        run.strike(plain, "Daggers_StabFast_Ninja", 4.9f, 1.4f);
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 0);
        Stage::rebuild(plain, "Daggers_StabFast_Ninja");

        trace.line("the combo's three hits at a hero 3 in front");
        Stage::traceEffects(trace, Stage::ability(plain, "Daggers_StabCombo_Ninja"));
        run.strike(plain, "Daggers_StabCombo_Ninja", 3.0f, 2.2f);

        trace.line("the combo under Pacing");
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        Stage::traceEffects(trace, Stage::ability(plain, "Daggers_StabCombo_Ninja"));
        run.strike(plain, "Daggers_StabCombo_Ninja", 3.0f, 1.8f);
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 0);

        trace.line("the combo at a hero who steps out of the cone after the first hit");
        run.face(plain, 3.0f);
        Stage::play(plain, "Daggers_StabCombo_Ninja", stage.hero(0));
        run.watchFighter(plain, 2.2f, 0.7f, [&] {
            trace.line("  the hero steps 8 to the side");
            Stage::place(stage.hero(0), {8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        });
        run.state();

        for (uint32_t tier : {uint32_t(kNonElite), uint32_t(kElite1), uint32_t(kElite2)}) {
            trace.line("tier %u: the Flame two-handed stab at a hero 3 in front", tier);
            run.standAside(stage.enemy(tier));
            run.strike(stage.enemy(tier), "Daggers_DualStab_Flame", 3.0f, 1.9f);
        }

        trace.line("bad input: every stab without a target");
        run.standAside(plain);
        run.face(plain, 3.0f);
        for (const char* name : kAbilities) {
            Stage::play(plain, name, nullptr);
            run.watchFighter(plain, 2.2f);
        }
        run.state();

        trace.line("the clock runs on");
        run.watchFighter(plain, float(kRunOnFrames) * kDelta);
        trace.line("host state");
        run.state();
    });
}

void replayDaggerStabs(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
