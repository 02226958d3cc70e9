// The game's minion and final-boss trees in one headless world each, run
// case by case by the tree scenario runner.
#include "Common/Behaviors/AI/BossTrees.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/AiTreeScenarioRunner.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace AiScenario;

// ------------------------------------------------------------ minions

const std::vector<std::string> kMinionAbilities = {
    "TS_Daggers_Attack_Default", "TS_Daggers_BombToss", "TS_Daggers_Dashback", "TS_Shuriken_Attack_Default",
    "TS_Spear_Attack_Default", "primary", "secondary", "ranged", "FeralRat_Attack_Default", "Attack_Melee",
    "RabidRat_Attack_Melee", "RabidRat_Attack_Default", "GrimVelk_Axe_Spin", "GrimVelk_Axe_Jump",
    "GV_Crossbow_AimedShot", "Crossbow_Jump", "GrimVelk_Mace_Attack_Default", "Quimbert_Whip",
    "GrimVelk_Polearm_Attack_Default",
};
// Must match the builder below: its cases take regions 0 to 19, the five robot rows among them
// being 7 to 11. A new case with its own region raises this number too.
constexpr int kMinionRegions = 20;

// Every actor of every case, in one fixed order (the replay builds the same).
std::vector<Case> buildMinions(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    int region = 0;
    // Turns a case's local x into a world x. It reads region by reference at the moment of the
    // call, so actors have to be placed before the next ++region: at(5) in region 2 is 2 * kRegion
    // + 5.
    auto at = [&](float x) { return float(region) * kRegion + x; };
    // The region prefix keeps labels apart when cases reuse a word: "enemy" becomes r1.enemy in
    // one case and r2.enemy in the next. The actor is handed back so that a call can be wrapped
    // directly in scene.give.
    auto name = [&](CActor* actor, const std::string& text) {
        std::string label = "r";
        label += std::to_string(region);
        label += '.';
        label += text;
        trace.setName(actor, label);
        return actor;
    };
    // Only x is shifted by the region; z is used as given, so the cases lie side by side along x.
    // The scene owns the returned Mob, which lets a case keep the bare pointer until it runs.
    auto mob = [&](const char* tree, float x, float z, const std::string& text) {
        Mob* made = scene.mob(tree, at(x), z);
        name(made->mpActor, text);
        return made;
    };
    auto enemy = [&](float x, float z, const std::string& text) { return name(scene.other(at(x), z), text); };

    // Two players; soldiers without an enemy in range spread over them.
    name(scene.hero(at(-30), 0), "player1");
    name(scene.hero(at(30), 0), "player2");
    // Elements of a braced list are evaluated left to right, so these four mobs are created in the
    // order written. Reordering them changes the creation order in the run and in the replay
    // alike.
    cases.push_back({"soldiers spread over the players",
                     {mob("TS_Shuriken", -3, 0, "shuriken"), mob("SuperSoldier", -1, 0, "super"),
                      mob("TS_Sword", 1, 0, "sword1"), mob("TS_Sword", 3, 0, "sword2")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 20); }});
    ++region;
    enemy(0, 7, "enemy");
    // Team 1 makes this one an ally of the dagger fighter, standing 2 away and already engaged,
    // while the enemy is 7 away.
    scene.give(name(scene.other(at(2), 0, 1), "engaged"), "Buff_Engaged");
    Mob* daggers = mob("TS_Daggers", 0, 0, "daggers");
    scene.give(daggers->mpActor, "Buff_Daggers_Vanished");
    cases.push_back({"a vanished dagger fighter closes in and neither dashes nor bombs",
                     {daggers},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 30); }});
    ++region;
    enemy(5, 0, "enemy");
    cases.push_back({"a shuriken thrower that may not throw keeps ring 6.5",
                     {mob("TS_Shuriken", 0, 0, "shuriken")},
                     [](AiTreeScene& s, ScenarioTrace&) {
                         s.allow("TS_Shuriken_Attack_Default", false);
                         gPrinter.steps(s, 20);
                         // The switches belong to the whole scene and go by ability name, not by
                         // mob. A case that turns one off turns it on again at its end, or a later
                         // case using the same ability would find it blocked.
                         s.allow("TS_Shuriken_Attack_Default", true);
                     }});
    ++region;
    enemy(0, 5, "enemy");
    cases.push_back({"a spearman's failed thrust does not re-arm its timer",
                     {mob("TS_Spear", 0, 0, "spear")},
                     [](AiTreeScene& s, ScenarioTrace& t) {
                         // The thrust is blocked from the first step, so the tree has 10 steps of
                         // failed attempts behind it when the switch opens. The 15 steps after
                         // that show when the first thrust comes.
                         s.allow("TS_Spear_Attack_Default", false);
                         gPrinter.steps(s, 10);
                         t.line("  the thrust may be played");
                         s.allow("TS_Spear_Attack_Default", true);
                         gPrinter.steps(s, 15);
                     }});
    ++region;
    enemy(5, 0, "enemy");
    // An ally 3 away on the side opposite the enemy, well within the 8 that the case is about. The
    // next case has the same rat and enemy without it.
    scene.give(name(scene.other(at(-3), 0, 1), "vonnel"), "Buff_Vonnel");
    cases.push_back({"rabid rat with Vonnel within 8: ring 10, default attack at 5",
                     {mob("RabidRat", 0, 0, "rat")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 50); }});
    ++region;
    enemy(5, 0, "enemy");
    cases.push_back({"rabid rat without Vonnel: ring 8",
                     {mob("RabidRat", 0, 0, "rat")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 30); }});
    ++region;
    // The marked actor is the nearer choice for both rats: 2 from the rabid rat and about 2.2 from
    // the feral one, against 9 and 8 for the plain enemy. A rat that ignored the marker would
    // therefore show it by its target.
    CActor* marked = enemy(2, 0, "marked");
    scene.give(marked, "Buff_Marker_DoNotTarget");
    scene.give(marked, "Buff_Vonnel");
    enemy(0, 9, "plain");
    cases.push_back({"rats never target a marked actor, whose Vonnel still counts",
                     {mob("RabidRat", 0, 0, "rabid"), mob("FeralRat", 0, 1, "feral")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 50); }});
    const struct {
        // Distance is along x from the robot at the region's origin. A null buff means the robot
        // gets none.
        float distance;
        const char* buff;
        const char* text;
    } robots[] = {{2, nullptr, "dual sword, enemy at 2: primary"},
                  {5, nullptr, "dual sword, enemy at 5: secondary"},
                  {10, nullptr, "dual sword, enemy at 10: ranged off cooldown, else the walk"},
                  {5, "Buff_Engaged", "dual sword engaged, enemy at 5: no melee, ranged"},
                  {2, "GC_DualSword_Rebooting", "dual sword rebooting: nothing"}};
    for (const auto& robot : robots) {
        // The step to a new region comes first here because the rat case before the loop still
        // occupies the current one. For the same reason another step follows the loop.
        ++region;
        enemy(robot.distance, 0, "enemy");
        Mob* made = mob("GC_DualSword", 0, 0, "robot");
        if (robot.buff)
            scene.give(made->mpActor, robot.buff);
        cases.push_back({robot.text, {made}, [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 50); }});
    }
    ++region;
    enemy(2, 0, "enemy");
    cases.push_back({"Nibbots strike only when Attack_Melee may be played",
                     {mob("Nibbots", 0, 0, "nibbot")},
                     [](AiTreeScene& s, ScenarioTrace& t) {
                         // Same scene and same enemy before and after the switch, so a strike that
                         // appears only in the second group of steps is due to the switch alone.
                         s.allow("Attack_Melee", false);
                         gPrinter.steps(s, 3);
                         t.line("  Attack_Melee may be played");
                         s.allow("Attack_Melee", true);
                         gPrinter.steps(s, 3);
                     }});
    ++region;
    enemy(25, 0, "enemy");
    cases.push_back({"axe with no enemy within 19: nothing",
                     {mob("GV_Axe", 0, 0, "axe")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 30); }});
    ++region;
    enemy(3, 0, "enemy");
    cases.push_back({"axe with an enemy within 4: always the spin",
                     {mob("GV_Axe", 0, 0, "axe")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 60); }});
    ++region;
    enemy(5, 0, "enemy");
    // One step is enough, since the point is that both abilities are recorded by the same tick;
    // more steps would blur that.
    cases.push_back({"crossbow, enemy at 5: leap and shot in one tick",
                     {mob("GV_Crossbow", 0, 0, "crossbow")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 1); }});
    ++region;
    enemy(6, 0, "enemy");
    cases.push_back({"mace, enemy at 6: whip and walk",
                     {mob("GV_Mace", 0, 0, "mace")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 1); }});
    ++region;
    Mob* whirl = mob("SimpleMover_Whirlwind", 5, 5, "whirlwind");
    // Worked out now and captured by value. The case runs after this function has returned, when
    // region and the at helper, which refers to it, no longer exist.
    const float home = at(5);
    cases.push_back({"whirlwind wanders within 6, walks home when pushed beyond 25",
                     {whirl},
                     [whirl, home](AiTreeScene& s, ScenarioTrace& t) {
                         gPrinter.steps(s, 30);
                         t.line("  pushed to 30 from home");
                         // Moves the mob along x only, keeping its starting z of 5, so it ends
                         // exactly 30 from its start and past the limit of 25.
                         AiTreeScene::place(whirl->mpActor, home + 30.0f, 5.0f);
                         gPrinter.steps(s, 15);
                     }});
    ++region;
    CActor* untargetable = enemy(10, 0, "untargetable");
    scene.setUntargetable(untargetable, true);
    cases.push_back({"chaser follows an untargetable enemy",
                     {mob("SimpleMover_Chaser", 0, 0, "chaser")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 3); }});
    ++region;
    // 70 away, so just outside the chaser's 60. The sign only chooses the side.
    enemy(-70, 0, "far");
    cases.push_back({"chaser with nobody within 60 stands still",
                     {mob("SimpleMover_Chaser", 0, 0, "chaser")},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 10); }});
    return cases;
}

