// The lair's tutorial on the shipped data ("tutorial-lair"): the shipped
// run's host started in the lair tutorial's mode, with local player 0's
// device sending only what a device sends (it follows the guide arrow).
// Besides the shipped run's per-second lines, each frame prints what
// changed (the steps as they start and end, the actors they spawn and where,
// the variables, the hero's buffs, the HUD, the lines), and every packet the
// joined peer is sent, in hex. The run ends once the tutorial waits for the
// permanent-upgrade screen to be closed, or at its time limit; the replay
// feeds the frames into a client world, which ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;
namespace Tutorial = Kiv::Solvane::TutorialLair;

constexpr const char* kTutorialMode = "*GameMode_HomeLair_Tutorial*";
// At most this long: the arrival, the mentor, the walk, the healing and the
// coin take about half of it.
constexpr int kSecondsAtMost = 60;

constexpr const char* kVariableNames[] = {
    "RogueVar_CurrentChapter",
};
constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {Lair::kScriptVar_LairEntered, "kScriptVar_LairEntered"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
};

constexpr const char* kActorNames[] = {
    Lair::kDummy,
    "*Ilvra*",
    "*Ostravel_Astral*",
    "*Zevrakin*",
    "*Zevrakin_TutorialIdle*",
    "*Yuskavarin_TutorialIdle*",
    "*Praxton_TutorialIdle*",
    "*Jexamunde_TutorialIdle*",
    "*LairStoryCharacter_Stage0_4lbgBl*",
    Lair::kDojo,
    Lair::kPortal,
    Lair::kSwapStation,
    Lair::kCombatStation,
};

// The mentor's astral form, once it stands in the lair.
Kiv::Gameplay::CActor* mentor()
{
    namespace G = Kiv::Gameplay;
    G::Component* actors[512];
    const uint32_t count = G::enumerateComponents(actors, 512, G::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = static_cast<G::CActor*>(actors[i]);
        if (actor->mDefinitionId == Kiv::Base::hashFnv1a("*Ostravel_Astral*"))
            return actor;
    }
    return nullptr;
}

} // namespace

void runTutorialLair(ScenarioTrace& trace)
{
    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, kKeyedVariables, {}, kActorNames};
    bool received = false;
    const auto perFrame = [&trace, &watch, &names, &received] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        // The toss's end: the coin has reached the mentor.
        Kiv::Gameplay::CActor* astral = mentor();
        if (!received && astral &&
            Kiv::Gameplay::getBuffStacks(astral, Kiv::Base::hashFnv1a(Tutorial::kBuffCoinReceived)) > 0) {
            received = true;
            trace.line("  the dragon coin reaches the mentor");
        }
    };
    int seconds = 0;
    const auto reached = [&seconds]() -> const char* {
        if (isLevelLogicRunning(Tutorial::kSteps[5]))
            return "the tutorial waits for the permanent-upgrade screen";
        return ++seconds >= kSecondsAtMost ? "the time limit" : nullptr;
    };
    playModeRun(trace, kTutorialMode, "tutorial-lair", perFrame, reached);
    delete watch;
}

void replayTutorialLair(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
