// The spear fighter's searing volley and blink-to attacks on a host with one
// remote peer, frame by frame on the fake clock (0.02 s frames) with seeded
// draws, one fighter per tier, two heroes and a wall 10 east of the origin:
// the volley and a blink as built; the volley at a hero 6 away (three bolts
// with their own headings at one target point, the hero burnt every 0.1 s
// the bolts pass over it); a second hero standing across the bolts' way; a
// volley whose target dies in flight (the bolts fly straight on into the
// wall or out their 8 s); the volley at an attack-time scale of 0.5; far
// and close blinks (hidden and intangible from the vanish, the teleport 0.3
// s later, where they land from the target and by what angle), a caster
// standing on its target, and a caster whose whole way back is off the
// floor's mesh (it stays and still queues its follow-up); and bad input (no
// target). Shots are printed as they appear and end, hits as the heroes'
// health changes, teleports as the fighter's place changes, queued
// follow-ups as they are queued, with the presentation lines and every frame
// the peer receives. The replay feeds those frames to the peer's client
// world, prints the shots it launches from them, and sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x5ea7;
constexpr uint32_t kRunOnFrames = 50;
constexpr float kDegrees = 180.0f / 3.14159265f;
constexpr uint64_t kTargetable = 1ull << 17;

const char* const kAbilities[] = {"Spear_Searing_Shots",      "Spear_BlinkToFireBomb",   "Spear_BlinkToSwipe_Ninja",
                                  "Spear_BlinkToRainOfFire",  "Spear_FireBomb",          "Spear_Swipe_Attack_Ninja",
                                  "Spear_RainOfFire",         "Spear_Jump_Attack_Ninja", "Spear_Jump_Attack_Flame"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    options.mBuffs = {"Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_IncreaseStance",
                      "Buff_Increase_AttackSpeed",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Strike_Default",
                      "Buff_AOE_Flame_Zone_Default",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd"};
    options.mAreas = {{"*AOE_Flame_Strike_Default*", "Buff_AOE_Flame_Strike_Default"},
                      {"*AOE_Flame_Zone_Default*", "Buff_AOE_Flame_Zone_Default"}};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // North-south, 10 east of the origin.
    options.mWalls = {{10.0f, -20.0f, 10.0f, 20.0f}};
    return options;
}


struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    EnemyShotWatch& shots;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    std::string last = {};
    std::string lastQueued = {};

    // Frames for the seconds: the fighter's place, buffs and running
    // abilities and the heroes' health whenever they change, its queued
    // follow-up when it is queued, the shots as they come and go (their
    // paths every `pathEvery` frames).
    void watchFighter(CActor* fighter, float seconds, uint32_t pathEvery = 0)
    {
        const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= frames; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            shots.look(&trace, getWorldTime());
            const Vector3 p = fighter->getPosition();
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
            char body[512];
            std::snprintf(body, sizeof body, "fighter (%.2f %.2f) running%s, heroes' health%s\n%s", double(p.x),
                          double(p.z), running.empty() ? " nothing" : running.c_str(), health.c_str(),
                          Stage::actorLine("fighter", fighter).c_str());
            if (body != last) {
                const std::string text = body;
                const size_t cut = text.find('\n');
                trace.line("  at %.2f s %s", double(float(i) * kDelta), text.substr(0, cut).c_str());
                trace.line("%s", text.substr(cut + 1).c_str());
            }
            last = body;
            std::string queued;
            if (CQueuedAbility* q = CQueuedAbility::findFront(fighter)) {
                char text[160];
                std::snprintf(text, sizeof text, "queued 0x%08x target type %d at (%.2f %.2f)",
                              uint32_t(q->mAbilityId), int(q->mTargetType), double(q->mTargetPosition.x),
                              double(q->mTargetPosition.z));
                queued = text;
            }
            if (queued != lastQueued && !queued.empty())
                trace.line("  at %.2f s %s", double(float(i) * kDelta), queued.c_str());
            lastQueued = queued;
            if (pathEvery && i % pathEvery == 0) {
                trace.line("  paths at %.2f s", double(float(i) * kDelta));
                shots.tracePositions(trace);
            }
        }
        last.clear();
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void standAside(CActor* except)
    {
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            if (stage.enemy(tier) != except)
                Stage::place(stage.enemy(tier), {float(tier) * 4.0f - 6.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
    }
    // Where a blink landed: its distance from the target and its turn from
    // the line from where the fighter stood through the target.
    void landing(CActor* fighter, const Vector3& from, const Vector3& target)
    {
        const Vector3 p = fighter->getPosition();
        const float lineAngle = std::atan2(target.x - from.x, target.z - from.z);
        const float pointAngle = std::atan2(p.x - target.x, p.z - target.z);
        float turn = (lineAngle - pointAngle) * kDegrees;
        while (turn > 180.0f)
            turn -= 360.0f;
        while (turn < -180.0f)
            turn += 360.0f;
        trace.line("  landed at (%.2f %.2f), %.3f from the target, turned %.1f degrees", double(p.x), double(p.z),
                   double(std::hypot(p.x - target.x, p.z - target.z)), double(turn));
    }
};

} // namespace

void runSpearFinish(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "spear-finish", [&](Stage& stage, ScenarioWatch& watch) {
        EnemyShotWatch shots;
        Run run{stage, watch, shots, trace};
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, attribute, 0,
                                      1000.0f)
                    .execute(false);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        CActor* plain = stage.enemy(kPlain);
        CActor* hero = stage.hero(0);
        CActor* other = stage.hero(1);
        run.standAside(plain);
        run.watchFighter(plain, 0.02f);

        for (const char* name : {"Spear_Searing_Shots", "Spear_BlinkToFireBomb"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        trace.line("the volley at a hero 6 south");
        Stage::place(plain, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(other, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::playAtActor(plain, "Spear_Searing_Shots", hero);
        run.watchFighter(plain, 1.0f);
        run.watchFighter(plain, 8.0f, 50);
        run.state();

        trace.line("the volley at a hero 6 south with a second hero across the bolts' way");
        Stage::place(other, {-2.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
        Stage::playAtActor(plain, "Spear_Searing_Shots", hero);
        run.watchFighter(plain, 9.0f, 50);
        run.state();

        trace.line("the volley whose target dies in flight: the bolts fly straight on");
        Stage::place(plain, {0.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
        Stage::place(other, {5.0f, 0.0f, 3.0f}, {-1.0f, 0.0f, 0.0f});
        Stage::place(hero, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::playAtActor(plain, "Spear_Searing_Shots", other);
        run.watchFighter(plain, 0.8f);
        // Its health gone, it dies in the world's next frame, which marks it
        // dead: from then on the bolts no longer aim at it, on the host as on
        // a client, which hears of the death in that frame.
        trace.line("  the target dies");
        ActionModifyAttribute(ActorReference(other), ActionModifyAttribute::kSetBase, 0, 0, 0.0f).execute(false);
        run.watchFighter(plain, 8.5f, 25);
        run.state();
        changeWorldFlags(other, kTargetable, true);

        trace.line("the volley at an attack-time scale of 0.5 (five attack-speed stacks)");
        ActionModifyAttribute(ActorReference(other), ActionModifyAttribute::kSetBase, 0, 0, 1000.0f)
            .execute(false);
        for (int i = 0; i < 5; ++i)
            ActionApplyBuff(ActorReference(), ActorReference(plain), hashFnv1a("Buff_Increase_AttackSpeed"), 0,
                            0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        Stage::place(plain, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(other, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::playAtActor(plain, "Spear_Searing_Shots", hero);
        run.watchFighter(plain, 8.6f);
        run.state();

        // The blinks: the second elite, with no attack-speed stacks.
        CActor* blinker = stage.enemy(kElite2);
        run.standAside(blinker);
        Stage::place(plain, {-10.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        const Vector3 target{0.0f, 0.0f, -3.0f};
        const Vector3 from{0.0f, 0.0f, 3.0f};
        for (int i = 0; i < 3; ++i) {
            trace.line("a far blink (then the fire bomb) at the hero 6 away");
            Stage::place(blinker, from, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, target, {0.0f, 0.0f, 1.0f});
            Stage::play(blinker, "Spear_BlinkToFireBomb", hero);
            run.watchFighter(blinker, 1.06f);
            run.landing(blinker, from, target);
            run.watchFighter(blinker, 2.5f);
        }
        for (int i = 0; i < 3; ++i) {
            trace.line("a close blink (then the swipe) at the hero 6 away");
            Stage::place(blinker, from, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, target, {0.0f, 0.0f, 1.0f});
            Stage::play(blinker, "Spear_BlinkToSwipe_Ninja", hero);
            run.watchFighter(blinker, 1.06f);
            run.landing(blinker, from, target);
            run.watchFighter(blinker, 3.0f);
        }
        trace.line("a far blink by a fighter standing on its target: along +z");
        Stage::place(blinker, target, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, target, {0.0f, 0.0f, 1.0f});
        Stage::play(blinker, "Spear_BlinkToRainOfFire", hero);
        run.watchFighter(blinker, 1.06f);
        {
            const Vector3 p = blinker->getPosition();
            trace.line("  landed at (%.2f %.2f), %.3f from the target", double(p.x), double(p.z),
                       double(std::hypot(p.x - target.x, p.z - target.z)));
        }
        run.watchFighter(blinker, 3.0f);
        trace.line("a far blink whose whole way back lies off the floor: the fighter stays and still queues");
        Stage::place(blinker, {40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {40.0f, 0.0f, 34.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(blinker, "Spear_BlinkToFireBomb", hero);
        run.watchFighter(blinker, 1.06f);
        {
            const Vector3 p = blinker->getPosition();
            trace.line("  the fighter at (%.2f %.2f)", double(p.x), double(p.z));
        }
        run.watchFighter(blinker, 2.5f);
        run.state();

        trace.line("bad input: the volley and a blink without a target");
        Stage::place(blinker, from, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::play(blinker, "Spear_Searing_Shots", nullptr);
        run.watchFighter(blinker, 1.0f);
        Stage::play(blinker, "Spear_BlinkToSwipe_Ninja", nullptr);
        run.watchFighter(blinker, 9.0f);
        run.state();

        trace.line("the clock runs on");
        run.watchFighter(blinker, float(kRunOnFrames) * kDelta);
        trace.line("host state: %u shots seen, %u live", shots.seenCount(), shots.liveCount());
        run.state();
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replaySpearFinish(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
