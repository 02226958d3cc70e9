// Morthane's shadow attacks on a host with one remote peer, frame by frame on
// the fake clock (0.02 s frames) with seeded draws, the boss as the stage's
// plain fighter, the shadow core as its second fighter and two heroes.
//   morthane-shadows: the core's plain detonation (its darkness ends, nothing
//     else), the attuned one (one burst of eight projectiles, the core gone
//     0.1 s later, no reverse burst; the projectile that meets the first
//     hero deals 7.5 and is gone), Shadow Grasp plain (the curse after
//     0.85 s, strikes of 10 within 6 of the hero from 0.8 s after it, every
//     0.4 s), attuned (lightning of 6.6 every 0.3 s besides) and in the third
//     phase (zones of 7 s and 16), Shadow Claw with two marked heroes (21
//     points behind the first hero, two claws from each at its delay), and
//     the bad inputs: the core's events on the core without its buff, and
//     a claw whose boss dies before its points fire (no claw, the points
//     still go).
// The live core projectiles, claw points and claws, the core's presence and
// the heroes' health are printed whenever one changes; the areas' buffs
// after each grasp; the presentation lines and every frame the peer receives
// are printed. The replay feeds those frames to the peer's client world and
// sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cmath>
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
namespace M = Kiv::Solvane::Morthane;

// Sets up a boss, a second fighter used as the shadow core and two heroes, then triggers shadow
// abilities and core events and traces the results. The run callback issues buffs, signals and
// plays between frames, and Run::watchFor advances the clock and prints a line when its summary
// changes. That summary is built from counts over the live components, so shots and placed points
// are seen without holding pointers to them. The parts follow in a fixed order, because the core
// is used up by the attuned detonation and the boss is destroyed in the last claw. The replay
// rebuilds the same stage from the same options and seed.
constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x5d0c;
constexpr uint32_t kRunOnFrames = 50;
// One list feeds the stage options, the printed timelines and the search for the running ability,
// so a new entry appears in all three.
constexpr const char* kAbilities[] = {"Boss_Morthane_ShadowGrasp", "Boss_Morthane_ShadowGrasp_Attuned",
                                      "Boss_Morthane_ShadowClaw", "Boss_Morthane_ShadowClaw_Attuned"};
