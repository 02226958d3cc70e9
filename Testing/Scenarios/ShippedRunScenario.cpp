// A run on the shipped data alone: a host world started the way the
// program starts its own, with the build's packed Data/ mounted and no
// fixture records, and the local session's own start (each mode created,
// the save applied, local player 0 joined). The session starts in the
// run's entry mode, or (the shipped run, its seeds and its analytics) in
// the home lair a returning player's profile starts in: the device hears
// the lair's welcome out and walks into the run portal the guide arrow
// points at. Each switch of game mode restarts the session in the next mode
// as the game's session does. Besides ticking the world and the
// fake clocks (60 Hz, seeded draws), the driver is local player 0's device:
// it sends the moves, ability presses and reward choices a player's device
// sends (PlayerDevice); it raises no event, sets no variable and spawns
// nothing. The shipped chapter modes ask for no match keeper, so no drop-in
// bot joins. (Were bots in the party, no reward would ever be offered: a
// room's rewards are rolled once every hero has asked for them, and a hero
// asks only from the machine of the local player whose hero it is, which a
// bot has not.) Per simulated second that changed something: the mode, the
// room with its type and state, each hero's health, state and coins (and
// its light and dark coins and lucky dice once it holds any, and with
// permanent upgrades their count and levels, its critical damage modifier
// and multi-hit chance and its artifact), the enemies alive, the music
// track and section, the damage dealt and taken in that second and the
// deaths; the actors without attributes (reward
// pickups, portals, the break room's shop) that came or went; the plan, the
// device's choices, the switches and saves as they happen. Back in the home
// lair at a chapter run's end, the device visits the combat station and the
// artifact cabinet (PlayerDevice's lair visit) before the run's last
// seconds. The run stops at its end, or when
// nothing but the heroes' places has changed for a long while (a stall,
// named with its room, the span the heroes paced over if they walked, and
// the level logics it runs that have no definition); then the save's
// digest and the player's statistics.
//
// With a peer ("shipped-run-peer") a second router connection joins before
// the session starts; what the host sends it is recorded with the world
// frame of each frame. The replay, in another process, starts a client world
// as the online client does and hands each frame to it at the frame a
// connection without lag would. Both sides print the state of each second
// that changed it and their end state (room, heroes, health, coins, living
// actors), which Testing/Scenarios/two_process_run.sh compares.
#include "Client/Analytics/Analytics.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Helpers/BuffDefinition.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/SaveFile.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/EnemyActivityWatch.h"
#include "Testing/Scenarios/EncounterBuffWatch.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/PeerState.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/RunState.h"
#include "Testing/Scenarios/SaveAndModeWatch.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/WraithRunWatch.h"
#include "Testing/SourceTree.h"
#include "Testing/TimeHooks.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Foundation/FileManager.h"
#include "KivSound/SoundLayer.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include <cmath>
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr int kFramesPerSecond = 60;
constexpr float kDelta = 1.0f / float(kFramesPerSecond);
constexpr double kStartSecond = 1700000000.0;
// A run ends well before this; past it the run is a stall.
constexpr int kSecondsAtMost = 3600;
// Seconds without any change of mode, room, health or actors (the heroes'
// places aside): a stall.
constexpr int kQuietSecondsAtMost = 60;
// Once the session is back in the home lair, the seconds it plays on before
// a goal reached there ends the run: the lair brings its heroes into play
// (the transition fade, then the spawn at each hero's own spot), and a peer
// must see that done.
constexpr int kLairArrivalSeconds = 3;
// Once a run is over and back in the home lair, the seconds it plays on: the
// arrival, and the lair's welcome said line by line to its end.
constexpr int kRunEndLairSeconds = 5;
constexpr uint64_t kHumanFlag = PlayerDevice::kHumanFlag;
constexpr uint64_t kBotFlag = PlayerDevice::kBotFlag;
constexpr char kPeerRunName[] = "shipped-run-peer";
// The remote player of an online host's run.
constexpr char kOnlinePeerUuid[] = "00000000-0000-4000-8000-0000000000a2";
// The save start's save: a fresh run in the Sewers by a player who owns
// every fortune and combat upgrade at level 3 and carries the drum stick
// at level 3 (our own test data).
constexpr char kUpgradesSave[] = "sewers-upgrades.json";
// The Docks' save with the astral wraith's mini-boss encounter in its
// mini-boss slot: the chapter's save as the Sewers' run wrote it, with the
// slot's encounter room and the plan's chosen mini-boss those of
// "Illumination" (a player who has met the chapter's later mini-bosses
// draws it; our own test data).
constexpr char kWraithSave[] = "docks-illumination.json";
// The saved-state starts in one room (our own test data): the Docks' and the
// Streets' saves as the chapter's run writes them on leaving the room before
// the boss room through a hard challenge portal (the plan's last room next,
// the portal's challenge pending), and the Junkyard's save standing before
// the mini-boss room whose encounter the plan drew is Ruzz's.
constexpr char kDocksHardSave[] = "docks-boss-hard.json";
constexpr char kStreetsHardSave[] = "streets-boss-hard.json";
constexpr char kJunkyardRuzzSave[] = "junkyard-ruzz.json";

// Where the host's session stands on the road of a run: the run is over
// once a session that played a chapter is back in the home lair (its heroes
// fell, or it ended): nothing more of the run comes.
class RunProgress {
public:
    static void noteModeStart(const char* modeName)
    {
        const std::string mode = modeName ? modeName : "";
        // The rooftops tutorial is no chapter: the lair's tutorial after it
        // is a step on the road, not the return from a run.
        if (mode.rfind("*GameMode_Rogue_", 0) == 0 && mode != S::SolvaneClientCoordinator::kTutorialMode)
            sbInRun = true;
        else if (sbInRun && mode.rfind("*GameMode_HomeLair", 0) == 0)
            sbRunOver = true;
    }
    static bool inRun() { return sbInRun; }
    static bool runOver() { return sbRunOver; }
    static void reset() { sbInRun = sbRunOver = false; }

private:
    static inline bool sbInRun = false;
    static inline bool sbRunOver = false;
};

