// The arena's core on the shipped data ("arena-core"): the shipped run's
// host started in the Sewers arena mode, the first Sewers challenge
// selected before the mode's level starts as the arena screen selects it
// (the selection's holder made, then ActionSelectArenaChallenge), with local
// player 0's device sending only what a device sends. The host program's
// game object makes the flex-hex manager, and the flex-hex lists are filled
// as the side hub's set-up fills them before the players take its portal.
// Once the shop's three choices hold their packs, local player 0 picks the
// one nearest its hero as the HUD's vote sends it. Besides the shipped
// run's per-second lines (the heroes' health and coins, the enemies alive,
// the deaths), each second that changed it prints the arena manager's
// stage (index, kind, room), its counts of stages entered and whether a
// challenge is active; each frame prints the level logics started and
// ended, the arena's variables written, the announcements (the stage
// countdown among them), the analytics events and every packet the joined
// peer is sent, in hex; from the challenge's end on, local player 0's
// victory statistics when they change. The run ends once the challenge has
// ended (its game-end event) and the group is back in the side hub, or at a
// stall; the replay feeds the frames into a client world, which ends in the
// host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Client/App/SolvaneClientGame.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_End.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

constexpr const char* kArenaMode = "*GameMode_Rogue_Sewer_Island_Thin_Place*";
// Where a challenge's end sends the group.
constexpr const char* kHomeMode = "*GameMode_SubLair_Base*";
// ArenaChallenge_Sewers_One.
constexpr uint32_t kChallenge = 375457025u;
const char* const kTypeNames[] = {"None", "Shop", "Combat", "Miniboss", "Boss", "PreferredCombat", "Complete"};

constexpr const char* kVariableNames[] = {
    "kScriptVar_Arena_StageIndex",
    "kScriptVar_Arena_CurrentRoomCount",
    "kScriptVar_Arena_TotalRoomCount",
    "kScriptVar_Arena_NextRoomType",
    "kScriptVar_Arena_EncounterCount",
    "kScriptVar_Arena_RoomCount",
    "kScriptVar_Arena_SelectedRoomName",
    "kScriptVar_Arena_EnemySetsSpawned",
    "kScriptVar_Arena_EnemySetsTotal",
    "kScriptVar_Arena_EnemySpawnLocation",
    "kScriptVar_Arena_AllySpawnLocation",
    "kScriptVar_Arena_ChallengeBuilderSymbol",
    "kScriptVar_Arena_Transition_ForceNextStageTimer",
    "kScriptVar_Arena_Transition_PortalForExit",
    "kArenaVar_EnemyMod_Damage",
    "kArenaVar_EnemyMod_Health",
    "kArenaVar_EnemyMod_Movespeed",
    "kRogueVar_CurrentRoomSequenceIndex",
    "kRogueVar_RoomType",
};
constexpr const char* kAnnouncements[] = {
    "Arena_ToNextStage_Combat_Countdown", "Arena_ToNextStage_Miniboss_Countdown", "Arena_ToNextStage_Boss_Countdown",
    "Arena_ToNextStage_Shop_Countdown",   "ZoneEntry_BreakRoom",
};

const char* typeName(S::ArenaStageType type)
{
    const auto index = static_cast<uint32_t>(type);
    return index < 7 ? kTypeNames[index] : "?";
}

// The arena's analytics events as they are raised, and the challenge's end.
class ArenaEvents {
public:
    explicit ArenaEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, S::kEventArenaGameStart, &onGameStart);
        bus.subscribe(this, S::kEventArenaStageStart, &onStageStart);
        bus.subscribe(this, S::kEventArenaGameEnd, &onGameEnd);
    }
    ~ArenaEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ArenaEvents(const ArenaEvents&) = delete;
    ArenaEvents& operator=(const ArenaEvents&) = delete;

    const std::string& end() const { return mEnd; }

