// Morthane's moving attacks on a host with one remote peer, frame by frame
// on the fake clock (0.02 s frames) with seeded draws, the boss as the
// stage's plain fighter and two heroes.
//   morthane-moves: Shadow Charge and its attuned twin through a hero (the
//     dashes, the nova after each, the long recovery after the last), the
//     kicks (the teleport 9 in front of the hero along his facing and the
//     two lunges), the blinks (beyond the arena's zero point from the hero,
//     then the queued attack), the pursuits on a hero within reach from the
//     start (reached only from the eighth step), on one who keeps his
//     distance (the success after the last step) and the attuned one, each
//     with the burst of its queued success, the leaps (2 past the target,
//     along his facing on his own spot, short of a wall) and the third
//     phase's leaps with the follow-ups the seeded draws choose; Shadow
//     Fracture and its attuned twin (the wind-up of 1.6 x the tempo, 1.12 s
//     at three stacks of attack speed, the three shots 120 degrees apart,
//     each dropping shadow-flame areas every 0.1 s where it stands, the leap
//     queued), the attuned fracture with the thorn (strength 18.9) and the
//     projection (2.99), and the rain of fire (a strike 1.6 s after it is
//     applied and every 0.6 s while it lasts).
// The areas' buffs (their count, size in tenths, duration and strength) are
// printed after each move that leaves any.
// The boss's place and facing, the running ability of the scene's list, the
// count of live actors (the novas' carriers among them) and the heroes'
// health are printed whenever one changes; the presentation lines and every
// frame the peer receives are printed. The replay feeds those frames to the
// peer's client world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x3e73;
constexpr uint32_t kRunOnFrames = 50;
// The abilities a watch line names when one of them runs.
constexpr const char* kWatched[] = {"Boss_Morthane_ShadowCharge",
                                    "Boss_Morthane_ShadowCharge_Attuned",
                                    "Boss_Morthane_ShadowKick",
                                    "Boss_Morthane_ShurikenKick",
                                    "Morthane_Blink_ToShadowFracture",
                                    "Morthane_Blink_ToShadowFracture_Attuned",
                                    "Morthane_Blink_ToShadowPursuit",
                                    "Morthane_Blink_ToShadowPursuit_Attuned",
                                    "Boss_Morthane_ShadowFracture",
                                    "Boss_Morthane_ShadowFracture_Attuned",
                                    "Boss_Morthane_ShadowPursuit",
                                    "Boss_Morthane_ShadowPursuit_Attuned",
                                    "Boss_Morthane_ShadowPursuit_Success",
                                    "Boss_Morthane_ShadowPursuit_Success_Attuned",
                                    "Morthane_Leap_Attack",
                                    "Morthane_Leap_Attack_Phase3",
                                    "Morthane_Leap_Followup_0",
                                    "Morthane_Leap_Followup_1",
                                    "Morthane_Leap_Followup_2",
                                    "Morthane_Leap_Followup_3"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kWatched), std::end(kWatched));
    options.mBuffs = {"Buff_Engaged",
                      "Buff_Marker_DoNotTarget",
                      "Buff_Intangibility",
                      "Buff_Invulnerability",
                      "Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_Invulnerability_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_SelfProjectileMarker",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AOE_ShadowFlame_Nova",
                      "Buff_AOE_ShadowFlame_Wall",
                      "Buff_AOE_Flame_Strike_RainOfFire",
                      "Buff_AOE_Frost_Strike_Default",
                      "Buff_Boss_Morthane_RainOfFire",
                      "Buff_Increase_AttackSpeed"};
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // A wall across the lane at x = -20, 2.2 ahead (-z) of a boss at (-20, 0).
    options.mWalls = {{-22.0f, -2.2f, -18.0f, -2.2f, 4}};
    return options;
}

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

uint32_t liveActors()
{
    static Component* all[512];
    return enumerateComponents(all, 512, CActor::sTypeIndex, false);
}

constexpr const char* kAreaBuffs[] = {"Buff_AOE_ShadowFlame_Wall", "Buff_AOE_Flame_Strike_RainOfFire",
                                      "Buff_AOE_Frost_Strike_Default"};

// The live actors carrying each area buff, by their buff's values.
std::vector<std::string> areaLines()
{
    static Component* all[512];
    const uint32_t count = enumerateComponents(all, 512, CActor::sTypeIndex, false);
    std::map<std::string, uint32_t> kinds;
    for (uint32_t i = 0; i < count; ++i) {
        const CBuffSet* set = findBuffSet(all[i]);
        for (const char* name : kAreaBuffs)
            if (const CBuff* buff = set ? set->findByTag(hashFnv1a(name), 0) : nullptr) {
                char text[200];
                std::snprintf(text, sizeof text, "%s size tenths %d duration %.2f strength %.2f second %.2f", name,
                              buff->getIntParam1(), double(buff->getDuration()), double(buff->getFloatParam2()),
                              double(buff->getFloatParam3()));
                ++kinds[text];
            }
    }
    std::vector<std::string> lines;
    for (const auto& [text, n] : kinds)
        lines.push_back("  areas: " + std::to_string(n) + " x " + text);
    return lines;
}

struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    std::string last = {};

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds; with `keep` the first hero stays that far
    // ahead of the boss along -z.
    void watchBoss(CActor* boss, float seconds, float keep = 0.0f)
    {
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            if (keep > 0.0f) {
                const Vector3 p = boss->getPosition();
                Stage::place(stage.hero(0), {p.x, 0.0f, p.z - keep}, {0.0f, 0.0f, 1.0f});
            }
            watch.runFrame(stage.scene, ++frame, kDelta);
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            std::string running;
            for (const char* name : kWatched)
                if (CAbility* ability = Stage::ability(boss, name); ability && ability->isRunning())
                    running += std::string(running.empty() ? "" : " + ") + name;
            if (running.empty())
                running = "free";
            const Vector3 p = boss->getPosition();
            const Vector3 f = boss->getForward();
            char body[320];
            std::snprintf(body, sizeof body, "boss (%.2f %.2f) facing (%.2f %.2f) %s, actors %u, heroes' health%s",
                          double(p.x), double(p.z), double(f.x), double(f.z), running.c_str(), liveActors(),
                          health.c_str());
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
        last.clear();
    }
    void areas()
    {
        for (const std::string& line : areaLines())
            trace.line("%s", line.c_str());
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void heal()
    {
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(hero, attribute, 1000.0f);
    }
    // The boss at (x, bossZ) facing -z, the first hero at (x, heroZ) facing
    // the direction, the second at (x + 8, 3).
    void setUp(CActor* boss, float x, float bossZ, float heroZ, const Vector3& heroFacing)
    {
        heal();
        Stage::place(boss, {x, 0.0f, bossZ}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), {x, 0.0f, heroZ}, heroFacing);
        Stage::place(stage.hero(1), {x + 8.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
    }
};

struct Move {
    const char* mpText;
    const char* mpAbility;
    float mHeroZ;
    Vector3 mHeroFacing;
    float mSeconds;
    float mKeep;
    float mX = 0.0f;
    float mBossZ = 3.0f;
    // Stacks of "Buff_Increase_AttackSpeed" on the boss for the move, and
    // the run's thorn and projection.
    int32_t mAttackSpeed = 0;
    bool mbThornAndProjection = false;
};

void giveBuff(CActor* actor, const char* buff, float seconds, int32_t stacks)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, seconds, stacks, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

void shimmering(bool on)
{
    Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Thorn, on ? 1 : 0);
    Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Projection, on ? 1 : 0);
}

} // namespace