// A run begun in the home lair, until the session leaves it: the lines the
// lair says, the steps of its welcome chain as its rule set raises them, and
// the "runs_started" the departure counts.
class StartLairWatch {
public:
    explicit StartLairWatch(ScenarioTrace& trace) : mTrace(trace)
    {
        spWatching = this;
        G::CLevelLogic::setFireObserver(&onLevelEvent);
        Kiv::Base::gGameEventBus.subscribe(this, G::kEventOnPlaySoundResponse, &onVoiceLine, 0, "StartLairWatch",
                                           "onPlaySoundResponse");
        Kiv::Base::gGameEventBus.subscribe(this, S::PlayerInfo::kOnPlayerStatAdded, &onStatAdded, 0, "StartLairWatch",
                                           "gameEvent_onPlayerStatAdded");
    }
    ~StartLairWatch()
    {
        if (spWatching == this) {
            G::CLevelLogic::setFireObserver(nullptr);
            spWatching = nullptr;
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    StartLairWatch(const StartLairWatch&) = delete;
    StartLairWatch& operator=(const StartLairWatch&) = delete;

private:
    static void onLevelEvent(uint32_t event)
    {
        namespace R = S::LairRuleSet;
        const char* name = event == R::LogicEvent_LairWelcomeStep1Done   ? "LogicEvent_LairWelcomeStep1Done"
                           : event == R::LogicEvent_LairWelcomeStep2Done ? "LogicEvent_LairWelcomeStep2Done"
                           : event == R::LogicEvent_LairWelcomeStep3Done ? "LogicEvent_LairWelcomeStep3Done"
                           : event == S::LairHelpers::LogicEvent_OnLairWelcomeDone ? "LogicEvent_OnLairWelcomeDone"
                                                                                   : nullptr;
        if (spWatching && name)
            spWatching->mTrace.line("  level event: %s", name);
    }
    static void onVoiceLine(void* self, const char* sound, uint32_t caption, double, double)
    {
        static_cast<StartLairWatch*>(self)->mTrace.line("  voice line \"%s\" caption %08x", sound ? sound : "",
                                                        caption);
    }
    static void onStatAdded(void* self, uint32_t stat, uint32_t mode, uint32_t key, double delta)
    {
        if (stat == S::LairSetup::kStatRunsStarted)
            static_cast<StartLairWatch*>(self)->mTrace.line("  stat runs_started %+g (set %u, key %u)", delta,
                                                            mode, key);
    }

    static inline StartLairWatch* spWatching = nullptr;
    ScenarioTrace& mTrace;
};

// The host's session start: the local session's own (the world's set-up
// is the role world's, so the delegate is the base one with the local
// session's mode start).
class RunSessionDelegate : public S::SolvaneClientGameSessionDelegate {
public:
    // An online host's session (`local` false) is no local one: its joined
    // peers play in it.
    explicit RunSessionDelegate(ScenarioTrace& trace, bool local = true) : mTrace(trace), mbLocal(local) {}
    bool isLocalSession() const override { return mbLocal; }
    void start(Session* session, const char* modeName, const char* extra) override
    {
        S::SolvaneClientGameSessionDelegate::start(session, modeName, extra);
        mTrace.line("session start: %s", modeName ? modeName : "(null)");
        mLocalStart.startMode(modeName);
        RunProgress::noteModeStart(modeName);
    }

private:
    ScenarioTrace& mTrace;
    bool mbLocal;
    S::LocalSessionStart mLocalStart;
};

// The game's own local co-op session for local player 0 (it makes its
// role's session set-up itself, so its world starts without one): the
// players join when the session initialises them, and an actor a spawn
// hands the session (a hero swap) becomes the player of its slot.
class LocalCoopRunDelegate : public S::SolvaneClientGameSessionDelegateLocalCoop {
public:
    explicit LocalCoopRunDelegate(ScenarioTrace& trace) : mTrace(trace) {}
    void start(Session* session, const char* modeName, const char* extra) override
    {
        mTrace.line("session start: %s", modeName ? modeName : "(null)");
        S::SolvaneClientGameSessionDelegateLocalCoop::start(session, modeName, extra);
        RunProgress::noteModeStart(modeName);
    }

private:
    ScenarioTrace& mTrace;
};

struct ActorView {
    std::string mName;
    int32_t mCoins = 0;
    // The run's other currencies: light and dark coins, lucky dice.
    int32_t mLight = 0;
    int32_t mDark = 0;
    int32_t mDice = 0;
    // The power buffs the hero holds, each with its level.
    std::string mPowers;
    // The permanent upgrades the hero carries (count and levels) and its
    // artifact with its level; empty without.
    std::string mOwned;
    float mX = 0.0f;
    float mZ = 0.0f;
    float mHealth = 0.0f;
    bool mbDead = false;
    bool mbPlayer = false;
    bool mbBot = false;
};

class RunWatch {
public:
    RunWatch(ScenarioTrace& trace, const S::SolvaneCompositeAudioEngine& music) : mTrace(trace), mMusic(music) {}

    // Writes the second's line; answers whether anything changed.
    bool writeSecond(int second, G::CGameSession* session)
    {
        const bool propsChanged = writeProps();
        std::map<const void*, ActorView> now = snapshot();
        float dealt = 0.0f;
        float taken = 0.0f;
        std::string deaths;
        int enemies = 0;
        std::string heroes;
        // The heroes without their places, and the span of their places.
        std::string heroesStill;
        float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
        bool placed = false;
        for (const auto& [actor, view] : now) {
            const auto before = mActors.find(actor);
            if (before != mActors.end()) {
                const float lost = before->second.mHealth - view.mHealth;
                if (lost > 0.0f)
                    (view.mbPlayer ? taken : dealt) += lost;
                if (view.mbDead && !before->second.mbDead)
                    deaths += " " + view.mName;
            }
            if (view.mbPlayer) {
                char text[160];
                std::snprintf(text, sizeof text, " %s %s %.0f%s coins %d", view.mbBot ? "bot" : "player",
                              view.mName.c_str(), double(view.mHealth), view.mbDead ? " down" : "", int(view.mCoins));
                std::string hero = text;
                if (view.mLight != 0 || view.mDark != 0 || view.mDice != 0) {
                    std::snprintf(text, sizeof text, " light %d dark %d dice %d", int(view.mLight), int(view.mDark),
                                  int(view.mDice));
                    hero += text;
                }
                hero += view.mOwned;
                if (!view.mPowers.empty())
                    hero += " powers" + view.mPowers;
                heroesStill += hero;
                std::snprintf(text, sizeof text, " at (%.0f, %.0f)", double(view.mX), double(view.mZ));
                heroes += hero + text;
                minX = placed ? std::min(minX, view.mX) : view.mX;
                maxX = placed ? std::max(maxX, view.mX) : view.mX;
                minZ = placed ? std::min(minZ, view.mZ) : view.mZ;
                maxZ = placed ? std::max(maxZ, view.mZ) : view.mZ;
                placed = true;
            } else if (!view.mbDead) {
                ++enemies;
            }
        }
        const std::string mode = session ? session->mModeName : std::string("-");
        char room[200];
        std::snprintf(room, sizeof room, "chapter %s room %s (index %s) type %s state %s",
                      liveLevelText(S::RogueVar_CurrentChapter).c_str(), liveLevelText(S::kRogueVar_CurrentRoom).c_str(),
                      liveLevelText(S::kRogueVar_CurrentRoomSequenceIndex).c_str(),
                      liveLevelText(S::kRogueVar_RoomType).c_str(), liveLevelText(S::kRogueVar_RoomState).c_str());
        const std::string state = mode + " " + room + " heroes" + heroes + " enemies " + std::to_string(enemies) +
                                  " music \"" + mMusic.playingTrack() + "\" section \"" + mMusic.section() + "\"";
        const bool events = dealt > 0.0f || taken > 0.0f || !deaths.empty() || propsChanged;
        const bool changed = state != mLastState || events;
        if (changed) {
            mTrace.line("%4d s: %s; dealt %.0f taken %.0f%s%s", second, state.c_str(), double(dealt), double(taken),
                        deaths.empty() ? "" : "; deaths", deaths.c_str());
        }
        // What matters to the run: anything but the heroes' places (a hero
        // walking to and fro in a room where nothing else happens is a run
        // standing still).
        const std::string still = state.substr(0, state.find(" heroes")) + heroesStill +
                                  state.substr(state.find(" enemies "));
        mbProgressed = still != mLastStill || events;
        if (mbProgressed || !mbPaced) {
            mPaced = {minX, minZ, maxX, maxZ};
            mbPaced = placed;
            mbMovedSince = false;
        } else if (placed) {
            mbMovedSince = mbMovedSince || state != mLastState;
            mPaced = {std::min(mPaced[0], minX), std::min(mPaced[1], minZ), std::max(mPaced[2], maxX),
                      std::max(mPaced[3], maxZ)};
        }
        mLastStill = still;
        mLastState = state;
        mActors = std::move(now);
        return changed;
    }

    // Whether the last second changed anything but the heroes' places.
    bool progressed() const { return mbProgressed; }
    // Since the last second that did: empty when the heroes stood, else the
    // span of the places they walked over.
    std::string pacing() const
    {
        if (!mbMovedSince)
            return "";
        char text[120];
        std::snprintf(text, sizeof text, "the heroes paced between (%.0f, %.0f) and (%.0f, %.0f)", double(mPaced[0]),
                      double(mPaced[1]), double(mPaced[2]), double(mPaced[3]));
        return text;
    }

private:
    // The actors with a definition but no attributes (reward pickups,
    // portals, the break room's shopkeeper and stations) that came or went
    // since the last second, by world id; answers whether any did.
    bool writeProps()
    {
        std::map<uint64_t, uint32_t> now;
        std::vector<G::Component*> actors(512);
        actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
        for (G::Component* component : actors) {
            auto* actor = static_cast<G::CActor*>(component);
            if (actor->mDefinitionId == 0 || G::findChild<G::CAttributeSet>(actor))
                continue;
            const uint64_t id = G::getWorldId(actor);
            now[id] = actor->mDefinitionId;
            if (!mProps.count(id))
                mTrace.line("  appears: %s at (%.0f, %.0f)", propName(actor->mDefinitionId).c_str(),
                            double(actor->getPosition().x), double(actor->getPosition().z));
        }
        bool changed = now.size() != mProps.size();
        for (const auto& [id, definition] : mProps) {
            if (now.count(id))
                continue;
            mTrace.line("  goes: %s", propName(definition).c_str());
            changed = true;
        }
        for (const auto& [id, definition] : now)
            changed = changed || !mProps.count(id);
        mProps = std::move(now);
        return changed;
    }

    static std::string propName(uint32_t definition)
    {
        for (const char* symbol : {"*GenericRewardPickup*", "*GenericActor_Portal*", "*TheGallwick*", "*HurvaldFrog*",
                                   "*GenericShopActor*", "*PermaUpgradeActor_Artifact*", "*Boss_PizzaPartyDropper*",
                                   "*Ostravel*"})
            if (Kiv::Base::hashFnv1a(symbol) == definition)
                return symbol;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", definition);
        return text;
    }

    std::map<const void*, ActorView> snapshot()
    {
        std::map<const void*, ActorView> views;
        std::vector<G::Component*> actors(512);
        actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
        for (G::Component* component : actors) {
            auto* actor = static_cast<G::CActor*>(component);
            const auto* attributes = G::findChild<G::CAttributeSet>(actor);
            if (!attributes)
                continue;
            const uint64_t flags = G::getWorldFlags(actor);
            ActorView view;
            view.mbPlayer = (flags & (kHumanFlag | kBotFlag)) != 0;
            view.mbBot = (flags & kBotFlag) != 0;
            view.mbDead = (flags & G::kActorFlagDead) != 0;
            view.mHealth = attributes->getValue(S::kAttributeHealth);
            view.mX = actor->getPosition().x;
            view.mZ = actor->getPosition().z;
            if (const auto* info = G::findChild<S::CPlayerInfo>(actor)) {
                view.mCoins = S::PlayerInfo::runCoins(*info);
                view.mLight = S::PlayerInfo::runLightCoins(*info);
                view.mDark = S::PlayerInfo::runDarkCoins(*info);
                view.mDice = S::PlayerInfo::luckyDice(*info);
            }
            if (view.mbPlayer) {
                if (const auto* set = G::findChild<G::CBuffSet>(actor)) {
                    int upgrades = 0;
                    int levels = 0;
                    for (G::CBuff* buff : set->listBuffs()) {
                        const char* buffName = buff ? buff->getName() : nullptr;
                        const uint64_t kinds = buff ? G::getWorldFlags(buff) : 0;
                        if (buffName && (kinds & S::BuffKind::kArtifact))
                            view.mOwned += std::string(" artifact ") + buffName + " " +
                                           std::to_string(buff->getStackCount());
                        else if (buffName && (kinds & S::BuffKind::kPermanentUpgrade)) {
                            ++upgrades;
                            levels += int(buff->getStackCount());
                        }
                        if (!buffName || !(kinds & S::BuffKind::kPowerBuff))
                            continue;
                        view.mPowers += std::string(" ") + buffName + " " + std::to_string(buff->getStackCount());
                        // A run reward boost with the rooms it has left.
                        if (std::strncmp(buffName, "Buff_Reward_Boost_", 18) == 0)
                            if (const void* rooms = buff->mVariables.find(S::RewardBoosts::kBuffVar_RoomsLeft, false)) {
                                int32_t left = 0;
                                std::memcpy(&left, rooms, sizeof left);
                                view.mPowers += " (rooms " + std::to_string(left) + ")";
                            }
                    }
                    if (upgrades > 0) {
                        // What the hero upgrades raise: the critical damage
                        // modifier and the multi-hit chance.
                        char raised[96];
                        std::snprintf(raised, sizeof raised, " crit damage %.2f multi-hit %.2f",
                                      double(attributes->getValue(S::kAttributeCritDamageModifier)),
                                      double(attributes->getValue(S::kAttributeMultiHitChance)));
                        view.mOwned = " upgrades " + std::to_string(upgrades) + " (" + std::to_string(levels) +
                                      " levels)" + raised + view.mOwned;
                    }
                }
            }
            char name[48];
            std::snprintf(name, sizeof name, "%s(%08x)", mTrace.nameOf(actor).c_str(), actor->mDefinitionId);
            view.mName = name;
            views[actor] = view;
        }
        return views;
    }

    ScenarioTrace& mTrace;
    const S::SolvaneCompositeAudioEngine& mMusic;
    std::map<const void*, ActorView> mActors;
    std::map<uint64_t, uint32_t> mProps;
    std::string mLastState;
    std::string mLastStill;
    bool mbProgressed = false;
    // The span of the heroes' places (min x, min z, max x, max z) since the
    // last second that progressed, and whether they moved in it.
    std::array<float, 4> mPaced{};
    bool mbPaced = false;
    bool mbMovedSince = false;
};

// The chapter plan, each time it changes from `last` (the run's previous
// plan text, which it keeps): per room its id, type, reward, portal kinds
// and weather.
void writePlan(ScenarioTrace& trace, std::string& last)
{
    const S::ChapterPlan& plan = S::GameStatics::chapterPlan();
    std::string text;
    for (const S::PlannedRoom& room : plan.mRooms) {
        char entry[96];
        std::snprintf(entry, sizeof entry, " [id %d type %d reward %d portal %d/%d weather %d]", int(room.mRoomId),
                      int(room.mRoomType), int(room.mReward), int(room.mPortal), int(room.mPortalSecondary),
                      int(room.mWeatherState));
        text += entry;
    }
    if (text == last)
        return;
    last = text;
    trace.line("  plan: %zu rooms%s", plan.mRooms.size(), text.c_str());
}

// The room types of the chapter plan.
const char* roomTypeName(int32_t type)
{
    switch (type) {
    case 2:
        return "entry room";
    case 3:
        return "combat room";
    case 4:
        return "break room";
    case 5:
        return "mini-boss room";
    case 6:
        return "boss room";
    default:
        return "no named type";
    }
}

// What a stalled room waits on that the game cannot give it: the live level
// logics started under a name no definition is registered for (they run
// nothing). The room's boss or mini-boss encounter names its own level
// logic, so that one is written by name.
void writeUndefinedLogics(ScenarioTrace& trace)
{
    std::set<uint32_t> defined;
    for (const G::DefinitionListNode* node = G::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        if (node->mpName && *node->mpName)
            defined.insert(Kiv::Base::hashFnv1a(node->mpName));
    std::map<uint32_t, std::string> named;
    if (const S::BossEncounterCopy* encounter = S::EncounterRoster::instance().selectedMiniboss()) {
        const char* name = encounter->record().readText(S::BossEncounterLayout::kLogicName);
        if (name && *name)
            named[Kiv::Base::hashFnv1a(name)] = std::string("\"") + name + "\" (the room's encounter)";
    }
    std::vector<G::Component*> logics(512);
    logics.resize(G::enumerateComponents(logics.data(), uint32_t(logics.size()), G::CLevelLogic::sTypeIndex, false));
    std::set<uint32_t> written;
    for (G::Component* logic : logics) {
        const uint32_t tag = G::getSlotTag(logic);
        if (tag == 0 || defined.count(tag) || !written.insert(tag).second)
            continue;
        const auto name = named.find(tag);
        if (name != named.end())
            trace.line("  a level logic without a definition runs: %s", name->second.c_str());
        else
            trace.line("  a level logic without a definition runs: %08x", tag);
    }
}

// What a stalled room still holds standing: each living actor with
// attributes that no player plays, with its definition and place.
void writeStanding(ScenarioTrace& trace)
{
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        const uint64_t flags = G::getWorldFlags(actor);
        if (!G::findChild<G::CAttributeSet>(actor) || (flags & (kHumanFlag | kBotFlag | G::kActorFlagDead)))
            continue;
        const bool invulnerable = G::getBuffStacks(actor, Kiv::Base::hashFnv1a("Buff_Invulnerability")) > 0;
        trace.line("  standing at the stall: %s(%08x) team %d at (%.0f, %.0f)%s", trace.nameOf(actor).c_str(),
                   actor->mDefinitionId, int(actor->getTeam()), double(actor->getPosition().x),
                   double(actor->getPosition().z), invulnerable ? " invulnerable" : "");
    }
}

// The local player's run statistics as the run's end finds them. The end
// resets the run (its coins cleared) and the home lair's hero that follows
// starts statistics of its own, so they are read each frame until the reset
// of a run's end starts, and kept from the frame before it: where the end
// screen reads them. The reset a run's start makes is none.
class RunEndStatistics {
public:
    void frame()
    {
        if (mbEnded)
            return;
        bool resetting = false;
        bool starting = false;
        std::vector<G::Component*> logics(512);
        logics.resize(
            G::enumerateComponents(logics.data(), uint32_t(logics.size()), G::CLevelLogic::sTypeIndex, false));
        for (G::Component* logic : logics) {
            resetting = resetting || G::getSlotTag(logic) == kReset;
            starting = starting || G::getSlotTag(logic) == kResetOnRunStart;
        }
        if (resetting && !starting) {
            mbEnded = mbRead;
            return;
        }
        const auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
        const auto* info = hero ? G::findChild<S::CPlayerInfo>(hero) : nullptr;
        if (!info)
            return;
        mbRead = true;
        mCoins = int(S::PlayerInfo::runCoins(*info));
        mKills = double(info->mRunStats.getValue(S::StatAttribute::Kills, 0));
        mDeaths = double(info->mRunStats.getValue(S::StatAttribute::Deaths, 0));
        // Boss kills are counted under each boss's definition, not under key 0.
        mBossKills = double(info->mRunStats.sumContexts(S::StatAttribute::BossKills, 1));
    }

    // The statistics line of a run that reached its end; false for any
    // other run.
    bool write(ScenarioTrace& trace) const
    {
        if (!mbEnded)
            return false;
        trace.line("statistics at the run's end: coins %d, kills %.0f, deaths %.0f, boss kills %.0f", mCoins, mKills,
                   mDeaths, mBossKills);
        return true;
    }

private:
    static constexpr uint32_t kReset = Kiv::Base::hashFnv1a("RogueResetRunData");
    static constexpr uint32_t kResetOnRunStart = Kiv::Base::hashFnv1a("RogueResetRunData_OnRunStart");
    bool mbRead = false;
    bool mbEnded = false;
    int mCoins = 0;
    double mKills = 0.0;
    double mDeaths = 0.0;
    double mBossKills = 0.0;
};

// The save document's digest (FNV-1a of its text) and what it holds of the
// run; the local player's statistics (at the run's end, for a run that
// reached one).
void writeEnd(ScenarioTrace& trace, const RunEndStatistics& statistics)
{
    const S::GameStateRecord& state = *S::GameStateRecord::instance();
    S::SaveFile document;
    state.toJson(document);
    const std::string text = document.toJsonText();
    trace.line("save: %zu bytes, digest %08x; chapter %d, room index %d, room state %d, %u rooms planned", text.size(),
               Kiv::Base::hashFnv1a(text.c_str()), int(state.mLevel.mCurrentChapter),
               int(state.mLevel.mCurrentRoomSequenceIndex), int(state.mLevel.mRoomState),
               unsigned(state.mLevel.mRoomSequenceElements.count()));
    if (statistics.write(trace))
        return;
    const auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    const auto* info = hero ? G::findChild<S::CPlayerInfo>(hero) : nullptr;
    if (!info) {
        trace.line("statistics: no local player");
        return;
    }
    const auto stat = [info](uint32_t attribute) { return double(info->mRunStats.getValue(attribute, 0)); };
    // Boss kills are counted under each boss's definition, not under key 0.
    trace.line("statistics: coins %d, kills %.0f, deaths %.0f, boss kills %.0f", int(S::PlayerInfo::runCoins(*info)),
               stat(S::StatAttribute::Kills), stat(S::StatAttribute::Deaths),
               double(info->mRunStats.sumContexts(S::StatAttribute::BossKills, 1)));
}

// The state lines at the end of each second that changed them.
struct StateSeconds {
    std::vector<std::string> mLast;

    void write(ScenarioTrace& trace, const char* side, int second, G::CGameSession* session)
    {
        std::vector<std::string> lines = runStateLines(session);
        if (lines == mLast)
            return;
        for (const std::string& line : lines)
            trace.line("%s at %d s: %s", side, second, line.c_str());
        mLast = std::move(lines);
    }
};

// The state lines, then the digest of this device's save document. The
// host sends a save only to the peer whose hero it belongs to, so a peer
// playing no hero keeps its own.
void writeRunState(ScenarioTrace& trace, const char* side, G::CGameSession* session)
{
    for (const std::string& line : runStateLines(session))
        trace.line("%s state: %s", side, line.c_str());
    trace.line("%s save: %s", side, saveDigestText().c_str());
}

void writeNotes(ScenarioTrace& trace, SaveAndModeWatch& watch, size_t& seen)
{
    for (; seen < watch.mNotes.size(); ++seen)
        trace.line("  %s", watch.mNotes[seen].c_str());
}

// The level logic of the room's encounter (the mini-boss or boss encounter
// the plan drew), by its definition name, as it starts and ends running.
class EncounterLogicWatch {
public:
    explicit EncounterLogicWatch(ScenarioTrace& trace) : mTrace(trace) {}
    void frame()
    {
        const S::BossEncounterCopy* encounter = S::EncounterRoster::instance().selectedMiniboss();
        const char* name = encounter ? encounter->record().readText(S::BossEncounterLayout::kLogicName) : nullptr;
        const std::string logic = name ? name : "";
        bool running = false;
        if (!logic.empty()) {
            const uint32_t tag = Kiv::Base::hashFnv1a(logic.c_str());
            std::vector<G::Component*> logics(512);
            logics.resize(
                G::enumerateComponents(logics.data(), uint32_t(logics.size()), G::CLevelLogic::sTypeIndex, false));
            for (G::Component* logicComponent : logics)
                running = running || G::getSlotTag(logicComponent) == tag;
        }
        const double now = double(G::getWorldTime());
        if (mbRunning && (!running || logic != mName))
            mTrace.line("  %.2f s: the room's encounter \"%s\" ends", now, mName.c_str());
        if (running && (!mbRunning || logic != mName))
            mTrace.line("  %.2f s: the room's encounter \"%s\" runs", now, logic.c_str());
        mbRunning = running;
        mName = logic;
    }

private:
    ScenarioTrace& mTrace;
    std::string mName;
    bool mbRunning = false;
};

// With a saves folder, the save the run writes on entering each chapter
// after the one it started in, as the game's save writer writes the record
// (the folder's "chapter-N.json", the form a chapter start loads; gpscenario's
// "--saves DIR" makes the chapter starts' saves of Testing/Scenarios/Saves).
class ChapterSaveWriter {
public:
    ChapterSaveWriter(ScenarioTrace& trace, const std::string& folder)
        : mTrace(trace), mFolder(folder), mChapter(S::GameStateRecord::instance()->mLevel.mCurrentChapter)
    {
        Kiv::Base::gGameEventBus.subscribe(this, S::ProgressionStore::kSaveGameState, &onSave);
    }
    ~ChapterSaveWriter() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ChapterSaveWriter(const ChapterSaveWriter&) = delete;
    ChapterSaveWriter& operator=(const ChapterSaveWriter&) = delete;

private:
    static void onSave(void* self, S::GameStateRecord* record, int32_t, uint32_t)
    {
        if (record)
            static_cast<ChapterSaveWriter*>(self)->write(*record);
    }
    void write(const S::GameStateRecord& record)
    {
        const int32_t chapter = record.mLevel.mCurrentChapter;
        // Chapter 0: the run is over; the same chapter: a save within it.
        // The chapter's end saves the next chapter's number with the old
        // plan; the save on entering is the first with the chapter's own
        // plan drawn, before its first room.
        if (chapter <= 0 || chapter == mChapter || record.mLevel.mCurrentGeneratedChapter != chapter)
            return;
        mChapter = chapter;
        if (!Kiv::Platform::createFolderWithParents(mFolder)) {
            mTrace.line("cannot make the saves folder %s", mFolder.c_str());
            return;
        }
        const std::string path = mFolder + "/chapter-" + std::to_string(chapter) + ".json";
        {
            S::SaveFile file(path, false, true);
            record.toJson(file);
            file.write();
        }
        std::fprintf(stderr, "gpscenario: wrote %s (chapter %d, room index %d)\n", path.c_str(), int(chapter),
                     int(record.mLevel.mCurrentRoomSequenceIndex));
    }

    ScenarioTrace& mTrace;
    std::string mFolder;
    int32_t mChapter;
};

// The frames a host sent its peer, each with the world frame it was sent in
// (0: the session's start), so that a replay hands each to the client at the
// frame a connection without lag would. The file: "gpscenario-frames NAME"
// on its first line, then per frame its number (u32, little-endian) and the
// frame as written.
struct TimedFrames {
    std::string mBytes;
    size_t mTaken = 0;

    // The newest frame of the connection's frames so far.
    void add(uint32_t worldFrame, const std::string& frames)
    {
        uint8_t at[4];
        Kiv::Base::writeU32(at, worldFrame);
        mBytes.append(reinterpret_cast<const char*>(at), sizeof at);
        mBytes.append(frames, mTaken, std::string::npos);
        mTaken = frames.size();
    }
    bool write(const std::string& path, const char* name) const
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const std::string preamble = std::string("gpscenario-frames ") + name + "\n";
        const bool written = std::fwrite(preamble.data(), 1, preamble.size(), file) == preamble.size() &&
                             std::fwrite(mBytes.data(), 1, mBytes.size(), file) == mBytes.size();
        return std::fclose(file) == 0 && written;
    }
};

// Plays the run of the seed. Watched, each second that changed is written
// and the run stops at its end or a stall; unwatched (the benchmark) it
// runs the given seconds with no per-second watch. Answers the seconds
// simulated.
// The save a run writes on entering the chapter (Testing/Scenarios/Saves:
// the Docks' one as the Sewers' shipped run wrote it when it went on into
// the Docks; the Streets' and the Rooftops' ones as the save start's run
// (shipped-run-save-start, seed 1, which wins) wrote them on entering those
// chapters, taken with "gpscenario --saves DIR shipped-run-save-start": the
// runs from the Docks' save fall in the Rooftops when started there. No run
// enters the Junkyard (only its own portal leads there, and no plan offers
// it): its save is the Docks' one with its chapter moved on, before the
// chapter's first room and with no rooms planned yet, as our own test
// data), or the save start's save, taken as the device's save.
bool loadSave(ScenarioTrace& trace, const std::string& file, int32_t chapter)
{
    const std::string path = sourcePath("Testing/Scenarios/Saves/" + file);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    S::SaveFileReader reader;
    reader.loadText(text.str());
    if (!reader.isValid()) {
        trace.line("no save for chapter %d at %s", int(chapter), path.c_str());
        return false;
    }
    S::GameStateRecord::instance()->fromJson(reader);
    const S::GameStateRecord& state = *S::GameStateRecord::instance();
    trace.line("the save of chapter %d: chapter %d, room index %d, %u rooms planned", int(chapter),
               int(state.mLevel.mCurrentChapter), int(state.mLevel.mCurrentRoomSequenceIndex),
               unsigned(state.mLevel.mRoomSequenceElements.count()));
    return true;
}

// The run of the seed from the mode's start (the run's entry mode without
// one), played by a device of the habits; `perFrame` runs after each world
// frame; with `tracePackets` each packet the peer is sent is traced in hex.
struct RunStart {
    const char* mpMode = nullptr;
    // The mode the run of the game's own flow (no mpMode) starts in, its
    // device keeping that run's habits: a returning player's home lair,
    // where the player hears the welcome out and follows the guide arrow
    // into the run portal.
    const char* mpStartMode = nullptr;
    std::function<void()> mPerFrame;
    // A player of the run takes a heal when its hero is hurt.
    PlayerDevice::Habits mHabits{.mbHealsWhenHurt = true};
    bool mbTracePackets = false;
    // Where the run has nothing further to show: checked after each second;
    // its text ends the run.
    std::function<const char*()> mGoal;
    // Once the goal is reached, the seconds the run plays on with the device
    // at rest before it ends (a goal in the home lair waits for its arrival).
    int mGoalSettleSeconds = 0;
    // The scenario whose replay the recorded frames are for.
    const char* mpPeerRunName = kPeerRunName;
    // A save of Testing/Scenarios/Saves the run starts from instead of a
    // fresh run or the chapter's save.
    const char* mpSave = nullptr;
    // Runs once the world stands, before the session starts in the mode
    // (what a menu selects before the mode's level starts).
    std::function<void()> mBeforeStart;
    // The run's sounds are mixed, paced by its own clock, frame by frame
    // (the program's presentation steps the sound layer and the music each
    // frame; the run's host stands for it).
    bool mbMixesSounds = false;
    // The sound layer's calls of a mixing run are written into the trace
    // (off for a run timed without its trace).
    bool mbWritesSoundCalls = true;
    // Once this answers true (checked after each second), the player puts
    // the pad down for good: the device acts no more.
    std::function<bool()> mRestsWhen;
    // The host's session is an online one (the peer joins as a remote
    // player, known by kOnlinePeerUuid); `mPeerJoined` hears its connection id
    // once it joined.
    bool mbOnline = false;
    std::function<void(int32_t connection)> mPeerJoined;
    // The host's session is the game's local co-op one (LocalCoopRunDelegate)
    // instead of the base delegate with the local mode start.
    bool mbLocalCoop = false;
    // The player also stands still in each frame this answers true.
    std::function<bool()> mStandsStillWhile;
};

// The chapter and room index the level stands in, as the enemies' lines
// name them.
std::string roomWords()
{
    return "chapter " + liveLevelText(S::RogueVar_CurrentChapter) + " room index " +
           liveLevelText(S::kRogueVar_CurrentRoomSequenceIndex);
}

// The sound layer's calls since the last frame, without the volume and
// place updates every playing sound and the listener make each frame.
void writeSoundCalls(ScenarioTrace& trace)
{
    for (const std::string& call : Kiv::Sound::callRecord())
        if (call.rfind("setEventVolume", 0) != 0 && call.rfind("setSoundVolume", 0) != 0 &&
            call.rfind("setEvent3DAttributes", 0) != 0 && call.rfind("setListener", 0) != 0)
            trace.line("  sound: %s", call.c_str());
    Kiv::Sound::clearCallRecord();
}

int playRun(ScenarioTrace& trace, unsigned seed, int unwatchedSeconds, bool withPeer = false, int32_t chapter = 1,
            const RunStart& start = RunStart())
{
    const char* mode = start.mpMode        ? start.mpMode
                       : start.mpStartMode ? start.mpStartMode
                                           : S::SolvaneClientCoordinator::kChapterLoaderMode;
    const std::function<void()>& perFrame = start.mPerFrame;
    const bool watched = unwatchedSeconds <= 0;
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = !start.mbLocalCoop;
    RoleWorld world(S::GameRole::kHost, options);
    G::NavigationManager* navigation = world.ready() ? G::NavigationManager::create() : nullptr;
    auto* session = navigation ? G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr))
                               : nullptr;
    if (!session) {
        trace.line("the host world did not start");
        G::NavigationManager::destroy();
        return 0;
    }
    SaveAndModeWatch watch;
    Kiv::Testing::MusicEngineScope music;
    double mixed = 0.0;
    // The program's application document loads the master bank before any
    // world starts; the run's host loads it for the run, as the stages do.
    uint16_t bank = Kiv::Sound::kNoBank;
    if (start.mbMixesSounds) {
        Kiv::Platform::FMODHost::setHostClock([&mixed] { return mixed; });
        bank = Kiv::Sound::loadBank("build://Audio/Master.bank", Kiv::Sound::kBankLoadNormal);
        Kiv::Sound::setCallRecording(start.mbWritesSoundCalls);
        Kiv::Sound::clearCallRecord();
    }
    size_t seen = 0;
    trace.line("seed %u: the session starts in %s", seed, mode);
    // The device's save: a run begun in the first chapter, before its
    // first room; a later chapter starts from the save a run writes on
    // entering it.
    if (start.mpSave) {
        if (!loadSave(trace, start.mpSave, chapter)) {
            G::NavigationManager::destroy();
            return 0;
        }
    } else if (chapter <= 1) {
        S::GameStateRecord::instance()->resetRun();
        S::GameStateRecord::instance()->mLevel.mCurrentChapter = chapter;
        S::GameStateRecord::instance()->mLevel.mCurrentRoomSequenceIndex = 0;
    } else if (!loadSave(trace, "chapter-" + std::to_string(chapter) + ".json", chapter)) {
        G::NavigationManager::destroy();
        return 0;
    }
    std::unique_ptr<ChapterSaveWriter> chapterSaves;
    if (!trace.savesFolder().empty())
        chapterSaves = std::make_unique<ChapterSaveWriter>(trace, trace.savesFolder());
    // The world's start seeds the generators from the clock; the run's draws
    // come from the seed.
    seedRunDraws(seed);
    // A second peer joined before the session starts: what the host sends it
    // from the first mode on goes to its connection (and the record file).
    std::unique_ptr<RecordingConnection> link;
    bool startedNetwork = false;
    StateSeconds peerView;
    TimedFrames timed;
    uint64_t number = 0;
    if (withPeer) {
        link = std::make_unique<RecordingConnection>();
        const bool tracePackets = start.mbTracePackets;
        link->setObserver([&timed, &number, &trace, tracePackets](const RecordingConnection& connection,
                                                                 const SentPacket& packet) {
            timed.add(uint32_t(number), connection.frames());
            if (tracePackets) {
                const char* name = enginePacketName(packet.bytes);
                trace.line("  sent %s: %s", name ? name : ("id " + packet.name).c_str(),
                           hexPacked(packet.bytes).c_str());
            }
        });
        G::PeerInfo peer;
        G::PeerInfoManager::addPeer(link->id(), peer);
        trace.line("a peer joins on connection %d", int(link->id()));
    }
    RunProgress::reset();
    if (start.mBeforeStart)
        start.mBeforeStart();
    if (start.mbLocalCoop)
        session->start(new LocalCoopRunDelegate(trace), mode, "");
    else
        session->start(new RunSessionDelegate(trace, !start.mbOnline), mode, "");
    if (link && start.mbOnline) {
        // The session's start empties the peer table: an online host's
        // remote player is known from its join on, by its own record.
        startedNetwork = !G::networkExists() && G::networkStart(5, -1);
        G::PeerInfo remote;
        remote.mUuid = kOnlinePeerUuid;
        const bool added = G::PeerInfoManager::addPeer(link->id(), remote);
        trace.line("the peer on connection %d joins as a remote player: %s", int(link->id()),
                   added ? "added" : "NOT ADDED");
    }
    if (link) {
        session->onPeerJoined(uint32_t(link->id()));
        if (start.mPeerJoined)
            start.mPeerJoined(link->id());
    }
    writeNotes(trace, watch, seen);
    RunWatch run(trace, music.mEngine);
    // The player of the run from the Sewers also tries the room's own
    // rewards while it plays the Sewers, and keeps to the powers after:
    // they carry its hero through the later chapters, as they carry the
    // chapter starts' heroes. Every player of a chapter run watches the
    // floor (the later chapters' fighters fill it with warned strikes and
    // zones; left standing in the ooze a rush leaves, a hero falls in the
    // Streets) and plays the special and the tool whenever they hold a
    // charge: the mini-bosses and the bosses carry thousands of health that
    // the primary alone wears down too slowly.
    PlayerDevice::Habits habits = start.mHabits;
    const bool triesRoomRewards = chapter == 1 && !start.mpMode;
    habits.mbTakesRoomRewards = habits.mbTakesRoomRewards || triesRoomRewards;
    habits.mbDodgesWarnings = habits.mbDodgesWarnings || !start.mpMode;
    habits.mbPressesEveryButton = habits.mbPressesEveryButton || !start.mpMode;
    // Back in the home lair after a chapter run, the player spends at the
    // combat station and the artifact cabinet before putting the pad down.
    habits.mbVisitsLairStations = habits.mbVisitsLairStations || !start.mpMode;
    // A run begun in the home lair: until the session leaves it the player
    // hears each line of the welcome out, taking no step while one is said,
    // and follows the guide arrow to the run portal; then the run's own
    // habits hold.
    bool leavesStartLair = !start.mpMode && start.mpStartMode;
    std::unique_ptr<StartLairWatch> startLair;
    if (leavesStartLair)
        startLair = std::make_unique<StartLairWatch>(trace);
    PlayerDevice device(trace, habits);
    if (leavesStartLair) {
        device.habits().mbEndsVoiceLines = true;
        device.habits().mbHearsLinesOut = true;
        device.habits().mbFollowsTheGuide = true;
    }
    RunEndStatistics statistics;
    // The runs of the game's own flow say what the enemies did in each room.
    std::unique_ptr<EnemyActivityWatch> enemies;
    if (watched && !start.mpMode)
        enemies = std::make_unique<EnemyActivityWatch>(trace);
    std::string room = roomWords();
    std::string plan;
    int quiet = 0;
    int second = 0;
    int overAt = 0;
    int goalAt = 0;
    int visitSeconds = 0;
    bool rested = false;
    const char* goal = nullptr;
    const int seconds = watched ? kSecondsAtMost : unwatchedSeconds;
    for (; second < seconds && quiet < kQuietSecondsAtMost; ++second) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame) {
            number = uint64_t(second) * kFramesPerSecond + uint64_t(frame) + 1;
            const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
            clock.set(kStartSecond + double(number) * double(kDelta));
            timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
            // The game's frame step; the player's device acts where the
            // online session would send, and its actions run at once.
            if (start.mStandsStillWhile)
                device.habits().mbStandsStill = start.mHabits.mbStandsStill || start.mStandsStillWhile();
            G::WorldFrameHooks hooks;
            hooks.beforeLate = [](void* player) {
                static_cast<PlayerDevice*>(player)->frame();
                G::ActionQueue::flush();
            };
            hooks.context = &device;
            G::runWorldFrame(hooks);
            if (leavesStartLair && RunProgress::inRun()) {
                leavesStartLair = false;
                startLair.reset();
                device.habits().mbHearsLinesOut = habits.mbHearsLinesOut;
                device.habits().mbEndsVoiceLines = habits.mbEndsVoiceLines;
                device.habits().mbFollowsTheGuide = habits.mbFollowsTheGuide;
            }
            if (triesRoomRewards)
                device.habits().mbTakesRoomRewards =
                    start.mHabits.mbTakesRoomRewards || S::LevelVariables::getInt(S::RogueVar_CurrentChapter, 0) <= 1;
            if (start.mbMixesSounds) {
                mixed += double(kDelta);
                Kiv::Sound::update(kDelta);
                S::SolvaneCompositeAudioEngine::update(kDelta);
                if (start.mbWritesSoundCalls)
                    writeSoundCalls(trace);
            }
            if (perFrame)
                perFrame();
            if (watched) {
                statistics.frame();
                writeNotes(trace, watch, seen);
            }
        }
        if (!watched)
            continue;
        writePlan(trace, plan);
        run.writeSecond(second + 1, session);
        if (enemies && roomWords() != room) {
            enemies->write(room);
            room = roomWords();
        }
        quiet = run.progressed() ? 0 : quiet + 1;
        if (link)
            peerView.write(trace, "host", second + 1, session);
        if (!rested && start.mRestsWhen && start.mRestsWhen()) {
            rested = true;
            trace.line("the player puts the pad down at %d s", second + 1);
            device.rest();
        }
        if (const char* reached = !goal && start.mGoal ? start.mGoal() : nullptr) {
            goal = reached;
            goalAt = second + 1;
            device.rest();
        }
        if (goal && second + 1 - goalAt >= start.mGoalSettleSeconds) {
            ++second;
            break;
        }
        if (RunProgress::runOver()) {
            if (overAt == 0) {
                overAt = second + 1;
                device.visitLair();
            }
            // A lair visit's seconds come on top (the visit gives up a walk
            // that takes too long).
            if (device.visitingLair())
                ++visitSeconds;
            if (second + 1 - overAt - visitSeconds >= kRunEndLairSeconds) {
                ++second;
                break;
            }
        }
    }
    if (goal) {
        trace.line("the run's goal at %d s: %s", goalAt, goal);
    } else if (RunProgress::runOver()) {
        trace.line("the run is over at %d s: the session is back in the home lair", overAt);
    } else if (quiet >= kQuietSecondsAtMost) {
        const std::string pacing = run.pacing();
        trace.line("stall: nothing changed%s for %d s (at %d s%s) in chapter %s room index %s of type %s (%s)",
                   pacing.empty() ? "" : " but the heroes' places", kQuietSecondsAtMost, second,
                   pacing.empty() ? "" : ("; " + pacing).c_str(), liveLevelText(S::RogueVar_CurrentChapter).c_str(),
                   liveLevelText(S::kRogueVar_CurrentRoomSequenceIndex).c_str(),
                   liveLevelText(S::kRogueVar_RoomType).c_str(),
                   roomTypeName(S::LevelVariables::getInt(S::kRogueVar_RoomType, 0)));
        writeUndefinedLogics(trace);
        writeStanding(trace);
    } else {
        trace.line("no end after %d s", second);
        writeStanding(trace);
    }
    if (enemies)
        enemies->write(room);
    writeEnd(trace, statistics);
    if (link) {
        std::map<std::string, int> sent;
        for (const SentPacket& packet : link->packets()) {
            const char* name = enginePacketName(packet.bytes);
            ++sent[name ? name : "id " + packet.name];
        }
        if (!trace.recordPath().empty() && !timed.write(trace.recordPath(), start.mpPeerRunName))
            trace.line("cannot write %s", trace.recordPath().c_str());
        trace.line("the peer's connection was sent %zu packets", link->count());
        for (const auto& [name, count] : sent)
            trace.line("  %s x%d", name.c_str(), count);
        writeRunState(trace, "host", session);
        if (!trace.recordPath().empty())
            trace.setPeerState(peerStateBlock(trace));
    }
    session->destroy(0);
    G::NavigationManager::destroy();
    if (startedNetwork)
        G::networkStop();
    if (start.mbMixesSounds) {
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        if (bank != Kiv::Sound::kNoBank)
            Kiv::Sound::unloadBank(bank);
        Kiv::Platform::FMODHost::setHostClock(nullptr);
    }
    return second;
}

} // namespace