private:
    static ArenaEvents& as(void* self) { return *static_cast<ArenaEvents*>(self); }
    static void onGameStart(void* self, uint32_t challenge)
    {
        as(self).mTrace.line("  event gameEvent_ArenaGameStart %u", challenge);
    }
    static void onStageStart(void* self, uint32_t challenge, uint32_t stage, const char* room, uint32_t level)
    {
        as(self).mTrace.line("  event gameEvent_ArenaStageStart %u stage %u room \"%s\" level %u", challenge, stage,
                             room ? room : "", level);
    }
    static void onGameEnd(void* self, uint32_t challenge, int32_t players, const char* result)
    {
        auto& events = as(self);
        events.mTrace.line("  event gameEvent_ArenaGameEnd %u players %d \"%s\"", challenge, int(players),
                           result ? result : "");
        if (events.mEnd.empty())
            events.mEnd = std::string("the challenge ended: ") + (result ? result : "");
    }

    ScenarioTrace& mTrace;
    std::string mEnd;
};

// The manager's stage, when it changed.
class StageLine {
public:
    explicit StageLine(ScenarioTrace& trace) : mTrace(trace) {}
    void second()
    {
        const S::CArenaManager* manager = S::findArenaManager();
        char text[256];
        if (!manager) {
            std::snprintf(text, sizeof text, "  arena: no manager");
        } else {
            std::snprintf(text, sizeof text,
                          "  arena: challenge %s stage %u of %u %s entered %u combat %u miniboss %u boss %u",
                          manager->isChallengeActive() ? "active" : "inactive", unsigned(manager->mCurrentStageIndex),
                          unsigned(manager->mStages.count()), typeName(manager->mCurrentStage.mType),
                          unsigned(manager->getStagesEntered()), unsigned(manager->mCombatStagesEntered),
                          unsigned(manager->mMinibossStagesEntered), unsigned(manager->mBossStagesEntered));
        }
        if (mLast != text)
            mTrace.line("%s", text);
        mLast = text;
    }

private:
    ScenarioTrace& mTrace;
    std::string mLast;
};

// Local player 0's victory statistics once the challenge has ended, when
// they changed: the victories in all, in the Sewers and of this challenge,
// each in the run value and the lifetime value.
class VictoryStats {
public:
    explicit VictoryStats(ScenarioTrace& trace) : mTrace(trace) {}
    void frame()
    {
        Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
        const auto* info = player ? Kiv::Gameplay::findChild<S::CPlayerInfo>(player) : nullptr;
        if (!info)
            return;
        std::string text = "  victory stats:";
        for (const uint32_t stat : {S::ArenaEnd::kStatVictories, S::ArenaEnd::kStatVictoriesSewers, kChallengeStat}) {
            char part[64];
            std::snprintf(part, sizeof part, " %u run %.0f lifetime %.0f", unsigned(stat),
                          double(info->mRunStats.getValue(stat, 0)), double(info->mLifetimeStats.getValue(stat, 0)));
            text += part;
        }
        if (text != mLast)
            mTrace.line("%s", text.c_str());
        mLast = text;
    }

private:
    // The statistic of ArenaChallenge_Sewers_One's victories.
    static constexpr uint32_t kChallengeStat = 348;
    ScenarioTrace& mTrace;
    std::string mLast;
};

// Local player 0's flex-hex choice, made once every choice of the shop
// holds its pack, as the player's device makes it: the choice nearest the
// player's hero, sent as the HUD's vote sends it.
class FlexHexPick {
public:
    explicit FlexHexPick(ScenarioTrace& trace) : mTrace(trace) {}
    void frame()
    {
        constexpr uint32_t kMaxChoices = 8;
        Kiv::Gameplay::Component* found[kMaxChoices] = {};
        const uint32_t count =
            Kiv::Gameplay::enumerateComponents(found, kMaxChoices, S::CFlexHexChoice::sTypeIndex, false);
        if (count == 0) {
            mbPicked = false;
            return;
        }
        if (mbPicked)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* choice = Kiv::Gameplay::componentAs<S::CFlexHexChoice>(found[i]);
            if (!choice || choice->mFlexId == 0 || choice->mHexId == 0)
                return;
        }
        Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
        if (!player)
            return;
        const Kiv::Math::Vector3 at = player->getPosition();
        Kiv::Gameplay::CActor* choice = S::HudButtonRules::nearestFlexHexChoice(at.x, at.z);
        if (!choice)
            return;
        const auto* offer = Kiv::Gameplay::findChild<S::CFlexHexChoice>(choice);
        const Kiv::Math::Vector3 spot = choice->getPosition();
        mTrace.line("  local player 0 picks the choice at (%.0f, %.0f): flex %08x hex %08x", double(spot.x),
                    double(spot.z), offer ? offer->mFlexId : 0u, offer ? offer->mHexId : 0u);
        S::ActionSelectFlexHexChoice(Kiv::Gameplay::getWorldId(player), Kiv::Gameplay::getWorldId(choice))
            .execute(false);
        mbPicked = true;
    }

