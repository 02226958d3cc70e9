// The two-boss, Zorva, Ruzz, Mirefang, mech and wraith trees, one scenario
// each, run case by case by the tree scenario runner. The encounters' buffs
// are put on and taken off by the cases; bosses that must keep their
// distance hold "Buff_LockMovement".
#include "Common/Behaviors/AI/BossTrees.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Testing/Scenarios/AiTreeScenarioRunner.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace AiScenario;

// Places a case's actors in its own region and names them "r<region>.<text>".
struct Regions {
    // Used only while a builder runs. The case functions capture actor pointers and never this
    // object, which is gone by the time they are called.
    AiTreeScene& mScene;
    ScenarioTrace& mTrace;
    // Number of the current region, from 0. It shifts positions and prefixes names, so it must not
    // change between creating the actors of one case.
    int mRegion = 0;

    // World x for an x inside the region: in region 2, x = 20 becomes 2 * kRegion + 20. Only x is
    // shifted; z is passed on as it is, so distances along z read the same in all regions.
    float at(float x) const { return float(mRegion) * kRegion + x; }
    CActor* name(CActor* actor, const std::string& text)
    {
        // The prefix keeps equal texts apart in the trace: the default "boss" becomes "r3.boss" in
        // region 3 and "r4.boss" in the next.
        mTrace.setName(actor, "r" + std::to_string(mRegion) + "." + text);
        return actor;
    }
    // Makes the actor, names it and then gives it the buffs, all at build time, so the tree finds
    // them in place on the first step of its case. The defaults put the mob at the region's
    // origin, which makes the coordinates given to enemy() also the offset from the boss.
    Mob* mob(const char* tree, std::vector<const char*> buffs = {}, float x = 0.0f, float z = 0.0f,
             const std::string& text = "boss")
    {
        Mob* made = mScene.mob(tree, at(x), z);
        name(made->mpActor, text);
        for (const char* buff : buffs)
            mScene.give(made->mpActor, buff);
        return made;
    }
    CActor* enemy(float x, float z, const std::string& text = "enemy") { return name(mScene.other(at(x), z), text); }
    // Called once a case's actors are made. Leaving it out between two cases would put both bosses
    // in the same spot, with each other's enemies in reach and equal names in the trace.
    void next() { ++mRegion; }
};

// Prints the forward direction on the ground plane. An actor looking along +z shows (0.00, 1.00),
// one looking along +x shows (1.00, 0.00); the cases put enemies on an axis so that a turn can be
// read off these two numbers.
void faces(ScenarioTrace& trace, const Mob* mob)
{
    const Kiv::Math::Vector3 forward = mob->mpActor->getForward();
    trace.line("  t=%.1f %s faces (%.2f, %.2f)", double(gPrinter.mTime), trace.nameOf(mob->mpActor).c_str(),
               double(forward.x), double(forward.z));
}

