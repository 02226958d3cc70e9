// The rooftops tutorial on the shipped data ("tutorial-room1": its first
// room; "tutorial-rooftops": the whole tutorial, island by island): the
// shipped run's host started in the tutorial's mode, with local player 0's
// device sending only what a device sends (moves, ability presses, the
// reward choice). Besides the shipped run's per-second lines, each frame
// prints what changed: the actors spawned and gone, the steps (level logics)
// that started and ended, the level's variables written, the hero's buffs
// applied and cancelled; and as they happen the HUD's elements shown,
// hidden, highlighted and closed, the charge notices, the announcements, the
// voice lines offered (and their ends, which the device reports), every
// packet the joined peer is sent, in hex; at the end the analytics records
// the run cached. The first room's run ends once the hero has taken the
// first island's exit; the whole tutorial's at its switch to the lair's
// tutorial. The replay feeds the frames into a client world, which ends in
// the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Client/Analytics/Analytics.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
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
#include "Testing/Scenarios/ModeSwitchWatch.h"
#include "Testing/Scenarios/TutorialRuns.h"
#include "Testing/TempDir.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";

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

// The level events the tutorial's steps raise and hear, by name; others
// print as their hash.
constexpr const char* kEventNames[] = {
    "TutorialEvent_PrimaryUsed",     "TutorialEvent_DashUsed",        "TutorialEvent_SpecialUsed",
    "TutorialEvent_ToolUsed",        "TutorialEvent_SpecialCharged",  "TutorialEvent_ToolCharged",
    "TutorialEvent_ResponseDone_01", "TutorialEvent_ResponseDone_02", "TutorialEvent_ResponseDone_03",
    "TutorialEvent_ResponseDone_04", "TutorialEvent_ResponseDone_05", "TutorialEvent_ResponseDone_06",
    "LogicEvent_OnChapterComplete",
};
// The narrative control's, the reward pickups' and the dragon coin's events
// and the later response finishes, given by value.
constexpr KeyedName kKeyedEventNames[] = {
    {0x5298aa8fu, "LogicEvent_NarrativeBegin"},
    {0x9a3482ecu, "LogicEvent_NarrativeEnd"},
    {0x0bd0c9e4u, "LogicEvent_RewardPrompt"},
    {0xc41565f4u, "LogicEvent_OnDragonCoinObtained"},
    {0x5fa5ba87u, "TutorialEvent_ResponseDone_07"},
    {0x5ea5b8f4u, "TutorialEvent_ResponseDone_08"},
    {0xd1a29c66u, "TutorialEvent_ResponseDone_09"},
    {0xd2a29df9u, "TutorialEvent_ResponseDone_10"},
};

// The actors the first room spawns, by symbol.
constexpr const char* kActorNames[] = {
    "*TutorialDummy*", "*ThornSoldier_Sword*", "*ThornSoldier_Shuriken*", "*GenericRewardPickup*", "*Zevrakin*",
};

// The whole tutorial's names: the first room's and those of the island
// exits and the later rooms.
constexpr const char* kRooftopsVariableNames[] = {
    "kRogueVar_TutorialPrimaryCount",     "kRogueVar_TutorialDashDone",
    "kRogueVar_TutorialSpecialDone",      "kRogueVar_TutorialToolDone",
    "kRogueVar_TutorialRoom1PointerSpawned", "kRogueVar_TutorialRoom2PointerSpawned",
    "kRogueVar_TutorialRoom2RewardTaken", "kRogueVar_RoomState",
    "kRogueVar_RoomType",                 "kRogueVar_CurrentRoomSequenceIndex",
};
constexpr const char* kRooftopsAnnouncementNames[] = {
    "Tutorial_Move",     "Tutorial_Attack",
    "Tutorial_Dash",     "Tutorial_Attack_To_Charge_Special",
    "Tutorial_Use_Special", "Tutorial_Attack_To_Charge_Tool",
    "Tutorial_Use_Tool", "Tutorial_DragonCoin_Obtained",
};
constexpr const char* kRooftopsActorNames[] = {
    "*TutorialDummy*",     "*ThornSoldier_Sword*", "*ThornSoldier_Shuriken*",
    "*GenericRewardPickup*", "*DragonCoinPickup*", "*Zevrakin*",
    "*ThornSoldier_Spear*",  "*Morthane*",          "*GenericActor*",
};

// The room's end: its exit pointer stood, the hero walked into the island's
// exit, which led on (its gate is down again), and the leap is over (the
// hero's indicator, hidden for the leap, shows again).
struct FirstExit {
    bool mbPointerStood = false;
    const char* taken()
    {
        const int32_t gate = S::LevelVariables::getInt(S::kRogueVar_TutorialRoom1PointerSpawned, 0);
        if (gate == 1)
            mbPointerStood = true;
        if (!mbPointerStood || gate != 0)
            return nullptr;
        G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        if (!hero || G::getBuffStacks(hero, Kiv::Base::hashFnv1a("Buff_HideHeroIndicator")) > 0)
            return nullptr;
        return "the hero leapt from the first island's exit";
    }
};

} // namespace

const LevelLogicNames& rooftopsTutorialNames()
{
    static const LevelLogicNames names{kRooftopsVariableNames, {}, kRooftopsAnnouncementNames, kRooftopsActorNames,
                                       kEventNames, kKeyedEventNames};
    return names;
}

void runTutorialRoom1(ScenarioTrace& trace)
{
    const LevelLogicNames names{kVariableNames, {}, kAnnouncementNames, kActorNames, kEventNames, kKeyedEventNames};
    FirstExit exit;
    playTutorialRun(trace, kTutorialMode, "tutorial-room1", names, [&exit] { return exit.taken(); });
}

void replayTutorialRoom1(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

void runTutorialRooftops(ScenarioTrace& trace)
{
    ModeSwitchWatch switched;
    // The device's first-time flag as the switch leaves it (the store goes
    // with the world).
    int ftue = -1;
    std::string text;
    // The goal a second after the switch: the lair tutorial's arrival (its
    // teleport's effect on the hero among it) is then seen out on a peer
    // within the settling seconds.
    const auto ended = [&switched, &ftue, &text]() -> const char* {
        if (switched.first().empty())
            return nullptr;
        if (ftue < 0) {
            ftue = int(S::GameStateRecord::instance()->mLifetime.mFtue);
            return nullptr;
        }
        text = "the tutorial switched to " + switched.first();
        return text.c_str();
    };
    playTutorialRun(trace, kTutorialMode, "tutorial-rooftops", rooftopsTutorialNames(), ended, true);
    trace.line("ftue %d", ftue);
}

void replayTutorialRooftops(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