private:
    ScenarioTrace& mTrace;
    bool mbPicked = false;
};

} // namespace

namespace {

// The challenge played to its end: watched, under the scenario's name (its
// peer recorded for the replay); with `defeat` the player puts the pad down
// once the first combat stage is entered, and the run goes on to the
// defeat and the group's return to the side hub.
int playChallenge(ScenarioTrace& trace, bool watched, const char* name, bool defeat)
{
    ArenaEvents events(trace);
    StageLine stage(trace);
    FlexHexPick pick(trace);
    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, {}, kAnnouncements, {}};
    int frames = 0;
    // The host program's game object, which makes the flex-hex manager as
    // the game starts.
    std::unique_ptr<S::SolvaneClientGame> game;
    const auto beforeStart = [&trace, &game] {
        game = std::make_unique<S::SolvaneClientGame>();
        game->initialise();
        // The players come from the side hub, whose set-up fills the
        // flex-hex lists for the arena's shops.
        if (S::CFlexHexManager* manager = S::FlexHex::manager()) {
            manager->resetForShopSession();
            trace.line("flex-hex lists: %u flexes, %u hexes", unsigned(manager->mFlexPool.count()),
                       unsigned(manager->mHexPool.count()));
        }
        if (!S::ArenaChallengeSelection::exists())
            S::ArenaChallengeSelection::create();
        S::ActionSelectArenaChallenge(kChallenge).execute(false);
        trace.line("arena challenge %u selected: %u", kChallenge, S::ArenaChallengeSelection::selected());
    };
    VictoryStats victory(trace);
    // The arena flow's own lines below the log's threshold ("Arena Mode: ..."),
    // written as they come in a defeat's run.
    std::unique_ptr<LogCapture> flowLines = defeat ? std::make_unique<LogCapture>(LogCapture::kAllLevels) : nullptr;
    bool reportedAt = false;
    const auto perFrame = [&trace, &watch, &names, &stage, &pick, &victory, &events, &frames, &flowLines, &reportedAt,
                           watched] {
        if (flowLines) {
            for (const LoggedMessage& message : flowLines->messages())
                if (message.text.find("Arena Mode:") != std::string::npos)
                    trace.line("  flow: %s", message.text.c_str());
            flowLines->clear();
            if (!events.end().empty() && !reportedAt) {
                reportedAt = true;
                trace.line("  flow: %.3f the challenge's end is reported", double(Kiv::Gameplay::getWorldTime()));
            }
        }
        if (!watched) {
            pick.frame();
            return;
        }
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        pick.frame();
        if (!events.end().empty())
            victory.frame();
        if (++frames % 60 == 0)
            stage.second();
    };
    // The challenge's end is reached once the session has switched the
    // group home to the side hub; the run then plays on for the arrival.
    std::string reached;
    const auto goal = [&events, &reached]() -> const char* {
        const S::GameModeDefinition* mode = S::GameModeHelpers::currentModeOrNull();
        if (events.end().empty() || !mode || mode->key() != Kiv::Base::hashFnv1a(kHomeMode))
            return nullptr;
        reached = events.end() + ", and the group is home in " + kHomeMode;
        return reached.c_str();
    };
    const auto restsWhen = [defeat]() {
        const S::CArenaManager* manager = defeat ? S::findArenaManager() : nullptr;
        return manager && manager->isChallengeActive() && manager->mCombatStagesEntered > 0;
    };
    const int seconds = playModeRun(trace, kArenaMode, watched ? name : nullptr, perFrame, goal, true, beforeStart,
                                    defeat ? std::function<bool()>(restsWhen) : std::function<bool()>());
    delete watch;
    game.reset();
    S::ArenaChallengeSelection::destroy();
    trace.line("end");
    return seconds;
}

} // namespace

int playArenaChallenge(ScenarioTrace& trace, bool watched) { return playChallenge(trace, watched, "arena-core", false); }

void runArenaCore(ScenarioTrace& trace) { playArenaChallenge(trace, true); }

void runArenaDefeat(ScenarioTrace& trace) { playChallenge(trace, true, "arena-defeat", true); }

void replayArenaCore(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