// Used both to load these buffs and to count them. An area whose buff is missing here would not
// appear in the area lines.
constexpr const char* kAreaBuffs[] = {"Buff_AOE_ShadowFlame_Strike_RainOfFire", "Buff_AOE_ShadowFlame_Zone_RainOfFire",
                                      "Buff_AOE_Lightning_Strike_Default"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    // The names taken from the ability header are the ones the behaviors use, so a renamed buff
    // there follows through to this stage.
    options.mBuffs = {"Buff_Boss_Morthane_ShadowCore", M::kCoreExplosion1, M::kCoreExplosion2, M::kGraspCurse,
                      M::kClawFireShot, M::kClawTargetMarker, "Buff_Boss_Morthane_P3", "Buff_Engaged",
                      "Buff_DontDash_Marker"};
    for (const char* area : kAreaBuffs)
        options.mBuffs.push_back(area);
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Lightning.def"};
    options.mbShippedDocumentsFirst = true;
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// A null instigator becomes an empty reference. The core's buff is given in the boss's name; the
// phase and target markers are given in nobody's.
void giveBuff(CActor* instigator, CActor* actor, const char* buff)
{
    ActionApplyBuff(instigator ? ActorReference(instigator) : ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

void takeBuff(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

// The event travels as a hash of its name, so the text has to match the one the buff listens for
// exactly. What it does depends on the buffs the actor carries, which the first part of the run
// uses by signalling a core without its buff.
void signal(CActor* actor, const char* event)
{
    ActionSignalBuffEvent(ActorReference(actor), hashFnv1a(event), 0, 0, 0, 0).execute(false);
}

// Counts the live shots made from one definition by comparing slot tags with the hash of its name.
// At most 1024 shots are looked at, so a count would be short beyond that. The buffer is static to
// keep it off the stack and is refilled on each call.
uint32_t shotsOf(const char* definition)
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CShot::sTypeIndex, false);
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (getSlotTag(all[i]) == hashFnv1a(definition))
            ++found;
    return found;
}

// Counts actors, not buffs: an actor with several stacks adds one, and one without a buff set adds
// none. The claw points are counted this way, since they are actors carrying the fire-shot buff.
uint32_t bearersOf(const char* buff)
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (const CBuffSet* set = findBuffSet(all[i]); set && set->hasBuff(hashFnv1a(buff)))
            ++found;
    return found;
}

// The live actors carrying each area buff, by their buff's values, with the
// farthest any stands from the first hero.
std::vector<std::string> areaLines(CActor* hero)
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    // Both maps use the printed description as their key, so areas with equal values fall into one
    // line. Being sorted, they also make the order of the lines independent of the order in which
    // the actors are enumerated.
    std::map<std::string, uint32_t> kinds;
    std::map<std::string, float> farthest;
    // Without a hero the distances are measured from the origin.
    const Vector3 h = hero ? hero->getPosition() : Vector3{};
    for (uint32_t i = 0; i < count; ++i) {
        const CBuffSet* set = findBuffSet(all[i]);
        // The three names are tested separately, so an actor that carried two of these buffs would
        // appear under both.
        for (const char* name : kAreaBuffs)
            if (const CBuff* buff = set ? set->findByTag(hashFnv1a(name), 0) : nullptr) {
                char text[200];
                // The size is stored as an integer number of tenths: an area of 2.7 prints as 27.
                // A change in size, duration or strength changes the key and starts a line of its
                // own.
                std::snprintf(text, sizeof text, "%s size tenths %d duration %.2f strength %.2f", name,
                              buff->getIntParam1(), double(buff->getDuration()), double(buff->getFloatParam2()));
                ++kinds[text];
                const Vector3 p = componentAs<CActor>(all[i])->getPosition();
                // Distance on the ground, leaving height out: offsets of 3 and 4 give 5. A new key
                // starts at 0, so the first area found sets the maximum.
                farthest[text] = std::max(farthest[text], std::hypot(p.x - h.x, p.z - h.z));
            }
    }
    std::vector<std::string> lines;
    for (const auto& [text, n] : kinds) {
        char far[48];
        std::snprintf(far, sizeof far, ", farthest %.2f from the hero", double(farthest[text]));
        lines.push_back("  areas: " + std::to_string(n) + " x " + text + far);
    }
    return lines;
}

// Bundles the callback's stage, watch and trace with a running frame number. It refers to them
// without owning them, so it lives no longer than the callback.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;

    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            watch.runFrame(stage.scene, ++frame, kDelta);
    }
    // Frames for the seconds, a line whenever what is watched changes.
    void watchFor(float seconds)
    {
        // Local to the watch, so a new watch prints its first frame whether or not anything has
        // changed since the one before.
        std::string last;
        // Rounded to the nearest frame, so a float quotient slightly below the whole number does
        // not lose one: 2.2 s is 110 frames.
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            std::string health;
            for (CActor* hero : stage.heroes()) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", double(getAttributeVector(hero, 0).x));
                health += text;
            }
            // The boss is fetched anew each frame because the last part destroys him during the
            // scenario; once he is gone the text stays empty and prints as "free". If two
            // abilities ran together, the later one in the list would be named.
            std::string running;
            if (CActor* boss = stage.enemy(kPlain))
                for (const char* name : kAbilities)
                    if (CAbility* ability = Stage::ability(boss, name); ability && ability->isRunning())
                        running = name;
            char body[400];
            // The counts are taken after the frame has run. A shot or point that came and went
            // within a single frame would therefore not be seen here.
            std::snprintf(body, sizeof body,
                          "%s, core %s, core shots %u, reverse %u, claw points %u, claws %u, cursed %u, heroes' "
                          "health%s",
                          running.empty() ? "free" : running.c_str(), stage.enemy(kNonElite) ? "here" : "gone",
                          shotsOf(M::kCoreShot), shotsOf(M::kCoreShotReverse), bearersOf(M::kClawFireShot),
                          shotsOf(M::kClawShot), bearersOf(M::kGraspCurse), health.c_str());
            // A text comparison of the whole summary, so one changed count or health value prints
            // the full line again. The time is measured from the start of this watch.
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body);
            last = body;
        }
    }
    void areas()
    {
        // Kept out of the watched summary and called at chosen moments, as it describes the areas
        // alive right now and not those that have already ended.
        for (const std::string& line : areaLines(stage.hero(0)))
            trace.line("%s", line.c_str());
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
    void heal()
    {
        // The maximum goes in before the health. From 1000, a hero hit once for 7.5 reads 992.50.
        for (CActor* hero : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(hero, attribute, 1000.0f);
    }
};

} // namespace