int playModeRun(ScenarioTrace& trace, const char* mode, const char* name, const std::function<void()>& perFrame,
                const std::function<const char*()>& goal, bool goalInLair, const std::function<void()>& beforeStart,
                const std::function<bool()>& restsWhen, bool online,
                const std::function<void(int32_t connection)>& peerJoined, const ModeRunOptions& more)
{
    const bool withPeer = name != nullptr;
    // A player of the tutorial presses every button it shows, hears each
    // voice line to its end, sees each reward ceremony out, opens and closes
    // the permanent-upgrade screen its button offers and follows the guide
    // arrow.
    RunStart start;
    start.mpMode = mode;
    start.mPerFrame = perFrame;
    start.mHabits.mbPressesEveryButton = true;
    start.mHabits.mbEndsVoiceLines = true;
    start.mHabits.mbClosesCeremonies = true;
    start.mHabits.mbFollowsTheGuide = true;
    start.mHabits.mbOpensUpgradeScreen = true;
    start.mHabits.mbStandsStill = more.mbStandsStill;
    start.mbTracePackets = withPeer;
    start.mGoal = goal;
    start.mGoalSettleSeconds = goalInLair ? kLairArrivalSeconds : 0;
    start.mBeforeStart = beforeStart;
    start.mRestsWhen = restsWhen;
    start.mbOnline = online;
    start.mPeerJoined = peerJoined;
    start.mbLocalCoop = more.mbLocalCoop;
    start.mStandsStillWhile = more.mStandsStillWhile;
    start.mbMixesSounds = true;
    start.mbWritesSoundCalls = withPeer;
    if (name)
        start.mpPeerRunName = name;
    return playRun(trace, 1, 0, withPeer, 1, start);
}

