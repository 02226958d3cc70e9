// The rooftops tutorial's first room on the shipped data ("tutorial-room1"):
// the shipped run's host started in the tutorial's mode, with local player
// 0's device sending only what a device sends (moves, ability presses, the
// reward choice). Besides the shipped run's per-second lines, each frame
// prints what changed: the actors spawned and gone, the steps (level logics)
// that started and ended, the level's variables written, the hero's buffs
// applied and cancelled; and as they happen the HUD's elements shown,
// hidden, highlighted and closed, the charge notices, the announcements, the
// voice lines offered (and their ends, which the device reports), every
// packet the joined peer is sent, in hex; at the end the analytics records
// the run cached. The run ends once the hero stands by the exit pointer; the
// replay feeds the frames into a client world, which ends in the host's
// state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Client/Analytics/Analytics.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/ScopedEnv.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/Scenarios/LevelLogicWatch.h"
#include "Testing/TempDir.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";
constexpr float kPointerReach = 1.5f;

// The level variables the tutorial's steps talk through, by name; others
// print as their hash.
constexpr const char* kVariableNames[] = {
    "kRogueVar_TutorialPrimaryCount", "kRogueVar_TutorialDashDone", "kRogueVar_TutorialSpecialDone",
    "kRogueVar_TutorialToolDone",     "kRogueVar_TutorialRoom1PointerSpawned",
    "kRogueVar_RoomState",            "kRogueVar_RoomType",
    "kRogueVar_CurrentRoomSequenceIndex",
};

// The first room's announcements, by key.
constexpr const char* kAnnouncementNames[] = {
    "Tutorial_Move",       "Tutorial_Attack",        "Tutorial_Dash",
    "Tutorial_Attack_To_Charge_Special", "Tutorial_Use_Special", "Tutorial_Attack_To_Charge_Tool",
    "Tutorial_Use_Tool",
};

// The actors the first room spawns, by symbol.
constexpr const char* kActorNames[] = {
    "*TutorialDummy*", "*ThornSoldier_Sword*", "*ThornSoldier_Shuriken*", "*GenericRewardPickup*", "*Zevrakin*",
};

// The room's end: its exit pointer stands and the hero has walked to it
// (the island's exit takes over from there).
const char* pointerReached()
{
    if (S::LevelVariables::getInt(S::kRogueVar_TutorialRoom1PointerSpawned, 0) != 1)
        return nullptr;
    G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    G::CActorSet* pointers = G::findTrackedSet(Kiv::Base::hashFnv1a("Tutorial_PointerActor"));
    G::CActor* pointer = pointers && pointers->getCount() > 0 ? pointers->get(0) : nullptr;
    if (!hero || !pointer)
        return nullptr;
    const float dx = pointer->getPosition().x - hero->getPosition().x;
    const float dz = pointer->getPosition().z - hero->getPosition().z;
    return dx * dx + dz * dz < kPointerReach * kPointerReach ? "the hero stands by the exit pointer" : nullptr;
}

} // namespace

void runTutorialRoom1(ScenarioTrace& trace)
{
    // The analytics cache in a folder of this run's own; the client's
    // start-up with analytics on starts the uploader's provider.
    Kiv::Testing::TempDir home;
    Kiv::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    Kiv::Services::serviceAnalyticsClearRecords();
    S::Analytics::start(S::Analytics::kProviderUploader);
    {
        LevelLogicWatch* watch = nullptr;
        const LevelLogicNames names{kVariableNames, {}, kAnnouncementNames, kActorNames};
        const auto perFrame = [&trace, &watch, &names] {
            // The watch starts with the session (the level logics' names
            // are registered by then).
            if (!watch)
                watch = new LevelLogicWatch(trace, names);
            watch->frame();
        };
        playModeRun(trace, kTutorialMode, "tutorial-room1", perFrame, &pointerReached);
        delete watch;
    }
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents()) {
        const std::vector<std::string> lines = analyticsLines(text);
        trace.line("analytics %s", lines.front().c_str());
        for (size_t i = 1; i < lines.size(); ++i)
            trace.line("%s", lines[i].c_str());
    }
    Kiv::Services::serviceAnalyticsDestroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
}

void replayTutorialRoom1(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