// The parts depend on their order: the events on a bare core come before the buff, the plain
// detonation before the attuned one that removes the core, and the claw that loses its boss comes
// last.
void runMorthaneShadows(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "morthane-shadows", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* boss = stage.enemy(kPlain);
        CActor* core = stage.enemy(kNonElite);
        CActor* first = stage.hero(0);
        CActor* second = stage.hero(1);
        for (const char* name : kAbilities) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(boss, name), true);
        }
        setBase(boss, 1, 21500.0f);
        setBase(boss, 0, 21500.0f);
        // The core gets its own health of 1000, maximum first, so that it stands until its
        // detonation removes it.
        setBase(core, 1, 1000.0f);
        setBase(core, 0, 1000.0f);
        run.heal();
        // The heroes start more than 25 units from the core, beyond the 16 units its projectiles
        // fly, so a burst in the first two parts could not be mistaken for a harmless one by their
        // health; the shot count has to show it.
        Stage::place(boss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(core, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(first, {-8.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(second, {-12.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(2);

        trace.line("the core's events on the core before it carries its buff: nothing happens");
        // Both events go out in the same gap between frames, and the 25 watched frames should then
        // show an unchanged summary.
        signal(core, M::kCoreDetonateBase);
        signal(core, M::kCoreDetonateAttuned);
        run.watchFor(0.5f);
        run.state();

        trace.line("the core's darkness, then \"Detonate_Base\": the darkness ends, no burst, the core stays");
        giveBuff(boss, core, "Buff_Boss_Morthane_ShadowCore");
        // Five frames, or 0.1 s, let the buff settle on the core, and the state is printed before
        // the signal to have a before and an after.
        run.frames(5);
        run.state();
        signal(core, M::kCoreDetonateBase);
        run.watchFor(1.5f);
        run.state();

        trace.line("the darkness again with the first hero 4 along +x from the core, then \"Detonate_Attuned\": "
                   "one burst of eight, the core gone 0.1 s later, no reverse burst; the shot along +x deals 7.5 "
                   "to the hero and is gone, the rest end with their 16 units");
        // The core stands at (10, 10) and the hero at (14, 10), straight along +x, so one of the
        // eight projectiles flies right at him.
        Stage::place(first, {14.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
        // The plain detonation ended the earlier darkness, so the core needs the buff again before
        // it can answer the attuned event.
        giveBuff(boss, core, "Buff_Boss_Morthane_ShadowCore");
        run.frames(5);
        signal(core, M::kCoreDetonateAttuned);
        // 150 frames cover the core's removal and the end of the shots' flight. The core pointer
        // must not be used after this part.
        run.watchFor(3.0f);
        run.state();

        // One row per grasp: the heading to print, the ability to play and whether the boss is put
        // into his third phase first.
        struct Grasp {
            const char* mpText;
            const char* mpAbility;
            bool mbPhase3;
        };
        const Grasp grasps[] = {
            {"Shadow Grasp on the first hero 6 ahead: the curse at 0.85 s, strikes of 2.7 for 1 s and 10 within 6 "
             "of him every 0.4 s from 0.8 s after it",
             "Boss_Morthane_ShadowGrasp", false},
            {"the attuned grasp: the strikes, and lightning of 2.1 for 4.7 s and 6.6 every 0.3 s",
             "Boss_Morthane_ShadowGrasp_Attuned", false},
            {"the grasp in the third phase: zones of 2.7 for 7 s and 16", "Boss_Morthane_ShadowGrasp", true},
        };
        // Each round starts from healed heroes and the same places, and cleans up after itself, so
        // that the area lines of one grasp do not include those of another.
        for (const Grasp& grasp : grasps) {
            trace.line("%s", grasp.mpText);
            run.heal();
            // Given before the frame that precedes the play, so the boss already carries the phase
            // buff when the grasp begins.
            if (grasp.mbPhase3)
                giveBuff(nullptr, boss, "Buff_Boss_Morthane_P3");
            Stage::place(boss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(first, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            run.frames(1);
            Stage::play(boss, grasp.mpAbility, first);
            // By the heading's times the strikes start at 0.85 + 0.8 = 1.65 s and come again at
            // 2.05 s. Stopping at 2.2 s catches both, as a strike lasts 1 s, so the area lines
            // below have something to count.
            run.watchFor(2.2f);
            run.areas();
            run.state();
            // Without its curse the hero should draw no new areas while the old ones run out. The
            // phase buff is taken in each round, including the two in which it was not given.
            takeBuff(first, M::kGraspCurse);
            takeBuff(boss, "Buff_Boss_Morthane_P3");
            // 400 frames are 8 s, longer than the 7 s of the third phase's zones.
            run.frames(400); // the zones burn out
        }

        trace.line("Shadow Claw on the first hero 6 ahead with the second hero marked too: 21 points behind the "
                   "first hero at 0.4 s, each firing a claw at the boss and one at the second hero after 0.5, 0.7 "
                   "or 0.9 s, and gone");
        run.heal();
        Stage::place(boss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(first, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // Behind the first hero as the boss sees him, and 6 to the side, so the claws meant for
        // him fly another way than those that go back to the boss.
        Stage::place(second, {6.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(1);
        // Marked just before the play, so the ability finds the second hero as a target besides
        // the one it is played on.
        giveBuff(nullptr, second, M::kClawTargetMarker);
        Stage::play(boss, "Boss_Morthane_ShadowClaw", first);
        run.watchFor(7.0f);
        run.state();
        // The boss is cleared as well as the second hero, since the points aim at him too. The
        // next part relies on nobody carrying a mark when its points fire.
        takeBuff(second, M::kClawTargetMarker);
        takeBuff(boss, M::kClawTargetMarker);

        trace.line("the attuned claw, and the boss destroyed 0.44 s in, before any point fires: nobody is marked, "
                   "the 20 points fire nothing and are gone");
        run.heal();
        run.frames(1);
        Stage::play(boss, "Boss_Morthane_ShadowClaw_Attuned", first);
        // 22 frames are 0.44 s: past the 0.4 s at which the points appear, and before the earliest
        // can fire at 0.4 + 0.5 = 0.9 s.
        run.frames(22);
        trace.line("  the boss destroyed");
        // From here on the boss pointer must not be read. The watch asks the stage for him instead
        // and reports "free".
        ActionActorDestroy(getWorldId(boss), true).execute(false);
        // Together with the 0.44 s already run this reaches 1.94 s, past the latest point's time
        // of 0.4 + 0.9 = 1.3 s, so the points are seen to go without a claw.
        run.watchFor(1.5f);
        run.state();

        trace.line("the clock runs on");
        // One second more, with the count the replay is given too, before the closing state is
        // printed.
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

// Options, seed, frame length and run-on count have to stay equal to those of the run above, as
// the replay has no other source for them than these arguments.
void replayMorthaneShadows(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