int playShippedRunUnwatched(ScenarioTrace& trace, unsigned seed, int seconds)
{
    return playRun(trace, seed, seconds > 0 ? seconds : 1);
}

namespace {

// The run of a returning player: it starts in the home lair its profile
// returns to.
RunStart lairStart()
{
    static std::string mode;
    mode = S::ChapterHelpers::homeLairModeName();
    RunStart start;
    start.mpStartMode = mode.c_str();
    return start;
}

// The second, mode and room of a per-second line of the run ("  69 s:
// *GameMode_Rogue_Sewers* chapter 1 room -1 (index 5) type 6 state 4 ..."):
// false for any other line.
bool secondLineRoom(const std::string& line, int& second, std::string& mode, std::string& room)
{
    const size_t colon = line.find(" s: *GameMode_");
    if (colon == std::string::npos || colon > 8)
        return false;
    second = std::atoi(line.c_str());
    const size_t modeEnd = line.find("* ", colon + 4);
    const size_t state = line.find(" state ", colon);
    if (modeEnd == std::string::npos || state == std::string::npos)
        return false;
    mode = line.substr(colon + 4, modeEnd + 1 - (colon + 4));
    room = line.substr(modeEnd + 2, state - (modeEnd + 2));
    return true;
}

// Each seed's run of the chapter in a trace of its own; its start, each
// boss room (type 6) it entered and the last chapter room it stood in, where it
// ended, each reward the device took with what it paid, and the save and
// statistics lines come over (logged lines reach this trace directly). A run from a save also brings its first second,
// where the save's upgrades show on the hero.
void writeSeedRuns(ScenarioTrace& trace, int32_t chapter, const RunStart& start = {})
{
    for (unsigned seed = 2; seed <= 5; ++seed) {
        ScenarioTrace run;
        if (!trace.savesFolder().empty())
            run.setSavesFolder(trace.savesFolder() + "/chapter-" + std::to_string(chapter) + "-seed-" +
                               std::to_string(seed));
        playRun(run, seed, 0, false, chapter, start);
        std::set<std::string> bossRooms;
        std::string lastRoom;
        bool paidPending = false;
        for (const std::string& line : run.lines()) {
            if (start.mpSave && line.rfind("   1 s: ", 0) == 0) {
                trace.line("%s", line.c_str());
                continue;
            }
            int second = 0;
            std::string mode;
            std::string room;
            if (secondLineRoom(line, second, mode, room)) {
                // The home lair's first second still reads the room type the
                // run ended in: only a chapter's rooms count.
                if (mode.rfind("*GameMode_Rogue_", 0) != 0)
                    continue;
                if (room.find(" type 6") != std::string::npos && bossRooms.insert(mode).second)
                    trace.line("  at %d s: the boss room of %s (%s)", second, mode.c_str(), room.c_str());
                lastRoom = mode + " " + room;
                continue;
            }
            if (line.rfind("the run is over", 0) == 0 && !lastRoom.empty())
                trace.line("  the last room: %s", lastRoom.c_str());
            // What a reward the device took paid (a power's line shows
            // nothing paid, and is left out).
            if (line.rfind("  device: the reward paid", 0) == 0) {
                if (paidPending)
                    trace.line("%s", line.c_str());
                paidPending = false;
                continue;
            }
            if (line.rfind("  device: picks", 0) == 0)
                paidPending = false;
            if (line.rfind("  device: takes", 0) == 0)
                paidPending = true;
            for (const char* prefix :
                 {"seed ", "stall:", "  a level logic without", "  standing at the stall:", "no end", "the run is over",
                  "save:", "statistics", "  device: takes"}) {
                if (line.rfind(prefix, 0) == 0) {
                    trace.line("%s", line.c_str());
                    break;
                }
            }
        }
    }
}

} // namespace

