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
//
// The whole challenge ("arena-challenge") plays the same world, with local
// player 0's device voting through the HUD's flex-hex popup: the hero walks
// onto the choice nearest it, and once the popup shows its pair the player
// presses Confirm. Besides the arena-core lines it prints the enemy scaling
// each stage writes, every backup teleport of an enemy (and their count at
// the end), each drop of the simulation speed and its return to full
// speed, and each player's light and dark coins when they change. Its
// analytics form ("arena-challenge-analytics") plays it unwatched with the
// analytics uploader started as the client's start-up starts it, sending to
// the stand-in backend's collector: the arena's records the run cached,
// then the one flush after the run, as its batch arrived on the socket.
//
// Its online form ("arena-challenge-peer") plays the whole challenge on an
// online host (its session no local one) with the peer joined as a remote
// player: once the level stands the host makes the peer's hero (Praxton), as
// a host makes a joined player's hero, in each level it plays. The shop's
// vote then runs its countdown: local player 0 votes through the popup, and
// a second later the peer's device votes for the choice nearest its hero,
// its packet 229 received on the peer's connection as the peer's machine
// frames it. Besides the whole challenge's lines it prints the countdown's
// value and its announcement each time they change, the votes counted and
// the vote's settlement. Its form with the peer in the group from the start
// ("arena-challenge-peer-group") has the host make the peer's hero as soon
// as the level stands, so both heroes are ready before the shop's logic
// starts, as when the group comes into the arena together; the peer's
// device then votes a second after local player 0 whether or not a
// countdown shows, so its packet is the last vote.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Client/App/SolvaneClientGame.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_End.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Codec/LittleEndian.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/JoinedPeerHero.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/AnalyticsCollector.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/Scenarios/LevelLogicWatch.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/StdoutCapture.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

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
// An online host's announcements: the vote's countdown besides.
constexpr const char* kOnlineAnnouncements[] = {
    "Arena_ToNextStage_Combat_Countdown", "Arena_ToNextStage_Miniboss_Countdown", "Arena_ToNextStage_Boss_Countdown",
    "Arena_ToNextStage_Shop_Countdown",   "ZoneEntry_BreakRoom",                  "FlexHex_Voting_Countdown",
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

// The shop's flex-hex choices: none, some still waiting for their packs,
// or every one holding its pack.
enum class ShopChoices { kNone, kFilling, kReady };

ShopChoices shopChoices()
{
    constexpr uint32_t kMaxChoices = 8;
    Kiv::Gameplay::Component* found[kMaxChoices] = {};
    const uint32_t count =
        Kiv::Gameplay::enumerateComponents(found, kMaxChoices, S::CFlexHexChoice::sTypeIndex, false);
    if (count == 0)
        return ShopChoices::kNone;
    for (uint32_t i = 0; i < count; ++i) {
        const auto* choice = Kiv::Gameplay::componentAs<S::CFlexHexChoice>(found[i]);
        if (!choice || choice->mFlexId == 0 || choice->mHexId == 0)
            return ShopChoices::kFilling;
    }
    return ShopChoices::kReady;
}

// Local player 0's flex-hex choice, made once every choice of the shop
// holds its pack, as the player's device makes it: the choice nearest the
// player's hero, sent as the HUD's vote sends it.
class FlexHexPick {
public:
    explicit FlexHexPick(ScenarioTrace& trace) : mTrace(trace) {}
    void frame()
    {
        const ShopChoices shop = shopChoices();
        if (shop == ShopChoices::kNone) {
            mbPicked = false;
            return;
        }
        if (mbPicked || shop != ShopChoices::kReady)
            return;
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

// Local player 0's vote as the HUD's flex-hex popup takes it: once every
// choice of the shop holds its pack the hero walks onto the choice nearest
// it; the popup follows the player's offer, and half a second after it
// shows its pair the player presses Confirm with the first pad, which the
// HUD's controller turns into the vote for the choice the hero stands at.
class PopupVote {
public:
    explicit PopupVote(ScenarioTrace& trace) : mTrace(trace)
    {
        mpPopup = mHud.getViewController().getFlexHexPopup();
        // The HUD's wiring of Confirm: its controller votes for local
        // player 0.
        if (mpPopup)
            mpPopup->setPressCallback(&mHud, &onPress);
    }
    bool voted() const { return mbVoted; }
    void frame()
    {
        if (!mpPopup)
            return;
        const ShopChoices shop = shopChoices();
        mpPopup->update();
        if (shop == ShopChoices::kNone) {
            mbVoted = false;
            mpTarget = nullptr;
            mShownFrames = 0;
            return;
        }
        if (mbVoted || shop != ShopChoices::kReady)
            return;
        Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
        if (!player)
            return;
        if (!mpTarget) {
            const Kiv::Math::Vector3 at = player->getPosition();
            mpTarget = S::HudButtonRules::nearestFlexHexChoice(at.x, at.z);
            if (!mpTarget)
                return;
            const Kiv::Math::Vector3 spot = mpTarget->getPosition();
            mTrace.line("  local player 0 walks onto the choice at (%.0f, %.0f)", double(spot.x), double(spot.z));
        }
        if (!mpPopup->isShown()) {
            mShownFrames = 0;
            Kiv::Gameplay::requestMoveTo(player, mpTarget->getPosition());
            return;
        }
        if (mShownFrames++ == 0)
            mTrace.line("  the flex-hex popup shows flex %08x hex %08x", mpPopup->flexId(), mpPopup->hexId());
        if (mShownFrames < kReadingFrames)
            return;
        Kiv::Composite::Event confirm(Kiv::Composite::eventIdFromName(S::HUDFlexHexPopup::kConfirmClicked));
        confirm.mValue = kFirstPad;
        mTrace.line("  local player 0 presses Confirm");
        // The HUD's controller prints its vote to the standard output.
        const std::string printed = captureStdout([&] { mpPopup->onConfirmClicked(confirm, 0); });
        for (size_t at = 0; at < printed.size();) {
            const size_t end = std::min(printed.find('\n', at), printed.size());
            mTrace.line("  printed: %s", printed.substr(at, end - at).c_str());
            at = end + 1;
        }
        mTrace.line("  the HUD voted for choice %llu", static_cast<unsigned long long>(mHud.getVotedChoice()));
        mbVoted = true;
    }

private:
    static void onPress(void* hud)
    {
        static_cast<S::InGameHUDMC*>(hud)->onFlexHexButtonPressed(
            Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0));
    }
    // The device of the first pad (controller slot 0).
    static constexpr int32_t kFirstPad = 5;
    static constexpr int kReadingFrames = 30;
    ScenarioTrace& mTrace;
    // The HUD's start-up asks the platform for its notification status,
    // whose answer comes on the program's main queue.
    MainQueueScope mMainQueue;
    S::InGameHUDMC mHud;
    S::HUDFlexHexPopup* mpPopup = nullptr;
    Kiv::Gameplay::CActor* mpTarget = nullptr;
    int mShownFrames = 0;
    bool mbVoted = false;
};

// The shop's vote as a machine sees it: each change of the countdown's
// value, the votes counted, the settlement (the losing choices taken away,
// with the time since the last vote was counted) and each announcement
// taken down.
class VoteWatch {
public:
    explicit VoteWatch(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnCancelAnnouncement, &onCancelAnnouncement);
    }
    ~VoteWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    VoteWatch(const VoteWatch&) = delete;
    VoteWatch& operator=(const VoteWatch&) = delete;

    void frame()
    {
        const float now = Kiv::Gameplay::getWorldTime();
        const int32_t count = S::LevelVariables::getInt(S::kScriptVar_FlexHex_VotingTimerCount, 0);
        if (count != mCount)
            mTrace.line("  %.3f voting countdown %d", double(now), int(count));
        mCount = count;
        const S::CFlexHexManager* manager = S::FlexHex::manager();
        const uint32_t votes = manager ? uint32_t(manager->mVotes.count()) : 0;
        if (votes != mVotes)
            mTrace.line("  %.3f votes counted %u%s", double(now), unsigned(votes),
                        manager && votes > 0 && manager->allPlayersVoted() ? ", every player voted" : "");
        if (votes > mVotes)
            mLastVoteAt = now;
        mVotes = votes;
        // The settlement takes the losing choices away.
        constexpr uint32_t kMaxChoices = 8;
        Kiv::Gameplay::Component* found[kMaxChoices] = {};
        const uint32_t choices =
            Kiv::Gameplay::enumerateComponents(found, kMaxChoices, S::CFlexHexChoice::sTypeIndex, false);
        if (choices < mChoices && choices > 0) {
            mbSettled = true;
            mTrace.line("  %.3f the vote is settled: %u choice%s left (%.3f s after the last vote)", double(now),
                        unsigned(choices), choices == 1 ? "" : "s", double(now - mLastVoteAt));
        }
        mChoices = choices;
    }
    int32_t countdown() const { return mCount; }
    // The vote was settled and an announcement taken down since.
    bool settled() const { return mbSettled && mbTakenDown; }

private:
    static void onCancelAnnouncement(void* self)
    {
        auto& watch = *static_cast<VoteWatch*>(self);
        watch.mTrace.line("  %.3f the announcement is taken down", double(Kiv::Gameplay::getWorldTime()));
        watch.mbTakenDown = watch.mbSettled;
    }

    ScenarioTrace& mTrace;
    float mLastVoteAt = 0.0f;
    int32_t mCount = 0;
    uint32_t mVotes = 0;
    uint32_t mChoices = 0;
    bool mbSettled = false;
    bool mbTakenDown = false;
};

// The online host's joined peer: its hero, made by the host as the player
// drops into the shop once its choices stand (in a later level, once the
// level stands), and its device: it keeps the hero beside local player 0's
// and, once the countdown runs, votes a second after local player 0 did,
// each sent as the peer's machine sends it (framed by the router's codec
// and received on the peer's connection); the vote is watched.
class RemotePeer {
public:
    // With the group: the hero comes as soon as the level stands, and the
    // device votes without waiting for a countdown.
    RemotePeer(ScenarioTrace& trace, const PopupVote* popup, bool withGroup)
        : mTrace(trace), mpPopup(popup), mbWithGroup(withGroup), mVote(trace)
    {
    }

    // The vote was settled and its announcement taken down since.
    bool settled() const { return mVote.settled(); }

    void joined(int32_t connection)
    {
        mConnection = connection;
        mTrace.line(mbWithGroup ? "the peer joined on connection %d; its hero comes into the arena with the group"
                                : "the peer joined on connection %d; its hero comes into the arena's shop once the "
                                  "shop stands",
                    int(connection));
    }

    void frame()
    {
        makeHero();
        mVote.frame();
        vote();
        follow();
    }

private:
    static constexpr uint32_t kHero = Kiv::Base::hashFnv1a("*Praxton*");
    static constexpr uint8_t kPlayersTeam = 1;
    // The peer's reading time: its vote comes this long after local
    // player 0's.
    static constexpr float kVoteDelay = 1.0f;

    Kiv::Gameplay::CActor* hero()
    {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(mHero.resolve());
        return actor && !actor->isPendingDestroy() ? actor : nullptr;
    }

    // As a host makes a joined player's hero: a player actor of the hero on
    // the players' team, named, with a loadout of the game mode's list and
    // the mode's start buffs, bound to the peer on every machine, spawned,
    // made ready and revived.
    void makeHero()
    {
        if (mConnection < 0 || hero() || !Kiv::Gameplay::CLevel::findLive() ||
            !Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0))
            return;
        // The first hero comes once the shop's choices stand, as a player
        // dropping into the shop; in a later level, once the level stands.
        if (!mbMadeOnce && !mbWithGroup && shopChoices() != ShopChoices::kReady)
            return;
        const Kiv::Gameplay::PeerInfo* peer = Kiv::Gameplay::PeerInfoManager::infoById(mConnection);
        if (!peer || peer->mUuid.empty()) {
            if (!mbFailed)
                mTrace.line("  the peer has no peer record: no hero for it");
            mbFailed = true;
            return;
        }
        const std::string uuid = peer->mUuid.c_str();
        Kiv::Gameplay::CActor* actor = Kiv::Testing::makeJoinedPeerHero(kHero, kPlayersTeam, "Guest", uuid.c_str());
        if (!actor) {
            if (!mbFailed)
                mTrace.line("  the peer's hero could not be made");
            mbFailed = true;
            return;
        }
        mHero = Kiv::Gameplay::WeakHandle(actor);
        mbMadeOnce = true;
        const Kiv::Math::Vector3 at = actor->getPosition();
        mTrace.line("  the host makes the peer's hero: %s, actor %llu at (%.1f, %.1f)", mTrace.nameOf(actor).c_str(),
                    static_cast<unsigned long long>(Kiv::Gameplay::getWorldId(actor)), double(at.x), double(at.z));
    }

    // The peer's device keeps its hero beside local player 0's, as its
    // player follows the group through the arena's rooms and portals: its
    // move requests come as a client's machine sends them ("PktMoveTo",
    // built by the engine's own packet builder), received on the peer's
    // connection.
    void follow()
    {
        Kiv::Gameplay::CActor* own = hero();
        Kiv::Gameplay::CActor* leader = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
        if (!own || !leader || ++mFollowFrames < kFollowFrames)
            return;
        mFollowFrames = 0;
        const Kiv::Math::Vector3 at = own->getPosition();
        const Kiv::Math::Vector3 to = leader->getPosition();
        const float dx = to.x - at.x, dz = to.z - at.z;
        if (dx * dx + dz * dz <= kFollowDistance * kFollowDistance)
            return;
        std::string frame;
        {
            // The peer machine's way out, open for the one request only.
            RecordingConnection out;
            Kiv::Gameplay::sendMoveTo(out.id(), Kiv::Gameplay::getWorldId(own), at, to,
                                      static_cast<uint32_t>(Kiv::Gameplay::nextMoveSequence()));
            frame = out.frames();
        }
        if (!frame.empty()) {
            Kiv::Gameplay::PacketRouter::instance().receive(
                mConnection, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
            Kiv::Gameplay::ActionQueue::flush();
        }
    }

    void vote()
    {
        const ShopChoices shop = shopChoices();
        if (shop == ShopChoices::kNone) {
            mbVoted = false;
            mHostVotedAt = -1.0f;
            return;
        }
        // The peer reads the offer once the countdown runs and local
        // player 0 has voted.
        Kiv::Gameplay::CActor* own = hero();
        if (mbVoted || shop != ShopChoices::kReady || !own || !mpPopup || !mpPopup->voted() ||
            (!mbWithGroup && mVote.countdown() <= 0))
            return;
        const float now = Kiv::Gameplay::getWorldTime();
        if (mHostVotedAt < 0.0f)
            mHostVotedAt = now;
        if (now - mHostVotedAt < kVoteDelay)
            return;
        const Kiv::Math::Vector3 at = own->getPosition();
        Kiv::Gameplay::CActor* choice = S::HudButtonRules::nearestFlexHexChoice(at.x, at.z);
        if (!choice)
            return;
        std::vector<uint8_t> packet(S::ActionSelectFlexHexChoice::kPacketSize, 0);
        Kiv::Base::writeU16(packet.data(), uint16_t(S::ActionSelectFlexHexChoice::kPacketId));
        Kiv::Base::writeU64(packet.data() + 2, Kiv::Gameplay::getWorldId(own));
        Kiv::Base::writeU64(packet.data() + 10, Kiv::Gameplay::getWorldId(choice));
        Kiv::Gameplay::PacketRouter& router = Kiv::Gameplay::PacketRouter::instance();
        std::vector<uint8_t> frame(router.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        if (!router.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total)) {
            mTrace.line("  the peer's vote cannot be framed");
            mbVoted = true;
            return;
        }
        const Kiv::Math::Vector3 spot = choice->getPosition();
        mTrace.line("  %.3f the peer's device votes for the choice at (%.0f, %.0f): received PktFlexHexVoteUpdate: %s",
                    double(now), double(spot.x), double(spot.z), hexPacked(packet).c_str());
        router.receive(mConnection, frame.data(), total);
        Kiv::Gameplay::ActionQueue::flush();
        mbVoted = true;
    }

    ScenarioTrace& mTrace;
    const PopupVote* mpPopup;
    bool mbWithGroup;
    int32_t mConnection = -1;
    Kiv::Gameplay::WeakHandle mHero;
    bool mbFailed = false;
    bool mbMadeOnce = false;
    bool mbVoted = false;
    float mHostVotedAt = -1.0f;
    VoteWatch mVote;
    int mFollowFrames = 0;
    static constexpr int kFollowFrames = 15;
    static constexpr float kFollowDistance = 2.5f;
};

// The challenge's own watch: the enemy scaling when it changes (each stage
// writes its own as it starts), every backup teleport of an enemy, the slow
// motions (each drop of the simulation speed, and its return to full speed
// with the frames it took), and each player's light and dark coins when
// they change.
class ChallengeWatch {
public:
    explicit ChallengeWatch(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::CAbility::kEventOnAbilityActivate, &onAbility);
    }
    ~ChallengeWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ChallengeWatch(const ChallengeWatch&) = delete;
    ChallengeWatch& operator=(const ChallengeWatch&) = delete;

    void frame()
    {
        char scaling[128];
        std::snprintf(scaling, sizeof scaling, "  enemy scaling: health %.2f damage %.2f movement speed %.2f",
                      double(S::LevelVariables::getFloat(S::kArenaVar_EnemyMod_Health, 0.0f)),
                      double(S::LevelVariables::getFloat(S::kArenaVar_EnemyMod_Damage, 0.0f)),
                      double(S::LevelVariables::getFloat(S::kArenaVar_EnemyMod_Movespeed, 0.0f)));
        if (mScaling != scaling)
            mTrace.line("%s", scaling);
        mScaling = scaling;
        const double speed = S::getTimeScale();
        if (speed < mSpeed)
            mTrace.line("  simulation speed %.3f", speed);
        if (speed < 1.0)
            ++mSlowFrames;
        else if (mSlowFrames > 0) {
            mTrace.line("  simulation speed back to %.3f after %d frames", speed, mSlowFrames);
            mSlowFrames = 0;
        }
        mSpeed = speed;
        std::string coins = "  coins:";
        for (uint32_t slot = 0; slot < 4; ++slot) {
            Kiv::Gameplay::CActor* player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(slot);
            const auto* info = player ? Kiv::Gameplay::findChild<S::CPlayerInfo>(player) : nullptr;
            if (!info)
                continue;
            char part[96];
            std::snprintf(part, sizeof part, " player %u light %d dark %d", unsigned(slot),
                          int(S::PlayerInfo::runLightCoins(*info)), int(S::PlayerInfo::runDarkCoins(*info)));
            coins += part;
        }
        if (coins != mCoins)
            mTrace.line("%s", coins.c_str());
        mCoins = coins;
        followTeleports();
    }
    int teleports() const { return mTeleports; }

private:
    // A teleport under way: its actor and ability, when it started and
    // whether both locks held in its first frames.
    struct Teleport {
        Kiv::Gameplay::WeakHandle mActor;
        Kiv::Gameplay::CAbility* mpAbility = nullptr;
        float mStarted = 0.0f;
        bool mbLocked = false;
        bool mbHidden = false;
        int mFrames = 0;
    };

    static const Kiv::Gameplay::CBuff* buffOn(Kiv::Gameplay::CActor* actor, const char* name)
    {
        const auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor);
        for (const Kiv::Gameplay::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
            if (buff->getName() && std::string(buff->getName()) == name)
                return buff;
        return nullptr;
    }

    static bool holds(Kiv::Gameplay::CActor* actor, const char* buff)
    {
        const auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor);
        return set && set->getStacks(Kiv::Base::hashFnv1a(buff)) > 0;
    }

    // The locks and the hidden mesh are read in the teleport's first frame
    // after its start; when the ability has ended, where the actor stands
    // against the nearest locator of the arena's current spawn group, and
    // which way it faces.
    void followTeleports()
    {
        const float now = Kiv::Gameplay::getWorldTime();
        for (auto it = mRunning.begin(); it != mRunning.end();) {
            auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(it->mActor.resolve());
            if (!actor) {
                mTrace.line("  backup teleport: the actor is gone after %.2f s", double(now - it->mStarted));
                it = mRunning.erase(it);
                continue;
            }
            if (++it->mFrames == 2) {
                const auto* abilities = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
                const Kiv::Gameplay::MovementController* mover = Kiv::Gameplay::findMovementController(actor);
                it->mbLocked = abilities && abilities->isBlocked() && mover && mover->isNavigationLocked();
                it->mbHidden = holds(actor, "Buff_HideMesh") && holds(actor, "Buff_Intangibility_Duration") &&
                               holds(actor, "Buff_HidePlaque_Duration");
            }
            if (it->mpAbility->isRunning()) {
                ++it;
                continue;
            }
            const Kiv::Math::Vector3 at = actor->getPosition();
            const Kiv::Math::Vector3 forward = actor->getForward();
            const uint32_t group = S::ArenaCore::BackupTeleport::currentSpawnGroup();
            const auto* locators = Kiv::Gameplay::findChild<Kiv::Gameplay::CLocatorSet>(Kiv::Gameplay::CLevel::findLive());
            Kiv::Math::Vector3 nearest{};
            const bool found = locators && locators->getNearestPositionByAlias(group, at, nearest, false);
            mTrace.line("  backup teleport: %s lands at (%.1f, %.1f) after %.2f s, locked %s, hidden %s, facing (%.2f, "
                        "%.2f); the nearest spawn locator %s",
                        mTrace.nameOf(actor).c_str(), double(at.x), double(at.z), double(now - it->mStarted),
                        it->mbLocked ? "yes" : "no", it->mbHidden ? "yes" : "no", double(forward.x), double(forward.z),
                        found ? offsetText(at, nearest).c_str() : "none");
            it = mRunning.erase(it);
        }
    }

    static std::string offsetText(const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& locator)
    {
        char text[96];
        std::snprintf(text, sizeof text, "(%.1f, %.1f), off by %.2f and %.2f", double(locator.x), double(locator.z),
                      double(at.x - locator.x), double(at.z - locator.z));
        return text;
    }

    static void onAbility(void* self, Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CAbility* ability)
    {
        if (!actor || !ability || ability->getId() != Kiv::Base::hashFnv1a(kBackupTeleport))
            return;
        auto& watch = *static_cast<ChallengeWatch*>(self);
        const Kiv::Math::Vector3 at = actor->getPosition();
        // The control buff came with the spawn: its age is the enemy's. The
        // countdown that ran out is still on it in this frame.
        char age[96] = "no control buff";
        if (const Kiv::Gameplay::CBuff* control = buffOn(actor, S::ArenaCore::BackupTeleport::kControl)) {
            const Kiv::Gameplay::CBuff* countdown = buffOn(actor, S::ArenaCore::BackupTeleport::kPayload);
            if (countdown)
                std::snprintf(age, sizeof age, "%.2f s after its spawn, its countdown of %.2f s run out",
                              double(control->getElapsed()), double(countdown->getElapsed()));
            else
                std::snprintf(age, sizeof age, "%.2f s after its spawn, its countdown gone",
                              double(control->getElapsed()));
        }
        watch.mTrace.line("  backup teleport: %s from (%.1f, %.1f), %s", watch.mTrace.nameOf(actor).c_str(),
                          double(at.x), double(at.z), age);
        watch.mRunning.push_back({Kiv::Gameplay::WeakHandle(actor), ability, Kiv::Gameplay::getWorldTime()});
        ++watch.mTeleports;
    }

    static constexpr const char* kBackupTeleport = "ArenaBackupTeleport";
    std::vector<Teleport> mRunning;
    ScenarioTrace& mTrace;
    std::string mScaling;
    double mSpeed = 1.0;
    int mSlowFrames = 0;
    int mTeleports = 0;
    std::string mCoins;
};