// ------------------------------------------------------------ final boss

const std::vector<std::string> kStrikes = {"Boss_Morthane_BackAttack", "Boss_Morthane_ShadowKick",
                                           "Boss_Morthane_Slash",      "Boss_Morthane_DoubleStrike",
                                           "Boss_Morthane_SpinKick",   "Boss_Morthane_Lunge",
                                           "Morthane_Leap_Attack",     "Morthane_Leap_Attack_Phase3"};
// The builder below uses regions 0 to 10: five shadow cases, the pause, four strike cases and the
// health case. The count has to stay above the highest index.
constexpr int kMorthaneRegions = 12;
// The mob carries every ability of the final boss's shipped record.
const SceneAbilities kMorthaneAbilities{{}, {"*Morthane*"}};

// Flips all the listed strikes at once. The switches are scene-wide, so each case that calls this
// with false calls it with true before it ends; otherwise the strike cases would have nothing to
// play.
void allowStrikes(AiTreeScene& scene, bool allowed)
{
    for (const std::string& strike : kStrikes)
        scene.allow(strike.c_str(), allowed);
}

// Reads the count straight from the tree's memory. An entry not there yet counts as 0, so a boss
// that has made no shadow move needs no special case. The bytes are copied out as an int32_t, so
// the type here must agree with what the tree stores under the key.
int32_t movesUsed(const Mob* mob)
{
    const void* value = mob->mpContext->mMemory.find(Kiv::Solvane::kMorthaneShadowMovesUsedKey, false);
    int32_t used = 0;
    if (value)
        std::memcpy(&used, value, sizeof(used));
    return used;
}