void runShippedRunSeeds(ScenarioTrace& trace) { writeSeedRuns(trace, 1, lairStart()); }

void runShippedRunChapterSeeds(ScenarioTrace& trace)
{
    for (int32_t chapter = 2; chapter <= 5; ++chapter) {
        trace.line("chapter %d", int(chapter));
        writeSeedRuns(trace, chapter);
    }
}

void runShippedRunAnalytics(ScenarioTrace& trace)
{
    // The analytics cache in a folder of this run's own; the client's
    // start-up with analytics on starts the uploader's provider (step 20).
    Kiv::Testing::TempDir home;
    Kiv::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    Kiv::Services::serviceAnalyticsClearRecords();
    S::Analytics::start(S::Analytics::kProviderUploader);
    ScenarioTrace run;
    playRun(run, 1, 0, false, 1, lairStart());
    for (const std::string& line : run.lines())
        for (const char* prefix : {"seed ", "stall:", "no end", "the run is over"})
            if (line.rfind(prefix, 0) == 0)
                trace.line("%s", line.c_str());
    for (const std::string& text : Kiv::Services::serviceAnalyticsCachedEvents()) {
        const std::vector<std::string> lines = analyticsLines(text);
        trace.line("analytics %s", lines.front().c_str());
        for (size_t i = 1; i < lines.size(); ++i)
            trace.line("%s", lines[i].c_str());
    }
    Kiv::Services::serviceAnalyticsDestroy();
    Kiv::Services::serviceAnalyticsShutdownUploader();
    Kiv::Services::serviceAnalyticsClearRecords();
    trace.line("end");
}