// What a run of the challenge shows.
enum class ArenaRunKind {
    kUnwatched,
    kCore,
    kChallenge,
    // The whole challenge's play with none of its own lines and no peer.
    kChallengeUnwatched,
    // The arena-core run whose player puts the pad down once the first
    // combat stage is entered, on to the defeat and the group's return to
    // the side hub.
    kDefeat,
    // The whole challenge on an online host with a joined remote peer that
    // votes too.
    kChallengePeer,
    // The same with the peer's hero in the level before the shop's logic
    // starts.
    kChallengePeerGroup,
};

int playArena(ScenarioTrace& trace, ArenaRunKind kind)
{
    const bool withGroup = kind == ArenaRunKind::kChallengePeerGroup;
    const bool online = kind == ArenaRunKind::kChallengePeer || withGroup;
    const bool watched = kind == ArenaRunKind::kCore || kind == ArenaRunKind::kChallenge ||
                         kind == ArenaRunKind::kDefeat || online;
    const bool whole = kind == ArenaRunKind::kChallenge || online;
    const bool defeat = kind == ArenaRunKind::kDefeat;
    ArenaEvents events(trace);
    StageLine stage(trace);
    FlexHexPick pick(trace);
    std::unique_ptr<PopupVote> popup;
    std::unique_ptr<ChallengeWatch> challenge;
    if (whole || kind == ArenaRunKind::kChallengeUnwatched)
        popup = std::make_unique<PopupVote>(trace);
    if (whole)
        challenge = std::make_unique<ChallengeWatch>(trace);
    std::unique_ptr<RemotePeer> peer;
    if (online)
        peer = std::make_unique<RemotePeer>(trace, popup.get(), withGroup);

    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, {}, online ? std::span<const char* const>(kOnlineAnnouncements)
                                                           : std::span<const char* const>(kAnnouncements),
                                {}};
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
    const auto perFrame = [&trace, &watch, &names, &stage, &pick, &popup, &challenge, &victory, &events, &frames,
                           &flowLines, &reportedAt, &peer, watched] {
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
            if (popup)
                popup->frame();
            else
                pick.frame();
            return;
        }
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        if (popup)
            popup->frame();
        else
            pick.frame();
        if (challenge)
            challenge->frame();
        if (peer)
            peer->frame();
        if (!events.end().empty())
            victory.frame();
        if (++frames % 60 == 0)
            stage.second();
    };
    // The challenge's end is reached once the session has switched the
    // group home to the side hub; the run then plays on for the arrival.
    std::string reached;
    const auto goal = [&events, &reached, &peer]() -> const char* {
        // Online, the run is over once the vote has been settled, its
        // announcement taken down and the arena has moved on to its next
        // stage (before the heroes take the portal).
        if (peer) {
            const S::CArenaManager* manager = S::findArenaManager();
            if (!peer->settled() || !manager || manager->mCurrentStageIndex == 0)
                return nullptr;
            reached = "the vote was settled and the arena moved on to stage " +
                      std::to_string(unsigned(manager->mCurrentStageIndex)) + " (" +
                      typeName(manager->mCurrentStage.mType) + ")";
            return reached.c_str();
        }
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
    const char* name = !watched ? nullptr
                       : withGroup ? "arena-challenge-peer-group"
                       : online    ? "arena-challenge-peer"
                       : whole  ? "arena-challenge"
                       : defeat ? "arena-defeat"
                                : "arena-core";
    const auto joined = [&peer](int32_t connection) {
        if (peer)
            peer->joined(connection);
    };
    const int seconds = playModeRun(trace, kArenaMode, name, perFrame, goal, !online, beforeStart,
                                    defeat ? std::function<bool()>(restsWhen) : std::function<bool()>(), online,
                                    online ? std::function<void(int32_t)>(joined) : std::function<void(int32_t)>());
    delete watch;
    if (challenge)
        trace.line("backup teleports: %d", challenge->teleports());
    peer.reset();
    popup.reset();
    game.reset();
    S::ArenaChallengeSelection::destroy();
    trace.line("end");
    return seconds;
}

} // namespace