void runMorthaneMoves(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "morthane-moves", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        for (const char* name : {"Boss_Morthane_ShadowCharge", "Boss_Morthane_ShadowCharge_Attuned",
                                 "Boss_Morthane_ShadowKick", "Boss_Morthane_ShurikenKick",
                                 "Morthane_Blink_ToShadowPursuit", "Boss_Morthane_ShadowPursuit_Success"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        for (const char* name : {"Boss_Morthane_ShadowFracture", "Boss_Morthane_ShadowFracture_Attuned"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        for (const char* name : {"Boss_Morthane_ShadowPursuit", "Boss_Morthane_ShadowPursuit_Attuned"}) {
            trace.line("%s as built (its top level)", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), false);
        }
        setBase(boss, 1, 21500.0f);
        setBase(boss, 0, 21500.0f);
        const Move moves[] = {
            {"Shadow Charge on the first hero 9 ahead: three dashes of 18, a nova after each",
             "Boss_Morthane_ShadowCharge", -6.0f, {0.0f, 0.0f, 1.0f}, 7.0f, 0.0f},
            {"the attuned Shadow Charge: four faster dashes of 21, a nova after each",
             "Boss_Morthane_ShadowCharge_Attuned", -6.0f, {0.0f, 0.0f, 1.0f}, 6.0f, 0.0f},
            {"Shadow Kick on the first hero facing -x: the boss reappears 9 in front of him",
             "Boss_Morthane_ShadowKick", -6.0f, {-1.0f, 0.0f, 0.0f}, 3.6f, 0.0f},
            {"the shuriken kick, the same ability", "Boss_Morthane_ShurikenKick", -6.0f, {-1.0f, 0.0f, 0.0f}, 3.6f,
             0.0f},
            {"the blink to the pursuit, then the queued pursuit on the hero and its burst",
             "Morthane_Blink_ToShadowPursuit", -6.0f, {0.0f, 0.0f, 1.0f}, 6.0f, 0.0f},
            {"the pursuit on a hero 1.5 away: reached at the eighth step only, then the burst",
             "Boss_Morthane_ShadowPursuit", 1.5f, {0.0f, 0.0f, 1.0f}, 3.5f, 0.0f},
            {"the pursuit on a hero who keeps 12 ahead: the success after the 25th step",
             "Boss_Morthane_ShadowPursuit", -9.0f, {0.0f, 0.0f, 1.0f}, 4.6f, 12.0f},
            {"the attuned pursuit on a hero 1.5 away: it queues the plain success name",
             "Boss_Morthane_ShadowPursuit_Attuned", 1.5f, {0.0f, 0.0f, 1.0f}, 3.5f, 0.0f},
            {"the leap on the first hero 6 ahead: the ring 1.1 past the landing, the landing 2 past him, the "
             "slam of 21",
             "Morthane_Leap_Attack", -3.0f, {0.0f, 0.0f, 1.0f}, 2.0f, 0.0f},
            {"the leap on a hero on his own spot: 2 along his facing", "Morthane_Leap_Attack", 3.0f,
             {0.0f, 0.0f, 1.0f}, 2.0f, 0.0f},
            {"the leap on a hero 4 ahead behind a wall 2.2 ahead: both plans and the jump stop at the wall",
             "Morthane_Leap_Attack", -4.0f, {0.0f, 0.0f, 1.0f}, 2.0f, 0.0f, -20.0f, 0.0f},
            {"the third phase's leap, then the follow-up its draws choose", "Morthane_Leap_Attack_Phase3", -3.0f,
             {0.0f, 0.0f, 1.0f}, 7.0f, 0.0f},
            {"the third phase's leap again", "Morthane_Leap_Attack_Phase3", -3.0f, {0.0f, 0.0f, 1.0f}, 7.0f, 0.0f},
            {"and again", "Morthane_Leap_Attack_Phase3", -3.0f, {0.0f, 0.0f, 1.0f}, 7.0f, 0.0f},
            {"and a fourth time", "Morthane_Leap_Attack_Phase3", -3.0f, {0.0f, 0.0f, 1.0f}, 7.0f, 0.0f},
            {"the blink to the fracture: beyond the zero point from the hero, then the fracture queued",
             "Morthane_Blink_ToShadowFracture", -6.0f, {0.0f, 0.0f, 1.0f}, 2.2f, 0.0f},
            {"the fracture the blink queued runs on: its shots, its areas and the leap it queues",
             nullptr, -6.0f, {0.0f, 0.0f, 1.0f}, 4.5f, 0.0f},
            {"Shadow Fracture on the first hero 9 ahead: 1.6 s of wind-up, three shots at 0, 120 and 240 degrees "
             "dropping areas of 2.3 for 1.2 s of strength 7, the leap queued 0.6 s later",
             "Boss_Morthane_ShadowFracture", -6.0f, {0.0f, 0.0f, 1.0f}, 4.3f, 0.0f},
            {"the attuned fracture at three stacks of attack speed: 1.12 s of wind-up, areas of 1.5 s and "
             "strength 14",
             "Boss_Morthane_ShadowFracture_Attuned", -6.0f, {0.0f, 0.0f, 1.0f}, 3.0f, 0.0f, 0.0f, 3.0f, 3},
            {"the attuned fracture with the thorn and the projection: areas of 2.99 and strength 18.9",
             "Boss_Morthane_ShadowFracture_Attuned", -6.0f, {0.0f, 0.0f, 1.0f}, 4.3f, 0.0f, 0.0f, 3.0f, 0, true},
        };
        for (const Move& move : moves) {
            trace.line("%s", move.mpText);
            if (move.mAttackSpeed)
                giveBuff(boss, "Buff_Increase_AttackSpeed", move.mSeconds + 0.5f, move.mAttackSpeed);
            shimmering(move.mbThornAndProjection);
            // A move without an ability watches the one before run on.
            if (move.mpAbility) {
                run.setUp(boss, move.mX, move.mBossZ, move.mHeroZ, move.mHeroFacing);
                Stage::play(boss, move.mpAbility, stage.hero(0));
            }
            run.watchBoss(boss, move.mSeconds, move.mKeep);
            run.areas();
            run.frames(10);
            run.state();
        }
        shimmering(false);
        // Let the last fracture's areas and leap run out first.
        run.frames(300);
        trace.line("the rain of fire on the boss for 3 s: strikes of 2.7 within 10 of him for 2 s, strength 10, "
                   "at 1.6, 2.2 and 2.8 s");
        run.setUp(boss, 0.0f, 3.0f, -6.0f, {0.0f, 0.0f, 1.0f});
        giveBuff(boss, "Buff_Boss_Morthane_RainOfFire", 3.0f, 1);
        std::vector<std::string> shown;
        for (int tenth = 1; tenth <= 33; ++tenth) {
            run.frames(5);
            const std::vector<std::string> lines = areaLines();
            if (lines == shown)
                continue;
            trace.line("  at %.1f s%s", double(tenth) * 0.1, lines.empty() ? " no areas" : "");
            for (const std::string& line : lines)
                trace.line("%s", line.c_str());
            shown = lines;
        }
        run.state();
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayMorthaneMoves(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