void replayShippedRunPeer(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames, {}); }

void replayShippedRunPeer(ScenarioTrace& trace, const std::string& frames, const std::function<void()>& perFrame)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    // The online client's start: the client role's world, the client game
    // object (the game's packet table), then its session, whose delegate
    // makes the role's session set-up, waiting for the host's mode.
    RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = false;
    RoleWorld world(S::GameRole::kClient, options);
    S::SolvaneClientGame game;
    G::NavigationManager* navigation = world.ready() ? G::NavigationManager::create() : nullptr;
    auto* session = navigation ? G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr))
                               : nullptr;
    if (!session) {
        trace.line("the client world did not start");
        G::NavigationManager::destroy();
        return;
    }
    game.initialise();
    seedRunDraws(1);
    session->start(new S::SolvaneClientGameSessionDelegateMP(), "online", "");
    RecordingConnection own;
    StateSeconds seconds;
    // Client frame k first reads what the host sent before its frame k, then
    // runs; the client's clock runs on for a second past the last frame.
    auto& router = G::PacketRouter::instance();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    size_t offset = 0;
    uint32_t fed = 0;
    uint64_t lastSent = 0;
    // A frame out of order or past the longest run, or cut short, ends the
    // feed with a line.
    const char* broken = nullptr;
    constexpr uint64_t kLastFrame = uint64_t(kSecondsAtMost) * kFramesPerSecond;
    for (uint64_t number = 1;; ++number) {
        while (!broken && offset < frames.size()) {
            if (frames.size() - offset < 4) {
                broken = "is incomplete";
                break;
            }
            const uint32_t sentIn = Kiv::Base::readU32(bytes + offset);
            if (sentIn < lastSent || sentIn > kLastFrame) {
                broken = "is out of order";
                break;
            }
            if (sentIn >= number)
                break;
            const auto available = uint32_t(frames.size() - offset - 4);
            const uint32_t size = router.codec().decode(bytes + offset + 4, available, nullptr, nullptr);
            if (size == 0) {
                broken = "is incomplete";
                break;
            }
            router.receive(own.id(), bytes + offset + 4, available);
            offset += 4 + size;
            lastSent = sentIn;
            ++fed;
        }
        if (broken) {
            trace.line("frame %u %s: %zu bytes left", unsigned(fed + 1), broken, frames.size() - offset);
            break;
        }
        if (offset >= frames.size() && number > lastSent + kFramesPerSecond)
            break;
        G::ActionQueue::flush();
        const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
        clock.set(kStartSecond + double(number) * double(kDelta));
        timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
        G::runWorldFrame({});
        if (perFrame)
            perFrame();
        // What the host's second N shows, the client shows a frame later.
        if (number % kFramesPerSecond == 1 && number > 1)
            seconds.write(trace, "client", int(number / kFramesPerSecond), session);
    }
    trace.line("the client was fed %u frames up to the host's frame %llu and sent %zu packets", unsigned(fed),
               static_cast<unsigned long long>(lastSent), own.count());
    writeRunState(trace, "client", session);
    // The state both peers compare, while the session's actors stand.
    trace.setPeerState(peerStateBlock(trace));
    session->destroy(0);
    G::NavigationManager::destroy();
    trace.line("end");
}