int playArenaChallenge(ScenarioTrace& trace, bool watched)
{
    return playArena(trace, watched ? ArenaRunKind::kCore : ArenaRunKind::kUnwatched);
}

void runArenaCore(ScenarioTrace& trace) { playArena(trace, ArenaRunKind::kCore); }

void runArenaDefeat(ScenarioTrace& trace) { playArena(trace, ArenaRunKind::kDefeat); }

void replayArenaCore(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

void runArenaChallenge(ScenarioTrace& trace) { playArena(trace, ArenaRunKind::kChallenge); }

void runArenaChallengePeer(ScenarioTrace& trace) { playArena(trace, ArenaRunKind::kChallengePeer); }

void runArenaChallengePeerGroup(ScenarioTrace& trace) { playArena(trace, ArenaRunKind::kChallengePeerGroup); }

void replayArenaChallengePeer(ScenarioTrace& trace, const std::string& frames)
{
    // The client's view of the vote, frame by frame.
    std::unique_ptr<VoteWatch> vote;
    replayShippedRunPeer(trace, frames, [&trace, &vote] {
        if (!vote)
            vote = std::make_unique<VoteWatch>(trace);
        vote->frame();
    });
}

void runArenaChallengeAnalytics(ScenarioTrace& trace)
{
    AnalyticsCollectorStandIn collector;
    if (!collector.start()) {
        trace.line("the analytics collector does not listen");
        return;
    }
    AnalyticsCache cache(collector.mCollector.baseUrl(), kAnalyticsAppId, kAnalyticsAppKey);
    Kiv::Services::serviceAnalyticsSetUploadConsent(true);
    ScenarioTrace run;
    playArena(run, ArenaRunKind::kChallengeUnwatched);
    for (const std::string& line : run.lines())
        for (const char* prefix : {"seed ", "stall:", "no end", "the run is over", "session start:", "  local player 0 ",
                                   "  the HUD voted", "the run's goal"})
            if (line.rfind(prefix, 0) == 0)
                trace.line("%s", line.c_str());
    // The arena's records among those the run cached, then the one flush.
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents()) {
        const std::vector<std::string> lines = analyticsLines(text);
        if (lines.empty() || lines.front().rfind("arena_", 0) != 0)
            continue;
        trace.line("analytics %s", lines.front().c_str());
        for (size_t i = 1; i < lines.size(); ++i)
            trace.line("%s", lines[i].c_str());
    }
    flushToCollector(trace, collector);
    trace.line("end");
}

} // namespace Kiv::Testing
