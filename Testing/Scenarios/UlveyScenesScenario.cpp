// Ulvey Dorsk's scenes on a host with one remote peer, frame by frame on the
// fake clock (0.02 s frames) with seeded draws: the stage's plain fighter
// plays Ulvey Dorsk's actor and its elite the super soldier.
//   ulvey-scenes: the three timelines as built; the entrance (hidden and
//     locked for 1.4 + 0.4 s, then its animation, the hit sound and its
//     mesh shown); the lair idle in chapter 3 at stages 0 and 6 ("idle"
//     both), then outside it at stages 0, 2, 3 and 6 as the saved
//     progression gives them ("idle", "idle", the second stage's idle, the
//     third's); the super soldier (its warning marker on its team, hidden
//     for 1.2 s, untouchable 2.4 s, grown after 1 s, streamers, the spawn
//     animation, the shake, the dust, struck after 4.4 s, its remains and
//     its sinking, free at 10.4 s).
// Whenever the watched state changes: the running scene, each actor's scale
// and whether its abilities are held, the warning markers; the presentation
// lines (the animation keys among them) and every frame the peer receives.
// The replay feeds those frames to the peer's client world and sends
// nothing back.
#include "Common/Behaviors/LevelLogic/UlveyDorskScenes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
namespace S = Kiv::Solvane;
namespace U = Kiv::Solvane::UlveyScenes;

constexpr float kDelta = 0.02f;
constexpr uint32_t kSeed = 0x41e7;
constexpr uint32_t kRunOnFrames = 50;
constexpr const char* kScenes[] = {U::kIntro, U::kIdle, U::kSoldierStruck};
constexpr const char* kWarning = "Buff_Spawn_Quellsyn_Warning";

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kScenes), std::end(kScenes));
    options.mBuffs = {"Buff_HideMesh", "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration", kWarning};
    options.mHeroes = 1;
    options.mbShippedProps = true;
    return options;
}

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

std::string actorText(const char* label, CActor* actor)
{
    if (!actor)
        return std::string(label) + " gone";
    const CAbilitySet* set = findChild<CAbilitySet>(actor);
    std::string running = "free";
    for (const char* name : kScenes)
        if (CAbility* ability = Stage::ability(actor, name); ability && ability->isRunning())
            running = name;
    char text[160];
    std::snprintf(text, sizeof text, "%s %s scale %.2f abilities %s", label, running.c_str(), double(actor->mScale),
                  set && set->isBlocked() ? "held" : "open");
    std::string line = text;
    const CBuffSet* buffs = findBuffSet(actor);
    for (const char* buff : {"Buff_HideMesh", "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration"})
        if (buffs && buffs->hasBuff(hashFnv1a(buff)))
            line += std::string(" ") + buff;
    return line;
}

// The saved progression of the story stage: the story flags and the mech
// victories the home lair reads.
void setStage(bool story, bool player, float victories)
{
    (story ? S::PlayerProgression::setFlag : S::PlayerProgression::clearFlag)(S::LairHelpers::kStoryProgressFlag);
    (player ? S::PlayerProgression::setFlag : S::PlayerProgression::clearFlag)(S::LairHelpers::kPlayerStoryFlag);
    if (S::GameStateRecord* record = S::GameStateRecord::instance())
        record->mLifetime.mStats.setValue(S::LairHelpers::kStatGrimvelkmechVictory, 0, victories);
}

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
    void watchFor(float seconds)
    {
        std::string last;
        const uint32_t count = uint32_t(seconds / kDelta + 0.5f);
        for (uint32_t i = 1; i <= count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            char markers[48];
            std::snprintf(markers, sizeof markers, "; warning markers %u", bearersOf(kWarning));
            const std::string body = actorText("Ulvey", stage.enemy(kPlain)) + "; " +
                                     actorText("soldier", stage.enemy(kElite1)) + markers;
            if (body != last)
                trace.line("  at %.2f s %s", double(float(i) * kDelta), body.c_str());
            last = body;
        }
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
};

} // namespace

void runUlveyScenes(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "ulvey-scenes", [&](Stage& stage, ScenarioWatch& watch) {
        Run run{stage, watch, trace};
        CActor* ulvey = stage.enemy(kPlain);
        CActor* soldier = stage.enemy(kElite1);
        CActor* hero = stage.hero(0);
        for (const char* name : kScenes) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(ulvey, name), true);
        }
        Stage::place(ulvey, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(soldier, {6.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run.frames(2);

        trace.line("the entrance: hidden and held for 1.4 + 0.4 s, then the intro animation, the hit sound and "
                   "the mesh shown, and both locks given back");
        Stage::play(ulvey, U::kIntro, hero);
        run.watchFor(2.5f);

        struct Idle {
            const char* mpText;
            int32_t mChapter;
            bool mbStory;
            bool mbPlayer;
            float mVictories;
        };
        const Idle idles[] = {
            {"the lair idle in chapter 3 on a fresh profile (stage 0): \"idle\"", 3, false, false, 0.0f},
            {"the lair idle in chapter 3 after four mech victories (stage 6): \"idle\" still", 3, true, true, 4.0f},
            {"the lair idle outside chapter 3 on a fresh profile (stage 0): \"idle\"", 1, false, false, 0.0f},
            {"the lair idle with the story begun and the player's own flag clear (stage 2): \"idle\"", 1, true, false,
             0.0f},
            {"the lair idle after one mech victory (stage 3): the second stage's idle", 1, true, true, 1.0f},
            {"the lair idle after four mech victories (stage 6): the third stage's idle", 1, true, true, 4.0f},
        };
        // The home lair reads the local player's own story flag through his
        // player record: the hero stands as this machine's player while the
        // idles play.
        CActor* local = ActorHelpers::getLocalPlayerActor(0);
        ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        trace.line("the hero as the local player (before: %s), his player record %s", local ? "another" : "none",
                   S::PlayerInfo::getOrCreate(hero) ? "made" : "missing");
        for (const Idle& idle : idles) {
            S::LevelVariables::setInt(S::RogueVar_CurrentChapter, idle.mChapter);
            setStage(idle.mbStory, idle.mbPlayer, idle.mVictories);
            const int32_t stageNow = S::NarrativeFlags::storyStage();
            trace.line("%s; chapter %d, story stage %d: animation 0x%08x", idle.mpText, idle.mChapter, stageNow,
                       U::idleAnimationFor(idle.mChapter, stageNow));
            Stage::play(ulvey, U::kIdle, hero);
            run.watchFor(0.2f);
        }
        setStage(false, false, 0.0f);
        S::LevelVariables::setInt(S::RogueVar_CurrentChapter, 0);
        ActorHelpers::setLocalPlayerActor(local, 0, 0);

        trace.line("the super soldier struck by Ulvey Dorsk: its warning marker for 3 s, hidden 1.2 s, untouchable "
                   "and without plaque 2.4 s, grown after 1 s, the spawn at 1 s, the shake and the dust at 2.4 s, "
                   "struck at 4.4 s, its remains and its sinking at 7.4 s, free at 10.4 s");
        Stage::play(soldier, U::kSoldierStruck, hero);
        run.watchFor(11.0f);
        run.state();

        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        run.state();
    });
}

void replayUlveyScenes(ScenarioTrace& trace, const std::string& frames)
{
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
