// Ruzz's ranged and leaping attacks on a host with one remote peer, frame by
// frame on the fake clock (0.02 s frames) with seeded draws, the boss as the
// stage's plain fighter and two heroes.
//   ruzz-ranged: the mortar on the first hero 6 ahead (five shells within 1.0
//     of him, each leaving a burning zone of 1.7 where it lands), the leap in
//     the default variant (a big leap, then a hop) and in variant A (two
//     hops) on the hero 9 ahead, the random chain with its seeded counts, the
//     croak on the hero 5 ahead (the hit at 2.2 s), and the enrage (the
//     enraged marker, the queued enraged croak: two hops, a croak after each).
// The running ability of the scene's list, the count of live actors and the
// heroes' health are printed, with the boss's place, whenever one changes; the
// areas' buffs after each attack; the presentation lines and every frame the
// peer receives are printed. The replay feeds those frames to the peer's
// client world and sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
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
#include "Testing/Scenarios/StageSounds.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace Ruzz = Kiv::Solvane::Ruzz;

// The runs step by this length and the replays are given the same value, so it sets how many
// frames any stretch of seconds takes: 3.5 s is 175 frames.
constexpr float kDelta = 0.02f;
// A seed belongs to a pair: runRuzzRanged and replayRuzzRanged both pass this one, and the croak
// and saw run pairs share theirs below. Changing a seed changes the draws, and with them the
// recorded trace.
constexpr uint32_t kSeed = 0x7a21;
constexpr uint32_t kCroakSeed = 0x7a22;
constexpr uint32_t kSawRunSeed = 0x7a23;
// One second at 0.02 s a frame. The hosts run on for this long before they print their state, and
// the replays receive the same count.
constexpr uint32_t kRunOnFrames = 50;
// Used twice: as the abilities the stage loads and as the names watchBoss polls. The order here is
// the order in which abilities running together are joined with " + ", so reordering alters the
// trace.
constexpr const char* kWatched[] = {"Ruzz_Mortar", "Ruzz_Leap",          "Ruzz_Leap_Max4_Random",
                                    "Ruzz_Croak",  "Ruzz_EnrageAbility", "Ruzz_CroakEnrage"};
// stageOptions loads these buffs and areaLines counts the actors that bear them, so a new kind of
// area needs just an entry here.
constexpr const char* kAreaBuffs[] = {"Buff_AOE_Flame_Zone_Ruzz_Mortar", "Buff_AOE_Ooze_Nova_Ruzz"};

// Run and replay both build their stage from this function, so the host and the peer's client
// world are given the same definitions. An option set for one side alone would make them differ.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kWatched), std::end(kWatched));
    options.mBuffs = {Ruzz::kVariantDefault,
                      "Buff_Boss_Ruzz_Variant_A",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_Increase_AttackSpeed",
                      "Buff_IncreaseStance",
                      "Buff_Engaged",
                      "Buff_Boss_Ruzz_Enraged"};
    for (const char* area : kAreaBuffs)
        options.mBuffs.push_back(area);
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The croak's room with the saw run among Ruzz's abilities.
StageOptions sawRunOptions()
{
    // Extends the shared options but leaves kWatched as it is. watchBoss would therefore not name
    // the saw run, and runRuzzSawRun asks for that ability itself.
    StageOptions options = stageOptions();
    options.mAbilities.push_back("Ruzz_SawRun");
    return options;
}

// Writes an attribute's base through the same kind of action the game uses. Attribute 0 is the one
// watchBoss prints as health; the callers here write attribute 1 first and then 0, with equal
// values.
void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