// Steps, printing the count of spent shadow slots when it changes.
void shadowSteps(AiTreeScene& scene, ScenarioTrace& trace, Mob* boss, int count)
{
    // The starting count is the baseline and is not printed. Stepping one at a time ties each
    // printed time to the step that changed the count, and the test for inequality also catches a
    // drop: going from 3 back to 0 is printed like going from 2 to 3.
    int32_t used = movesUsed(boss);
    for (int i = 0; i < count; ++i) {
        gPrinter.steps(scene, 1);
        if (movesUsed(boss) != used) {
            used = movesUsed(boss);
            trace.line("  t=%.1f shadow slots spent: %d", double(gPrinter.mTime), int(used));
        }
    }
}

std::vector<Case> buildMorthane(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    int region = 0;
    auto at = [&](float x) { return float(region) * kRegion + x; };
    auto name = [&](CActor* actor, const std::string& text) {
        std::string label = "r";
        label += std::to_string(region);
        label += '.';
        label += text;
        trace.setName(actor, label);
        return actor;
    };
    // Puts the boss at the region's origin and gives it the buffs in list order before any tick.
    // With an empty list it carries no phase marker, which the tables below use as phase 2.
    auto boss = [&](std::vector<const char*> buffs) {
        Mob* made = scene.mob("Boss_Morthane", at(0), 0);
        name(made->mpActor, "boss");
        for (const char* buff : buffs)
            scene.give(made->mpActor, buff);
        return made;
    };
    auto enemy = [&](float x, float z) { return name(scene.other(at(x), z), "enemy"); };
    // The two tracked players exist once, in region 0, about 57 from that region's boss. The
    // case's own enemy at 8 is much nearer.
    name(scene.hero(at(-40), 40), "player1");
    name(scene.hero(at(40), 40), "player2");

    // Shadow moves alone: the strikes may not be played.
    const struct {
        std::vector<const char*> buffs;
        // Null when nothing more than the strikes is blocked.
        const char* disallowed; // besides the strikes
        int steps;
        const char* text;
    } shadowCases[] = {
        {{"Buff_Boss_Morthane_P1"}, nullptr, 450,
         "phase 1 unattuned: plain Zhelk and Water once a cycle, Fire and Astral spent, reset at 4"},
        {{}, nullptr, 150, "phase 2: no shadow move"},
        {{"Buff_Boss_Morthane_P1", "Buff_Engaged"}, nullptr, 150, "engaged: no shadow move"},
        {{"Buff_Boss_Morthane_P3"}, nullptr, 450, "phase 3: an unattuned slot stays open, no reset"},
        {{"Buff_Boss_Morthane_P1", "Buff_SpiritualAttunement_Zhelk"}, "Boss_Morthane_ShadowGrasp_Attuned", 150,
         "attuned Zhelk move may not be played: the plain one, the slot spent"},
    };
    for (const auto& shadow : shadowCases) {
        enemy(0, 8);
        Mob* made = boss(shadow.buffs);
        // Copied out of the row because the table is local to this function and the lambda runs
        // later. Capturing the row by reference would leave it dangling; the string literals
        // themselves live on.
        const char* disallowed = shadow.disallowed;
        const int steps = shadow.steps;
        cases.push_back({shadow.text, {made}, [made, disallowed, steps](AiTreeScene& s, ScenarioTrace& t) {
                             // With the strikes blocked, the plays recorded are not mixed with
                             // them. Everything blocked here is allowed again below.
                             allowStrikes(s, false);
                             if (disallowed)
                                 s.allow(disallowed, false);
                             shadowSteps(s, t, made, steps);
                             if (disallowed)
                                 s.allow(disallowed, true);
                             allowStrikes(s, true);
                         }});
        ++region;
    }
    {
        enemy(0, 8);
        Mob* made = boss({"Buff_Boss_Morthane_P1"});
        cases.push_back({"a pause as long as the interval opens the gate on the next tick",
                         {made},
                         [made](AiTreeScene& s, ScenarioTrace& t) {
                             allowStrikes(s, false);
                             gPrinter.steps(s, 1);
                             t.line("  paused for 14 s");
                             // Goes to the scene directly: the real clock gains 14 s, the world
                             // clock stands still and no tree is ticked. The printer did not make
                             // this step, so its time is moved by hand on the next line, or later
                             // times would read 14 s early.
                             s.step(14.0f, true);
                             gPrinter.mTime += 14.0f;
                             shadowSteps(s, t, made, 1);
                             allowStrikes(s, true);
                         }});
        ++region;
    }
    // Strikes, phase 2 (no shadow move).
    const struct {
        // Relative to the boss, which faces +z: z = 7 or 11 is in front and z = -3 is behind its
        // back.
        float x, z;
        std::vector<const char*> buffs;
        const char* text;
    } strikeCases[] = {
        {0, 11, {"Buff_SpiritualAttunement_Ninja"}, "Ninja at 11: shadow kick and leap"},
        {0, -3, {}, "enemy 3 behind: the back attack among the strikes"},
        {0, 7, {}, "enemy at 7: lunge and leap"},
        {0, 7, {"Buff_DontDash_Marker"}, "enemy at 7 without dashing: nothing"},
    };
    for (const auto& strike : strikeCases) {
        enemy(strike.x, strike.z);
        cases.push_back({strike.text, {boss(strike.buffs)},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 30); }});
        ++region;
    }
    {
        enemy(0, 30);
        Mob* made = boss({"Buff_Boss_Morthane_P1"});
        cases.push_back({"phase 1 at health 0.1: the phase-2 report once, also when the buff comes back",
                         {made},
                         [made](AiTreeScene& s, ScenarioTrace& t) {
                             // A tenth of the maximum of 100, so 10 health, set before the first
                             // tick of the case.
                             s.setHealth(made->mpActor, 0.1f);
                             gPrinter.steps(s, 10);
                             t.line("  the phase-1 buff goes and comes back");
                             // Taken off and put back with the replicated calls, not with give:
                             // this happens while the case runs, so a client world has to learn of
                             // it from the host. The steps in between let the tree tick without
                             // the buff.
                             s.take(made->mpActor, "Buff_Boss_Morthane_P1");
                             gPrinter.steps(s, 5);
                             s.apply(made->mpActor, "Buff_Boss_Morthane_P1");
                             gPrinter.steps(s, 10);
                         }});
    }
    return cases;
}

} // namespace

void runMinions(ScenarioTrace& trace)
{
    // The minions' abilities are named one by one and no shipped actor is asked for; the boss
    // scene does the reverse.
    runScene(trace, "minions", {kMinionAbilities, {}}, kMinionRegions, &buildMinions);
}

void replayMinions(ScenarioTrace& trace, const std::string& frames)
{
    // Abilities, region count and builder must be the same as in the run, so that the recorded
    // frames meet the same actors, made in the same order.
    replayScene(trace, frames, {kMinionAbilities, {}}, kMinionRegions, &buildMinions);
}

void runMorthane(ScenarioTrace& trace)
{
    runScene(trace, "morthane", kMorthaneAbilities, kMorthaneRegions, &buildMorthane);
}

void replayMorthane(ScenarioTrace& trace, const std::string& frames)
{
    // Paired with runMorthane in the same way: change an argument in one and the other has to
    // follow.
    replayScene(trace, frames, kMorthaneAbilities, kMorthaneRegions, &buildMorthane);
}

} // namespace Kiv::Testing