void runShippedRunPeer(ScenarioTrace& trace)
{
    // From the run's entry mode: the replay's client session starts in the
    // mode the match names, which a recording does not carry, so a start in
    // the lair would read another first mode on each side (the lair with a
    // joined peer is home-lair-peer's).
    playRun(trace, 1, 0, true);
    trace.line("end");
}

void runShippedRun(ScenarioTrace& trace)
{
    playRun(trace, 1, 0, false, 1, lairStart());
    trace.line("end");
}

void runShippedRunSaveStart(ScenarioTrace& trace)
{
    RunStart start;
    start.mpSave = kUpgradesSave;
    playRun(trace, 1, 0, false, 1, start);
    trace.line("end");
}

void runShippedRunSaveStartSeeds(ScenarioTrace& trace)
{
    RunStart start;
    start.mpSave = kUpgradesSave;
    writeSeedRuns(trace, 1, start);
}

void runShippedRunDocksWraith(ScenarioTrace& trace)
{
    WraithRunWatch wraiths(trace);
    RunStart start;
    start.mpSave = kWraithSave;
    start.mPerFrame = [&wraiths] { wraiths.frame(); };
    playRun(trace, 1, 0, false, 2, start);
    trace.line("end");
}

namespace {

// A saved-state start in one room of the chapter, with a peer joined whose
// frames the replay takes: the run from the save to the room's end (the
// heroes gone on to the next room, or out of the chapter: on to the next
// one, or back in the home lair once they fell) and the arrival's seconds
// after it, with the hard-mode buffs the room's bosses gain and lose.
void playSavedRoom(ScenarioTrace& trace, const char* name, const char* save, int32_t chapter)
{
    EncounterBuffWatch buffs(trace);
    RunStart start;
    start.mpSave = save;
    start.mpPeerRunName = name;
    start.mPerFrame = [&buffs] { buffs.frame(); };
    int32_t startIndex = -1;
    start.mGoal = [&startIndex, chapter]() -> const char* {
        const int32_t index = S::LevelVariables::getInt(S::kRogueVar_CurrentRoomSequenceIndex, -1);
        if (startIndex < 0)
            startIndex = index;
        if (S::LevelVariables::getInt(S::RogueVar_CurrentChapter, 0) != chapter)
            return "the heroes left the chapter";
        return index != startIndex ? "the heroes left the room" : nullptr;
    };
    start.mGoalSettleSeconds = kLairArrivalSeconds;
    playRun(trace, 1, 0, true, chapter, start);
    trace.line("end");
}

} // namespace

void runShippedRunDocksHard(ScenarioTrace& trace) { playSavedRoom(trace, "shipped-run-docks-hard", kDocksHardSave, 2); }

void runShippedRunStreetsHard(ScenarioTrace& trace)
{
    playSavedRoom(trace, "shipped-run-streets-hard", kStreetsHardSave, 3);
}

void runShippedRunJunkyardRuzz(ScenarioTrace& trace)
{
    playSavedRoom(trace, "shipped-run-junkyard-ruzz", kJunkyardRuzzSave, 4);
}

void runShippedRunChapter(ScenarioTrace& trace, int32_t chapter)
{
    // The chapter's boss room shows its encounter running and what it gives
    // the boss.
    EncounterBuffWatch buffs(trace);
    EncounterLogicWatch encounters(trace);
    RunStart start;
    start.mPerFrame = [&buffs, &encounters] {
        encounters.frame();
        buffs.frame();
    };
    playRun(trace, 1, 0, false, chapter, start);
    trace.line("end");
}

} // namespace Kiv::Testing