void giveBuff(CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

// Cancels by the hash of the buff's name. It is also called for a buff the actor may not be
// bearing, as runRuzzRanged does with the enraged marker after every move.
void takeBuff(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

// The count goes through a buffer of 1024 entries. It is static, which keeps 8 KB of pointers off
// the stack on a 64-bit build but makes the function unfit for use from two threads.
uint32_t liveActors()
{
    static Component* all[1024];
    return enumerateComponents(all, 1024, CActor::sTypeIndex, false);
}

// Groups the actors by the finished text, so areas of one kind and size share a line. Five mortar
// zones whose parameter is 17 give "areas: 5 x Buff_AOE_Flame_Zone_Ruzz_Mortar size tenths 17".
// The map sorts by text, which keeps the output independent of the order in which components are
// enumerated.
std::vector<std::string> areaLines()
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    std::map<std::string, uint32_t> kinds;
    for (uint32_t i = 0; i < count; ++i) {
        // An actor may have no buff set. The null is carried into the test below, which then
        // counts nothing for it.
        const CBuffSet* set = findBuffSet(all[i]);
        for (const char* name : kAreaBuffs)
            if (const CBuff* buff = set ? set->findByTag(hashFnv1a(name), 0) : nullptr) {
                char text[200];
                std::snprintf(text, sizeof text, "%s size tenths %d", name, buff->getIntParam1());
                ++kinds[text];
            }
    }
    std::vector<std::string> lines;
    for (const auto& [text, n] : kinds)
        lines.push_back("  areas: " + std::to_string(n) + " x " + text);
    return lines;
}

// Bundles the callback's stage, watch and trace with one running frame number. It holds
// references, so it must not outlive the callback it is made in.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    // Incremented before use, so the first frame is 1. Whatever advances the scene has to go
    // through this counter, or frame numbers would repeat between the helpers.
    uint32_t frame = 0;

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Runs the frames one at a time, builds a line from the running abilities, the actor count and
    // the heroes' health, and prints it when it differs from the line of the frame before.
    void watchBoss(CActor* boss, float seconds)
    {
        // Empty at the start while a built line has text, so the first frame is printed and gives
        // the starting state.
        std::string last;
        // The half makes the cast round to the nearest frame. 5.0 / 0.02 may come out a hair under
        // 250 in floats, and plain truncation would then lose a frame.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                // Two decimals also set what counts as a change: a health move that doesn't alter
                // the printed hundredths brings no new line.
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            std::string running;
            for (const char* name : kWatched)
                if (CAbility* ability = Stage::ability(boss, name); ability && ability->isRunning())
                    running += std::string(running.empty() ? "" : " + ") + name;
            char body[320];
            std::snprintf(body, sizeof body, "%s, actors %u, heroes' health%s",
                          running.empty() ? "free" : running.c_str(), liveActors(), health.c_str());
            // Where he stands is printed with each change of the rest.
            if (body != last) {
                // The place is read here and kept out of the compared text, otherwise a walking or
                // leaping boss would print on nearly every frame. The time counts from the start
                // of this watch, so its first frame reads 0.02 s.
                const Vector3 p = boss->getPosition();
                trace.line("  at %.2f s boss (%.2f %.2f) %s", double(float(i) * kDelta), double(p.x), double(p.z),
                           body);
            }
            last = body;
        }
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
    // Brings both heroes back to 1000 before a move, so the damage in the trace is that of one
    // move and a hero hurt earlier doesn't drop out of later ones.
    void heal()
    {
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(hero, attribute, 1000.0f);
    }
    // The boss at the origin facing -z, the first hero `ahead` along -z, the
    // second far to the side.
    void setUp(CActor* boss, float ahead)
    {
        heal();
        Stage::place(boss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.hero(0), {0.0f, 0.0f, -ahead}, {0.0f, 0.0f, 1.0f});
        // About 35 units from the boss, against 5.5 to 9 for the first hero, so the attacks are
        // aimed at one hero while the other's health is still printed.
        Stage::place(stage.hero(1), {25.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
    }
};

// One row of the table runRuzzRanged works through: the text to print, the ability, the first
// hero's distance, how long to watch and the variant buff the boss wears meanwhile.
struct Move {
    const char* mpText;
    const char* mpAbility;
    float mAhead;
    float mSeconds;
    const char* mpVariant; // null: none
    // Chooses Stage::playAtActor over Stage::play; the enrage is the one row that sets it.
    bool mbAtActor;
};

} // namespace

void runRuzzRanged(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "ruzz-ranged", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        for (const char* name : {"Ruzz_Mortar", "Ruzz_Croak", "Ruzz_EnrageAbility"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        // The boss gets his 5000 once. setUp renews the heroes alone, so whatever he loses carries
        // over from move to move.
        setBase(boss, 1, 5000.0f);
        setBase(boss, 0, 5000.0f);
        const Move moves[] = {
            {"the mortar on the first hero 6 ahead: five shells landing within 1.0 of him, a zone of 1.7 where each "
             "lands",
             "Ruzz_Mortar", 6.0f, 5.0f, nullptr, false},
            {"the leap in the default variant on the hero 9 ahead: a big leap of 5.5, then a hop onto him",
             "Ruzz_Leap", 9.0f, 5.0f, Ruzz::kVariantDefault, false},
            {"the leap in variant A: two hops", "Ruzz_Leap", 9.0f, 5.0f, "Buff_Boss_Ruzz_Variant_A", false},
            {"the random chain: its counts drawn once, each leap's kind at its branch", "Ruzz_Leap_Max4_Random",
             9.0f, 9.0f, Ruzz::kVariantDefault, false},
            {"the croak on the hero 5 ahead: the hit at 2.2 s", "Ruzz_Croak", 5.5f, 3.5f, nullptr, false},
            {"the enrage on the hero 9 ahead: the enraged marker, then the queued enraged croak hopping twice with a "
             "croak after each hop",
             "Ruzz_EnrageAbility", 9.0f, 9.0f, nullptr, true},
        };
        // The variant is given before setUp, whose single frame then passes with the buff in place
        // before the ability starts. The areas are printed before the buffs are taken and before
        // the long wait, while zones from the attack can still be found.
        for (const Move& move : moves) {
            trace.line("%s", move.mpText);
            if (move.mpVariant)
                giveBuff(boss, move.mpVariant);
            run.setUp(boss, move.mAhead);
            if (move.mbAtActor)
                Stage::playAtActor(boss, move.mpAbility, stage.hero(0));
            else
                Stage::play(boss, move.mpAbility, stage.hero(0));
            run.watchBoss(boss, move.mSeconds);
            run.areas();
            run.state();
            if (move.mpVariant)
                takeBuff(boss, move.mpVariant);
            // Taken after every row, so an enraged boss cannot carry over into what follows,
            // including the host state printed at the end.
            takeBuff(boss, "Buff_Boss_Ruzz_Enraged");
            // 250 frames are 5 s. These pass through frames rather than watchBoss, so no status
            // lines are printed for them.
            run.frames(250); // the zones burn out
        }
        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayRuzzRanged(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

// Plays a single croak with the sound mixer updated after every frame of the attack. The damage is
// the difference of two health readings instead of a watched trace.
void runRuzzCroak(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kCroakSeed, "ruzz-croak", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        // Unlike run.frames this also updates the sounds, but it advances the same run.frame. The
        // one frame inside run.setUp goes without a sound update.
        const auto frames = [&](uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                watch.runFrame(stage.scene, ++run.frame, kDelta);
                StageSounds::update(trace, kDelta, run.frame);
            }
        };
        setBase(boss, 1, 5000.0f);
        setBase(boss, 0, 5000.0f);
        run.setUp(boss, 5.5f);
        frames(1);
        trace.line("the croak on the hero 5.5 ahead: its inhale and its shock ring, the hit at 2.2 s");
        // Read after setUp has healed the hero and before the attack, so the later difference
        // holds nothing but this attack's loss.
        const float before = getAttributeVector(stage.hero(0), 0).x;
        Stage::play(boss, "Ruzz_Croak", stage.hero(0));
        // 3.5 s make 175 frames, which leaves 1.3 s after the hit at 2.2 s for the ability to end.
        frames(uint32_t(3.5f / kDelta + 0.5f));
        CAbility* croak = Stage::ability(boss, "Ruzz_Croak");
        trace.line("  the croak %s, the hero took %.2f", croak && croak->isRunning() ? "still running" : "over",
                   double(before - getAttributeVector(stage.hero(0), 0).x));
        trace.line("the clock runs on");
        frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayRuzzCroak(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, stageOptions(), kCroakSeed, kDelta, kRunOnFrames);
}

// Follows the course of runRuzzCroak with its own seed and with the stage options that include the
// saw run; its replay has to take those options too.
void runRuzzSawRun(ScenarioTrace& trace)
{
    runOnHost(trace, sawRunOptions(), kSawRunSeed, "ruzz-sawrun", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        const auto frames = [&](uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                watch.runFrame(stage.scene, ++run.frame, kDelta);
                StageSounds::update(trace, kDelta, run.frame);
            }
        };
        setBase(boss, 1, 5000.0f);
        setBase(boss, 0, 5000.0f);
        run.setUp(boss, 6.0f);
        frames(1);
        trace.line("the saw run at the hero 6.0 ahead: its chase sound from its start, the hero struck as the run "
                   "passes him");
        const float before = getAttributeVector(stage.hero(0), 0).x;
        Stage::play(boss, "Ruzz_SawRun", stage.hero(0));
        // 6 s make 300 frames, counted from the frame after the play call.
        frames(uint32_t(6.0f / kDelta + 0.5f));
        // The pointer is tested before use, so an ability that isn't found reads as "over" in the
        // line below.
        CAbility* sawRun = Stage::ability(boss, "Ruzz_SawRun");
        trace.line("  the saw run %s, the hero took %.2f", sawRun && sawRun->isRunning() ? "still running" : "over",
                   double(before - getAttributeVector(stage.hero(0), 0).x));
        trace.line("the clock runs on");
        frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayRuzzSawRun(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, sawRunOptions(), kSawRunSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