// Reads an integer from the tree's memory. A key that is not found reads as 0, so the trace does
// not tell a variable that was never written from one that holds 0. The bytes are copied because
// the memory hands out an untyped pointer.
int32_t variable(const Mob* mob, uint32_t key)
{
    const void* value = mob->mpContext->mMemory.find(key, false);
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

// Prints which of the given buffs the mob holds, in the order of the list and not in the order
// they were gained. Buffs outside the list are not mentioned, so "none of them" says nothing about
// others.
void holding(AiTreeScene& scene, ScenarioTrace& trace, const Mob* mob, const std::vector<const char*>& buffs)
{
    std::string text;
    for (const char* buff : buffs)
        if (scene.holds(mob->mpActor, buff))
            text += std::string(text.empty() ? "" : ", ") + buff;
    trace.line("  t=%.1f %s holds %s", double(gPrinter.mTime), trace.nameOf(mob->mpActor).c_str(),
               text.empty() ? "none of them" : text.c_str());
}

// Sets the same permission for a list of abilities. Permissions go by ability name and not by
// actor, so a case that withdraws some gives them back at its end; the cases share one scene, and
// a later one would otherwise start with abilities missing.
void allowAll(AiTreeScene& scene, const std::vector<std::string>& abilities, bool allowed)
{
    for (const std::string& ability : abilities)
        scene.allow(ability.c_str(), allowed);
}

// Steps silently and counts, per ability, the turns in which it was played.
std::map<std::string, int> tally(AiTreeScene& scene, int steps, float dt)
{
    // Sorted by name, so the printed tally has a stable order whatever order the abilities were
    // played in. An ability that was never played has no entry and therefore no line.
    std::map<std::string, int> counts;
    for (int i = 0; i < steps; ++i) {
        // The scene is stepped directly here and not through the printer, so the printer's clock
        // has to be moved along by hand; otherwise the times of later trace lines would lag behind
        // the scene.
        gPrinter.mTime += dt;
        for (const Record& record : scene.step(dt))
            if (record.mKind == Record::kPlay)
                ++counts[record.mName];
    }
    // The silent steps' frames stay in the recording but not in the trace.
    if (gPrinter.mpConnection)
        gPrinter.mPackets = gPrinter.mpConnection->packets().size();
    return counts;
}

// Prints nothing for an empty tally.
void printTally(ScenarioTrace& trace, const std::map<std::string, int>& counts)
{
    for (const auto& [name, count] : counts)
        trace.line("  %s played in %d turns", name.c_str(), count);
}

// ------------------------------------------------------------ two bosses

// The mobs carry the abilities of both bosses' shipped records.
const SceneAbilities kTwoBossAbilities{{}, {"*Tazlo*", "*Wendolvast*"}};
// Regions used by the builder: two for the wait buff, one for phase 2, seven attack rows, one for
// Wendolvast's lists and six approach rows, 17 together. The run and the replay both receive it.
constexpr int kTwoBossRegions = 17;
// The phases are plain buffs on the boss. A case picks one by giving it at creation, with no need
// to play through the earlier phases.
constexpr const char* kWait = "Buff_Phase1_TWFight_WaitForHealthBar";
constexpr const char* kTWPhase1 = "Buff_Phase1_TWFight";
constexpr const char* kTWPhase2 = "Buff_Phase2_TWFight";
constexpr const char* kTWPhase3 = "Buff_Phase3_TWFight";
constexpr const char* kLock = "Buff_LockMovement";

// Creates the actors of all the cases up front and returns functions that are run later. Those
// functions capture their mobs by value as pointers, since the region helper and the loop
// variables no longer exist when they run.
std::vector<Case> buildTwoBoss(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    for (const char* tree : {"Boss_Tazlo", "Boss_Wendolvast"}) {
        // The enemy stands 3 away and the boss is locked in place, so the distance stays the same
        // while the health event is being watched.
        r.enemy(0, 3);
        Mob* boss = r.mob(tree, {kTWPhase1, kWait, kLock});
        cases.push_back({std::string(tree) + " at health 0.5: no injured event while the wait buff is held, then once",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // Health drops while the wait buff is still held, so the first 25
                             // steps should show no injured event. Taking the buff away must then
                             // release it, and the 45 steps that follow are there to show that it
                             // does not come a second time.
                             s.setHealth(boss->mpActor, 0.5f);
                             gPrinter.steps(s, 25);
                             t.line("  the health bar is shown: the wait buff goes");
                             s.take(boss->mpActor, kWait);
                             gPrinter.steps(s, 45);
                         }});
        r.next();
    }
    {
        // Neither boss holds the movement lock here. If they stay where they are, it is the phase
        // 2 tree that keeps them there. The near enemy is off to the side, so a turn towards it
        // would show in the two facing lines.
        r.enemy(0.8f, 0);
        r.enemy(30, 0, "far");
        Mob* tazlo = r.mob("Boss_Tazlo", {kTWPhase2}, 0, 0, "tazlo");
        Mob* wendolvast = r.mob("Boss_Wendolvast", {kTWPhase2}, 0, 1, "wendolvast");
        cases.push_back({"phase 2: neither boss turns, walks or attacks",
                         {tazlo, wendolvast},
                         [tazlo, wendolvast](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 40);
                             faces(t, tazlo);
                             faces(t, wendolvast);
                         }});
        r.next();
    }
    const struct {
        const char* tree;
        const char* phase;
        float distance;
        const char* text;
    } attacks[] = {
        {"Boss_Tazlo", kTWPhase1, 4.5f, "Tazlo phase 1 at 4.5: attack and power slide, no finisher (5 is not reached)"},
        {"Boss_Tazlo", kTWPhase1, 10.0f, "Tazlo phase 1 at 10: the power slide only"},
        {"Boss_Tazlo", kTWPhase1, 12.5f, "Tazlo phase 1 at 12.5: the power slide"},
        {"Boss_Tazlo", kTWPhase3, 4.0f, "Tazlo phase 3 at 4: the chase and the enraged finisher join"},
        {"Boss_Tazlo", kTWPhase3, 12.5f, "Tazlo phase 3 at 12.5: beyond the search, nothing"},
        {"Boss_Wendolvast", kTWPhase3, 10.0f, "Wendolvast phase 3 at 10: the nine-child list at once"},
        {"Boss_Wendolvast", kTWPhase1, 10.0f, "Wendolvast phase 1 at 10: bounce and miniguns"},
    };
    // Each row gets its own enemy, straight ahead at the row's distance, and a locked boss in the
    // row's phase. The lock matters: a boss that walked would leave the distance the row is about.
    for (const auto& attack : attacks) {
        r.enemy(0, attack.distance);
        cases.push_back({attack.text, {r.mob(attack.tree, {attack.phase, kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 120); }});
        r.next();
    }
    {
        // Sixty steps with everything allowed show the first list. The three abilities are then
        // withdrawn, and the next sixty show what the tree falls back on with the enemy at the
        // same distance.
        r.enemy(0, 3);
        Mob* boss = r.mob("Boss_Wendolvast", {kTWPhase3, kLock});
        cases.push_back({"Wendolvast phase 3 at 3: the four-child list, then the nine when those may not be played",
                         {boss},
                         [](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 60);
                             t.line("  the barrage, the big shot and the minigun may not be played");
                             for (const char* name :
                                  {"Boss_Wendolvast_FireBarrage", "Boss_Wendolvast_BigShot", "Boss_Wendolvast_Minigun"})
                                 s.allow(name, false);
                             gPrinter.steps(s, 60);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    // The distances come in pairs around a limit: 8.4 and 8.6 for Wendolvast, 3.4 and 3.6 for
    // Tazlo. The far rows, 55 and 61, look at the other end of the range.
    const struct {
        const char* tree;
        float distance;
        const char* text;
    } approaches[] = {
        {"Boss_Wendolvast", 8.4f, "Wendolvast, enemy at 8.4: stands"},
        {"Boss_Wendolvast", 8.6f, "Wendolvast, enemy at 8.6: walks"},
        {"Boss_Wendolvast", 55.0f, "Wendolvast, enemy at 55: walks"},
        {"Boss_Tazlo", 3.4f, "Tazlo, enemy at 3.4: stands"},
        {"Boss_Tazlo", 3.6f, "Tazlo, enemy at 3.6: walks"},
        {"Boss_Tazlo", 61.0f, "Tazlo, enemy at 61: stands"},
    };
    for (const auto& approach : approaches) {
        // Along the diagonal, so that 61 stays on the floor.
        const float side = approach.distance / std::sqrt(2.0f);
        // Equal x and z give the wanted distance: for 61 both are about 43.1, and the root of
        // 43.1² + 43.1² is 61 again. The mob holds no buffs, so it is free to walk.
        r.enemy(side, side);
        cases.push_back({approach.text, {r.mob(approach.tree)},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 6); }});
        r.next();
    }
    return cases;
}

// ------------------------------------------------------------ Zorva

const SceneAbilities kZorvaAbilities{{}, {"*Boss_Zorva*"}};
// One region for hard and enraged together, two without a variant, one each for the melee tally,
// Flame and Kunai, two for the blink, one for the add events and one for the unseen enemy: 10.
constexpr int kZorvaRegions = 10;
// Hard mode is a marker buff that can be taken off and put on again during a case, which the add
// event case does.
constexpr const char* kHard = "Buff_Zorva_HardMode_Marker";
constexpr const char* kEnraged = "Buff_Zorva_Enraged";

// Variants and modes are buffs too, so the cases differ mainly in the list given at creation.
// Apart from the last case, the boss is locked to hold its distance.
std::vector<Case> buildZorva(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    // Both mode buffs are held at once to show which one the tree puts first: enraged abilities in
    // this trace would mean the hard mode branch no longer wins.
    r.enemy(0, 5);
    cases.push_back({"hard and enraged at 5: the hard tables only",
                     {r.mob("Boss_Zorva", {kHard, kEnraged, kLock})},
                     [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 60); }});
    r.next();
    for (const char* mode : {"normal", "enraged"}) {
        r.enemy(0, 20);
        std::vector<const char*> buffs = {kLock};
        // The text has to be compared, since == on two char pointers would compare addresses. The
        // movement lock is in the list for both modes.
        if (std::strcmp(mode, "enraged") == 0)
            buffs.push_back(kEnraged);
        cases.push_back({std::string(mode) + " without a variant at 20: no attack",
                         {r.mob("Boss_Zorva", buffs)},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 60); }});
        r.next();
    }
    {
        // The choice varies from turn to turn, so this case prints counts instead of the single
        // plays. Sixty steps of 1.7 s cover 102 s of scene time.
        r.enemy(0, 5);
        Mob* boss = r.mob("Boss_Zorva", {kLock});
        cases.push_back({"60 normal melee turns at 5: dash attack, attack and cleave",
                         {boss},
                         [](AiTreeScene& s, ScenarioTrace& t) { printTally(t, tally(s, 60, 1.7f)); }});
        r.next();
    }
    {
        // Same distance and enrage as the earlier case without a variant; only the Flame buff
        // differs, so any attack seen here comes from the variant.
        r.enemy(0, 20);
        cases.push_back({"Flame enraged at 20: always the enraged fire bomb",
                         {r.mob("Boss_Zorva", {kEnraged, "Buff_Zorva_Variant_Flame", kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 60); }});
        r.next();
    }
    {
        // The options are withdrawn one after the other, so each block of 20 steps shows the next
        // choice down the table. Both are given back at the end by name, as nothing else was
        // withdrawn.
        r.enemy(0, 20);
        cases.push_back({"Kunai enraged at 20: the three Kunai options in table order",
                         {r.mob("Boss_Zorva", {kEnraged, "Buff_Zorva_Variant_Kunai", kLock})},
                         [](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 20);
                             t.line("  the radiant kunai may not be played");
                             s.allow("Zorva_RadiantKunai_Enraged", false);
                             gPrinter.steps(s, 20);
                             t.line("  nor the kunai fan");
                             s.allow("Zorva_KunaiFan_Enraged", false);
                             gPrinter.steps(s, 20);
                             s.allow("Zorva_RadiantKunai_Enraged", true);
                             s.allow("Zorva_KunaiFan_Enraged", true);
                         }});
        r.next();
    }
    // The two distances lie on either side of the 4 that the blink needs: at 3 it should stay out,
    // at 5 it may be played.
    for (float distance : {3.0f, 5.0f}) {
        r.enemy(0, distance);
        cases.push_back({std::string("hard mode at ") + (distance < 4.0f ? "3" : "5") +
                             ", the six plain melee rows may not be played: the blink needs 4",
                         {r.mob("Boss_Zorva", {kHard, kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) {
                             for (const char* name :
                                  {"Zorva_Dash_Attack_HardMode", "Zorva_Attack_HardMode", "Zorva_Cleave_HardMode",
                                   "Zorva_KunaiFan_HardMode", "Zorva_RadiantKunai_HardMode"})
                                 s.allow(name, false);
                             gPrinter.steps(s, 40);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // The boss starts in hard mode with its health untouched, which the ten steps before the
        // drop record as the quiet state.
        r.enemy(0, 30);
        Mob* boss = r.mob("Boss_Zorva", {kHard, kLock});
        cases.push_back({"hard mode from above 0.75 to 0.4: both add events on one tick, once per tree",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // With no ability playable, the trace is left to the events. The jump
                             // straight to 0.4 passes both limits between two steps, so both
                             // events come due together; an event tied to a single limit per tick
                             // would show up late here.
                             allowAll(s, s.abilities(), false);
                             gPrinter.steps(s, 10);
                             t.line("  health 0.4");
                             s.setHealth(boss->mpActor, 0.4f);
                             gPrinter.steps(s, 20);
                             t.line("  hard mode left and entered again");
                             // Leaving and entering the mode again at 0.4 gives the tree a second
                             // chance to send the events. A repeat in the last 20 steps would mean
                             // that they are remembered per stay in hard mode and not per tree.
                             s.take(boss->mpActor, kHard);
                             gPrinter.steps(s, 10);
                             s.apply(boss->mpActor, kHard);
                             gPrinter.steps(s, 20);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // The enemy is only 2 away and the boss is neither locked nor kept from attacking. Sight
        // is thus the one thing that holds it back. Hiding needs both actors, so it comes after
        // the mob is made.
        CActor* hidden = r.enemy(0, 2, "unseen");
        Mob* boss = r.mob("Boss_Zorva");
        scene.hideFrom(hidden, boss->mpActor);
        cases.push_back({"an enemy the boss's team cannot see is never attacked nor approached",
                         {boss},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 40); }});
    }
    return cases;
}

// ------------------------------------------------------------ Ruzz

const SceneAbilities kRuzzAbilities{{}, {"*Ruzz*"}};
// One region each for the first tick and for the threshold, three for the exact distances, one for
// the close band and one for the distant enemy: 7.
constexpr int kRuzzRegions = 7;
constexpr const char* kThreshold = "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold";

// Ruzz chooses by distance bands, so the enemy's z is what changes most between these cases; the
// health cases set the fraction directly.
std::vector<Case> buildRuzz(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    {
        r.enemy(0, 3);
        Mob* boss = r.mob("Ruzz_Default", {kLock});
        // Set while building, so that the very first tick of the tree already sees half health.
        // Set inside the case after a step, it would test a drop and not a start below the
        // threshold.
        scene.setHealth(boss->mpActor, 0.5f);
        cases.push_back({"at 50% on the first tick: the threshold buff, then the enrage",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // A single step and a look at the buff, before the ten further steps:
                             // this separates what the first tick does from the enrage that
                             // follows.
                             gPrinter.steps(s, 1);
                             holding(s, t, boss, {kThreshold});
                             gPrinter.steps(s, 10);
                         }});
        r.next();
    }
    {
        // Health 0.93 must leave the boss without the buff and 0.92 must give it, which shows that
        // the limit itself counts as below. After the buff is taken away the health stays at 0.92,
        // so its return in the last 20 steps would mean that the tree applies it more than once.
        r.enemy(0, 30);
        Mob* boss = r.mob("Ruzz_Default", {kLock});
        cases.push_back({"the threshold buff once, at 0.92 or below",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // Keeps attacks out of the trace, and with them any effect they might
                             // have on the buffs being watched.
                             allowAll(s, s.abilities(), false);
                             s.setHealth(boss->mpActor, 0.93f);
                             gPrinter.steps(s, 10);
                             holding(s, t, boss, {kThreshold});
                             s.setHealth(boss->mpActor, 0.92f);
                             gPrinter.steps(s, 10);
                             holding(s, t, boss, {kThreshold});
                             t.line("  the buff is taken away");
                             s.take(boss->mpActor, kThreshold);
                             gPrinter.steps(s, 20);
                             holding(s, t, boss, {kThreshold});
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    // These are the band limits themselves. The upper end of a band belongs to it, so 4 still
    // counts as close; a change from "at most" to "less than" in the tree would show as different
    // abilities here.
    for (float distance : {4.0f, 9.0f, 15.0f}) {
        r.enemy(0, distance);
        cases.push_back({"an enemy at exactly " + std::to_string(int(distance)) + " belongs to the nearer band",
                         {r.mob("Ruzz_Default", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 60); }});
        r.next();
    }
    {
        // At exactly 4 the close band applies. With its five abilities withdrawn the boss should
        // do nothing for 40 steps, although abilities of the farther bands are still allowed.
        r.enemy(0, 4);
        cases.push_back({"at 4 with no close-band ability playable: no fall-through",
                         {r.mob("Ruzz_Default", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) {
                             for (const char* name :
                                  {"Ruzz_Basic_2", "Ruzz_Leap", "Ruzz_Basic_1", "Ruzz_Croak", "Ruzz_Attack4_NoHop"})
                                 s.allow(name, false);
                             gPrinter.steps(s, 40);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // At half health the enrage would be due, and without the lock the boss could walk. The
        // enemy at 61, one beyond the range of 60, is what keeps all three from happening.
        r.enemy(0, 61);
        Mob* boss = r.mob("Ruzz_Default");
        scene.setHealth(boss->mpActor, 0.5f);
        cases.push_back({"nobody within 60: no enrage, no attack, no walk",
                         {boss},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 30); }});
    }
    return cases;
}

// ------------------------------------------------------------ Mirefang

const SceneAbilities kMirefangAbilities{{}, {"*Mirefang*"}};
// One region for the charge, three for the compact tree, one for the ambush without the intro, one
// with it, one for the wave variant, two for the lunge and five growl rows: 14.
constexpr int kMirefangRegions = 14;
constexpr const char* kMPhase1 = "Buff_Boss_Mirefang_Phase1";
constexpr const char* kMPhase2 = "Buff_Boss_Mirefang_Phase2";
constexpr const char* kMPhase3 = "Buff_Boss_Mirefang_Phase3";
constexpr const char* kNarrativeWait = "Buff_Boss_NarrativeWait";
constexpr const char* kWaves = "Buff_Boss_Mirefang_Variant_Waves";
// Put on the boss by the cases to tell the tree how a dive ended, in place of a real collision or
// a real landing in the water.
constexpr const char* kCollision = "Mirefang_Ambush_EndedInCollision";
constexpr const char* kInWater = "Mirefang_Ambush_EndedInWater";

// Prints the ambush variables straight from the tree's memory. The same line is printed before and
// after an ending, so the trace shows which counter or flag that ending changed. A variable the
// tree has not written yet shows as 0.
void ambushState(ScenarioTrace& trace, const Mob* boss)
{
    trace.line("  t=%.1f dives %d, ambush %d, dive under way %d, stages done %d/%d", double(gPrinter.mTime),
               int(variable(boss, Kiv::Solvane::kAmbushDiveCountKey)), int(variable(boss, Kiv::Solvane::kAmbushActiveKey)),
               int(variable(boss, Kiv::Solvane::kAmbushDiveUnderwayKey)),
               int(variable(boss, Kiv::Solvane::kAmbushStage1DoneKey)),
               int(variable(boss, Kiv::Solvane::kAmbushStage2DoneKey)));
}

// The intro narrative comes and goes.
void introDone(AiTreeScene& scene, ScenarioTrace& trace, Mob* boss)
{
    // The first step lets the tree see the buff, the second lets it see that the buff is gone.
    // Taking it away without a step in between would leave the tree unaware that an intro ever
    // played, and the cases that call this rely on attacks being open afterwards.
    trace.line("  the intro narrative plays for one tick and ends");
    scene.give(boss->mpActor, kNarrativeWait);
    gPrinter.steps(scene, 1);
    scene.take(boss->mpActor, kNarrativeWait);
    gPrinter.steps(scene, 1);
}

// Covers two trees: "Mirefang", the compact one, and "Mirefang_AmbushTest", whose phases are buffs
// and whose attacks wait for the intro. The cases of the second tree call introDone first, except
// the one that shows what happens without it.
std::vector<Case> buildMirefang(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    {
        r.enemy(0, 9);
        cases.push_back({"compact tree, enemy at 9: only the charge, at most once per 2 s",
                         {r.mob("Mirefang", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 70); }});
        r.next();
    }
    // The enemy stands on the x axis while the boss is made to face +z, so a turn is easy to see:
    // (0.00, 1.00) at the end means it did not turn, and an x near 1 means that it faces the
    // enemy.
    const struct {
        float distance;
        const char* text;
    } compact[] = {{2.0f, "compact tree, enemy at 2 aside: stands without turning"},
                   {0.8f, "compact tree, enemy at 0.8 aside: turns"},
                   {50.0f, "compact tree, enemy at 50: walks"}};
    for (const auto& c : compact) {
        r.enemy(c.distance, 0);
        Mob* boss = r.mob("Mirefang");
        cases.push_back({c.text, {boss}, [boss](AiTreeScene& s, ScenarioTrace& t) {
                             allowAll(s, s.abilities(), false);
                             // The first sighting has turned the boss; face +z again.
                             gPrinter.steps(s, 1);
                             // Done after the first step, since a facing set earlier would be
                             // overwritten by the turn at first sight. Five steps then remain for
                             // the tree to turn the boss again or leave it.
                             AiTreeScene::face(boss->mpActor, 0.0f, 1.0f);
                             gPrinter.steps(s, 5);
                             faces(t, boss);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        r.enemy(0, 3);
        Mob* boss = r.mob("Mirefang_AmbushTest", {kMPhase1});
        // The entrance lies 20 to the side of the boss, which is not locked, so it has to walk
        // there before it can dive. The position goes through at() because locators are placed in
        // world coordinates.
        scene.addLocator("ch1BossRoom_In", r.at(20), 0);
        cases.push_back({"ambush tree without the narrative wait: no attack, yet at 0.66 the walk, the dive and "
                         "phase 2, no dive loop",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 20);
                             t.line("  health 0.66");
                             s.setHealth(boss->mpActor, 0.66f);
                             gPrinter.steps(s, 3);
                             t.line("  the boss reaches the entrance");
                             // Sets the boss down 20 further along x instead of stepping through
                             // the whole walk. The three steps before it are enough to show that
                             // the walk has begun.
                             AiTreeScene::place(boss->mpActor, boss->mpActor->getPosition().x + 20.0f, 0.0f);
                             gPrinter.steps(s, 20);
                             holding(s, t, boss, {kMPhase1, kMPhase2, kMPhase3});
                             ambushState(t, boss);
                         }});
        r.next();
    }
    {
        r.enemy(0, 30);
        Mob* boss = r.mob("Mirefang_AmbushTest", {kMPhase1, kLock});
        // Here the entrance is the boss's own spot. A locked boss can therefore start the ambush
        // without walking, and the case is left with the dives.
        scene.addLocator("ch1BossRoom_In", r.at(0), 0);
        cases.push_back({"ambush tree with the intro: stage 1 then 2 at 0.3, a collision ends the first ambush, a "
                         "water ending at count 3 the second",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // Only the attacks that would get between the dives are withdrawn;
                             // the ambush's own abilities have to stay playable.
                             allowAll(s, {"Mirefang_Charge", "Mirefang_Growl", "Mirefang_ChaseLunge"}, false);
                             introDone(s, t, boss);
                             t.line("  health 0.3");
                             // One drop to 0.3 makes both stages due. The state printed after four
                             // steps shows the first one under way, and the second has to wait
                             // until that ambush has ended.
                             s.setHealth(boss->mpActor, 0.3f);
                             gPrinter.steps(s, 4);
                             ambushState(t, boss);
                             t.line("  the dive ends in a collision");
                             // The marker is held for one step only. Left on, it would still be
                             // there when the next dive starts and could end that one as well.
                             s.give(boss->mpActor, kCollision);
                             gPrinter.steps(s, 1);
                             s.take(boss->mpActor, kCollision);
                             ambushState(t, boss);
                             gPrinter.steps(s, 4);
                             holding(s, t, boss, {kMPhase1, kMPhase2, kMPhase3});
                             ambushState(t, boss);
                             // Three endings, because the second ambush is expected to stop at
                             // count 3. The state is printed on the tick of the ending and again
                             // one tick later, which separates the closing of a dive from what the
                             // tree starts next.
                             for (int ending = 0; ending < 3; ++ending) {
                                 t.line("  the dive ends in the water");
                                 s.give(boss->mpActor, kInWater);
                                 gPrinter.steps(s, 1);
                                 s.take(boss->mpActor, kInWater);
                                 ambushState(t, boss);
                                 gPrinter.steps(s, 1);
                                 ambushState(t, boss);
                             }
                             gPrinter.steps(s, 5);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // Same health drop as for an ambush, but with the wave variant's buff, which should lead
        // to the enrage and phase 3 instead. The growl is withdrawn because the enemy is close
        // enough to draw it into the trace.
        r.enemy(0, 10);
        Mob* boss = r.mob("Mirefang_AmbushTest", {kWaves, kMPhase1, kLock});
        cases.push_back({"wave variant at 0.5: the enrage and the switch to phase 3, no ambush",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             s.allow("Mirefang_Growl", false);
                             introDone(s, t, boss);
                             s.setHealth(boss->mpActor, 0.5f);
                             gPrinter.steps(s, 3);
                             holding(s, t, boss, {kMPhase1, kMPhase2, kMPhase3});
                             t.line("  the enrage ability puts its buff on");
                             // The case puts the enrage buff on itself, so the steps that follow
                             // show the tree's choices once enraged without depending on the
                             // ability's own effect.
                             s.apply(boss->mpActor, "Buff_Boss_Mirefang_Enrage");
                             gPrinter.steps(s, 10);
                             s.allow("Mirefang_Growl", true);
                         }});
        r.next();
    }
    // The lunge needs 8 to 40: an enemy at 5 is too near, one at 20 is well inside. Both bosses
    // hold the same buffs, so the distance alone decides.
    for (float distance : {5.0f, 20.0f}) {
        r.enemy(0, distance);
        Mob* boss = r.mob("Mirefang_AmbushTest",
                          {"Buff_Boss_Mirefang_HardMode", "Buff_Boss_Mirefang_PostZorva", kMPhase2, kLock});
        cases.push_back({std::string("chase lunge (needs 8-40), enemy at ") + (distance < 8.0f ? "5" : "20"),
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             introDone(s, t, boss);
                             gPrinter.steps(s, 10);
                         }});
        r.next();
    }
    // Each row is one combination of buffs at the same distance of 15. The rows differ from their
    // neighbours by a phase or one extra buff, so a wrong answer points at the condition that
    // failed.
    const struct {
        std::vector<const char*> buffs;
        const char* text;
    } growls[] = {
        {{kMPhase1}, "growl at 15, phase 1: no"},
        {{kMPhase1, kWaves}, "growl at 15, phase 1 in the wave variant: yes"},
        {{kMPhase2}, "growl at 15, phase 2: yes"},
        {{kMPhase3, "Buff_Boss_Mirefang_Enrage"}, "growl at 15, phase 3 enraged: no"},
        {{kMPhase2, "Buff_Boss_Mirefang_RangeSuppressor"}, "growl at 15, range-suppressed: no"},
    };
    for (const auto& growl : growls) {
        r.enemy(0, 15);
        // A copy, since the table is const and the lock has to be added to each row.
        std::vector<const char*> buffs = growl.buffs;
        buffs.push_back(kLock);
        Mob* boss = r.mob("Mirefang_AmbushTest", buffs);
        cases.push_back({growl.text, {boss}, [boss](AiTreeScene& s, ScenarioTrace& t) {
                             introDone(s, t, boss);
                             gPrinter.steps(s, 5);
                         }});
        r.next();
    }
    return cases;
}

// ------------------------------------------------------------ mech

const SceneAbilities kMechAbilities{{}, {"*GrimVelkMech*"}};
constexpr int kMechRegions = 11;

// The mech's abilities are told apart by name in several cases: the approach and the attack list
// can both play the turbo jet, so the other abilities are withdrawn and the movement lock decides
// which of the two is seen.
std::vector<Case> buildMech(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    {
        // The enemy is present but all abilities are withdrawn, so the trace holds the narrative
        // events and little else.
        r.enemy(0, 30);
        Mob* boss = r.mob("Boss_GrimVelkMech", {kLock});
        cases.push_back({"narrative lines: 0.86 nothing, 0.85 the first once, 0.15 the second once, also after "
                         "healing",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             allowAll(s, s.abilities(), false);
                             // 0.86 lies just above the first limit, 0.85 on it, and 0.15 on the
                             // second. The rise to 0.9 and the fall to 0.1 cross both limits
                             // again, and no line should be repeated by that.
                             for (float health : {0.86f, 0.85f, 0.5f, 0.15f, 0.9f, 0.1f}) {
                                 t.line("  health %.2f", double(health));
                                 s.setHealth(boss->mpActor, health);
                                 gPrinter.steps(s, 8);
                             }
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // Health is at half from the start, so the enrage is already due on the first tick. Only
        // the distance of 120 holds it back.
        CActor* enemy = r.enemy(0, 120);
        Mob* boss = r.mob("Boss_GrimVelkMech", {kLock});
        scene.setHealth(boss->mpActor, 0.5f);
        cases.push_back({"the enrage waits for an enemy within 100",
                         {boss},
                         [enemy](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 10);
                             t.line("  the enemy comes to 50");
                             // Only z changes. The x is read back from the actor because it
                             // contains the region's offset; a plain 0 would move the enemy into
                             // region 0.
                             AiTreeScene::place(enemy, enemy->getPosition().x, 50.0f);
                             gPrinter.steps(s, 10);
                         }});
        r.next();
    }
    // The three distances are there to compare which attacks come into play near, at middle range
    // and far away, with a locked boss so that none of them drifts during the 80 steps.
    for (float distance : {5.0f, 20.0f, 70.0f}) {
        r.enemy(0, distance);
        cases.push_back({"attacks, enemy at " + std::to_string(int(distance)),
                         {r.mob("Boss_GrimVelkMech", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) { gPrinter.steps(s, 80); }});
        r.next();
    }
    // No lock here, since walking and turning are what the case is about.
    for (float distance : {1.5f, 6.0f, 30.0f}) {
        r.enemy(0, distance);
        Mob* boss = r.mob("Boss_GrimVelkMech");
        // Cutting after four characters keeps the text short: 1.5 becomes "1.50" and 30 becomes
        // "30.0".
        cases.push_back({"approach, enemy at " + std::to_string(distance).substr(0, 4),
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             // Attacks off: only the approach's own jet shows.
                             for (const std::string& name : s.abilities())
                                 if (name != "GrimVelkMech_TurboJet" && name != "GrimVelkMech_Intro")
                                     s.allow(name.c_str(), false);
                             gPrinter.steps(s, 1);
                             // The enemy is at +z, so the boss is turned to look directly away
                             // from it. After six more steps the facing line shows whether the
                             // approach has turned it back, which at the start would have been
                             // hidden by the first sighting.
                             AiTreeScene::face(boss->mpActor, 0.0f, -1.0f);
                             gPrinter.steps(s, 6);
                             faces(t, boss);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // The same two abilities are left as in the approach cases, but the boss is locked. A jet
        // in this trace therefore cannot come from the approach.
        r.enemy(0, 30);
        cases.push_back({"locked in place, enemy at 30: the jet comes from the attacks",
                         {r.mob("Boss_GrimVelkMech", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace&) {
                             for (const std::string& name : s.abilities())
                                 if (name != "GrimVelkMech_TurboJet" && name != "GrimVelkMech_Intro")
                                     s.allow(name.c_str(), false);
                             gPrinter.steps(s, 30);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // The enemy is on the x axis, so the facing after the first step shows that the intro was
        // aimed at it. Only the intro is given back after all abilities are withdrawn.
        r.enemy(40, 0);
        Mob* boss = r.mob("Boss_GrimVelkMech", {kLock});
        cases.push_back({"the intro plays once at the enemy, and the facing stops",
                         {boss},
                         [boss](AiTreeScene& s, ScenarioTrace& t) {
                             allowAll(s, s.abilities(), false);
                             s.allow("GrimVelkMech_Intro", true);
                             gPrinter.steps(s, 1);
                             faces(t, boss);
                             // The boss is turned away from the enemy again. If the facing really
                             // stops with the intro, the second line still reads (0.00, 1.00)
                             // after ten steps, and the trace holds no second intro.
                             AiTreeScene::face(boss->mpActor, 0.0f, 1.0f);
                             gPrinter.steps(s, 10);
                             faces(t, boss);
                             allowAll(s, s.abilities(), true);
                         }});
    }
    return cases;
}

// ------------------------------------------------------------ wraith

const SceneAbilities kWraithAbilities{{}, {"*AstralWraith*"}};
constexpr int kWraithRegions = 9;
constexpr const char* kJustTeleported = "Buff_Marker_AstralWraithJustTeleported";

// The wraith is locked where its attacks are looked at and free where its movement is, so the buff
// list of a case shows which of the two it is about.
std::vector<Case> buildWraith(AiTreeScene& scene, ScenarioTrace& trace)
{
    std::vector<Case> cases;
    Regions r{scene, trace};
    {
        // With everything allowed, 80 steps should show only teleports and close combat.
        // Withdrawing exactly these two then brings out the light cast, which shows that it is a
        // fallback and not a third equal choice.
        r.enemy(0, 3);
        cases.push_back({"enemy at 3: teleport or close combat; the light cast only when neither may be played",
                         {r.mob("AstralWraith", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 80);
                             t.line("  teleport and close combat may not be played");
                             s.allow("Astral_Teleport", false);
                             s.allow("Astral_CloseCombat", false);
                             gPrinter.steps(s, 50);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    {
        // Counted like the Zorva melee turns, because the choice varies. The steps of 2.5 s make
        // 50 attempts cover 125 s.
        r.enemy(0, 10);
        cases.push_back({"enemy at 10, 50 attempts: the heavy cast, the light cast and the teleports",
                         {r.mob("AstralWraith", {kLock})},
                         [](AiTreeScene& s, ScenarioTrace& t) { printTally(t, tally(s, 50, 2.5f)); }});
        r.next();
    }
    // Two distances beyond the attack range. The wraith is not locked, so what remains to be seen
    // is where it wants to go.
    for (float distance : {70.0f, 110.0f}) {
        CActor* enemy = r.enemy(0, distance);
        Mob* wraith = r.mob("AstralWraith");
        cases.push_back({"enemy at " + std::to_string(int(distance)) + ": no attack",
                         {wraith},
                         [enemy, wraith](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 6);
                             const Kiv::Math::Vector3 goal = AiTreeScene::goalOf(wraith);
                             // The goal is measured from the enemy and not from the wraith: the
                             // distance it tries to keep is what matters. Height is left out, and
                             // a goal of exactly (0, 0) is printed as no goal point.
                             const Kiv::Math::Vector3 from = enemy->getPosition();
                             if (goal.x == 0.0f && goal.z == 0.0f)
                                 t.line("  no goal point");
                             else
                                 t.line("  goal %.2f from the enemy",
                                        double(std::hypot(goal.x - from.x, goal.z - from.z)));
                         }});
        r.next();
    }
    // The marker is held from the start, as if a teleport had just ended. At 1.5 the enemy is in
    // reach and the wraith should turn to +x; at 30 it should neither turn nor look for a new
    // place.
    for (float distance : {1.5f, 30.0f}) {
        r.enemy(distance, 0);
        Mob* wraith = r.mob("AstralWraith", {kJustTeleported});
        cases.push_back({"just teleported, enemy at " + std::to_string(distance).substr(0, 4) +
                             ": turns in reach, no repositioning",
                         {wraith},
                         [wraith](AiTreeScene& s, ScenarioTrace& t) {
                             // Withdrawn so that no teleport or cast moves or turns the wraith
                             // before its facing is printed.
                             allowAll(s, s.abilities(), false);
                             gPrinter.steps(s, 6);
                             faces(t, wraith);
                             allowAll(s, s.abilities(), true);
                         }});
        r.next();
    }
    // The marker is on the enemy here and not on the wraith. Abilities stay allowed for all 30
    // steps, so the absence of any play in the trace is the tree's decision.
    for (float distance : {1.5f, 30.0f}) {
        CActor* marked = r.enemy(distance, 0, "marked");
        scene.give(marked, "Buff_Marker_DoNotTarget");
        Mob* wraith = r.mob("AstralWraith");
        cases.push_back({"a marked enemy at " + std::to_string(distance).substr(0, 4) +
                             ": turned to or kept away from, never attacked",
                         {wraith},
                         [wraith](AiTreeScene& s, ScenarioTrace& t) {
                             gPrinter.steps(s, 30);
                             faces(t, wraith);
                         }});
        r.next();
    }
    return cases;
}

} // namespace

// Run and replay pass the same abilities, region count and builder. The builder thus creates the
// same actors in the same order and under the same names both times, and a change to a case
// reaches both.
void runTwoBoss(ScenarioTrace& trace) { runScene(trace, "twoboss", kTwoBossAbilities, kTwoBossRegions, &buildTwoBoss); }

// Takes the recorded frames where the run takes a scene name.
void replayTwoBoss(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kTwoBossAbilities, kTwoBossRegions, &buildTwoBoss);
}

void runZorva(ScenarioTrace& trace) { runScene(trace, "zorva", kZorvaAbilities, kZorvaRegions, &buildZorva); }

void replayZorva(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kZorvaAbilities, kZorvaRegions, &buildZorva);
}

void runRuzz(ScenarioTrace& trace) { runScene(trace, "ruzz", kRuzzAbilities, kRuzzRegions, &buildRuzz); }

void replayRuzz(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kRuzzAbilities, kRuzzRegions, &buildRuzz);
}

void runMirefang(ScenarioTrace& trace)
{
    runScene(trace, "mirefang", kMirefangAbilities, kMirefangRegions, &buildMirefang);
}

void replayMirefang(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kMirefangAbilities, kMirefangRegions, &buildMirefang);
}

void runMech(ScenarioTrace& trace) { runScene(trace, "mech", kMechAbilities, kMechRegions, &buildMech); }

void replayMech(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kMechAbilities, kMechRegions, &buildMech);
}

void runWraith(ScenarioTrace& trace) { runScene(trace, "wraith", kWraithAbilities, kWraithRegions, &buildWraith); }

void replayWraith(ScenarioTrace& trace, const std::string& frames)
{
    replayScene(trace, frames, kWraithAbilities, kWraithRegions, &buildWraith);
}

} // namespace Kiv::Testing
