#include "Client/App/OnlineModes.h"
#include "Client/App/ServerMatch.h"

#include "Client/App/BootConfig.h"
#include "Client/App/GamePackets.h"
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneClientCoordinator.h"

#include "Client/App/HostHooks.h"
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/PlayerTrace.h"
#include "Client/App/RewardRequestPackets.h"
#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/App/SolvaneClientGame.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Behaviors/Destructibles.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "KivUI/Popups/PopupManager.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterLoader.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/PrintableText.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PeerPackets.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Server/GameServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::PacketRouter;
using Kiv::Gameplay::PeerInfoManager;

void printLine(void*, const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

constexpr char kDefaultPlayerName[] = "Player";
// The process's exit code when its server or client mode fails.
constexpr int kExitRunFailed = 1;

// A player's name for a status line: double-quoted, at most 64 bytes of it,
// made printable.
std::string statusText(const std::string& name)
{
    constexpr size_t kMaxShown = 64;
    const std::string shown = Kiv::Base::printableText(name, kMaxShown);
    // Built front to back: no insertion before the shown text.
    std::string text;
    text.reserve(shown.size() + 2);
    text.push_back('"');
    text.append(shown);
    text.push_back('"');
    return text;
}

// HOST:PORT with a port of 1..65535.
bool splitHostPort(const char* text, std::string& host, uint16_t& port)
{
    const char* colon = text ? std::strrchr(text, ':') : nullptr;
    if (!colon || colon == text || !colon[1])
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(colon + 1, &end, 10);
    if (*end || value == 0 || value > 65535)
        return false;
    host.assign(text, size_t(colon - text));
    port = uint16_t(value);
    return true;
}

// The server's clock for "PktStartWorldSync": seconds since it started.
uint64_t gServerStartTicks = 0;
// The mode of the server's match ([Server] game_mode) and the world id of
// the server's level of it; both 0 while the match plays the game's start
// mode, of which the server holds no level. The level is made at the first
// player's join.
uint32_t gServerModeId = 0;
uint64_t gServerLevelId = 0;
// The server's status line, for the mode's start.
Kiv::Gameplay::GameServer* gpServer = nullptr;

// Whether the mode's record and the level it names are in the data.
bool modeHasLevel(uint32_t modeId)
{
    const GameModeDefinition mode(ArchetypeParts::findRecord(modeId, DesignTypes::gGameMode.value).data());
    if (!mode.isValid())
        return false;
    const char* level = mode.record().readText(GameModeLayout::kLevelName);
    return level && *level &&
           ArchetypeParts::findRecord(Kiv::Base::hashFnv1a(level), DesignTypes::gLevel.value).isValid();
}

// The server's mode is made: its level, its content and its level logic,
// as a host's local session makes its own. Every joined peer learns it
// ("PktGameModeCreate") and then each actor its content makes.
void createServerMode()
{
    Kiv::Gameplay::CGameSession* session = ServerMatch::session();
    if (session) {
        ActionGameModeCreate(gServerModeId, 1).execute(false);
        Kiv::Gameplay::ActionQueue::flush();
    }
    const Kiv::Gameplay::CLevel* level = session ? session->getLevel() : nullptr;
    gServerLevelId = level ? Kiv::Gameplay::getWorldId(level) : 0;
    char line[64];
    std::snprintf(line, sizeof(line), "server: game mode level=%llx", static_cast<unsigned long long>(gServerLevelId));
    if (gpServer)
        gpServer->statusLine(line);
}

// The buffs an actor wears, to one peer, in the order they were applied:
// each with its id, its instigator, its stacks, its apply parameters and
// the time it has left (none when unlimited), as their applies told the
// peers that were there.
void sendWornBuffs(int32_t peerId, Kiv::Gameplay::CActor* actor)
{
    const auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor);
    if (!set)
        return;
    const uint64_t actorId = Kiv::Gameplay::getWorldId(actor);
    for (Kiv::Gameplay::CBuff* buff : set->listBuffs()) {
        if (!buff->isActive() || !buff->getName())
            continue;
        Kiv::Gameplay::ApplyBuffFields fields;
        fields.mBuffId = Kiv::Gameplay::getWorldId(buff);
        fields.mSource = buff->getInstigatorId();
        fields.mTarget = actorId;
        fields.mDefinitionHash = Kiv::Base::hashFnv1a(buff->getName());
        fields.mA = buff->getId();
        fields.mB = buff->getDuration() < 0.0f ? -1.0f : buff->getRemaining();
        fields.mC = static_cast<int16_t>(buff->getStackCount());
        fields.mD = static_cast<int16_t>(buff->getIntParam1());
        fields.mE = static_cast<int16_t>(buff->getIntParam2());
        fields.mF = buff->getFloatParam1();
        fields.mG = buff->getFloatParam2();
        fields.mH = buff->getFloatParam3();
        fields.mI = static_cast<uint32_t>(buff->getIntParam3());
        fields.mJ = static_cast<uint32_t>(buff->getIntParam4());
        Kiv::Gameplay::sendApplyBuff(peerId, fields, -1);
    }
}

// A joining client learns the server's match, then its world follows. A
// match of the game's start mode has no level here, so the client's level
// takes an id of the client's own; a match of the server's own mode names
// the server's level, which the world's packets then refer to. The first
// player to join opens its world first and then sees the server's mode
// made, so it learns every actor of the mode's content: the server sends
// no actor made before a player's join to that player.
// A player that joins once the mode's content is made learns each actor
// of it that the server made before the join, where it stands and the
// buffs it wears (the stations' icons and radar markers among them): the
// world it synchronises with is the server's. The players' heroes are not
// among them: sendPlayerHeroes tells of those.
void sendLevelActors(int32_t peerId)
{
    constexpr uint32_t kMostActors = 4096;
    std::vector<Kiv::Gameplay::Component*> actors(kMostActors);
    const uint32_t count =
        Kiv::Gameplay::enumerateComponents(actors.data(), kMostActors, Kiv::Gameplay::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(actors[i]);
        if (!actor || actor->isPendingDestroy() ||
            !(Kiv::Gameplay::getWorldFlags(actor) & Kiv::Gameplay::kActorFlagNetworked))
            continue;
        const uint64_t id = Kiv::Gameplay::getWorldId(actor);
        if (Kiv::Gameplay::PeerInfoManager::findByActor(id))
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        const Kiv::Math::Vector3 facing = actor->getForward();
        Kiv::Gameplay::sendActorCreate(peerId, id, actor->mArchetypeId, actor->mDefinitionId,
                                       Kiv::Gameplay::getSlotTag(actor), at, facing, 0);
        Kiv::Gameplay::sendActorSpawn(peerId, id, at, facing, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive);
        sendWornBuffs(peerId, actor);
    }
}

// A player that joins once the server's level is made learns the level's
// variables that go to the peers (the room, its type and state, the
// chapter's own), each set to the value it holds, right after the mode: the
// players that were there heard each change as it came; one that joins
// later would hear only the changes after its join. A variable of no
// registered type, or one kept on the server, is not sent.
void sendLevelVariables(int32_t peerId)
{
    namespace SV = Kiv::Gameplay::ScriptVariables;
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    if (!level)
        return;
    level->mVariables.forEach([peerId](uint32_t key, const void* slot) {
        uint8_t type = 0;
        if (!(SV::replicationOf(key) & SV::kReplicateBit) || !SV::typeOf(key, &type))
            return;
        switch (type) {
        case SV::kTypeInt: {
            int32_t held = 0;
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptInt(peerId, key, held, SV::kOpSet);
            break;
        }
        case SV::kTypeUint64: {
            uint64_t held = 0;
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptUint64(peerId, key, held, SV::kOpSet);
            break;
        }
        case SV::kTypeFloat: {
            float held = 0.0f;
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptFloat(peerId, key, held, SV::kOpSet);
            break;
        }
        case SV::kTypeHashedString: {
            uint32_t held = 0;
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptHashedString(peerId, key, held, SV::kOpSet);
            break;
        }
        case SV::kTypeVec2: {
            Kiv::Math::Vector2 held{};
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptVector2(peerId, key, held, SV::kOpSet);
            break;
        }
        case SV::kTypeVec3: {
            Kiv::Math::Vector3 held{};
            std::memcpy(&held, slot, sizeof held);
            Kiv::Gameplay::sendModifyLevelScriptVector3(peerId, key, held, SV::kOpSet);
            break;
        }
        default:
            break;
        }
    });
}

// A switch of game mode on the server's match (a chapter's end, the run's
// end): the session ends the mode's level and empties the peer table, and
// every player connects again. The match then plays the mode switched to:
// it is made, as the first mode was, at the next player's join. A mode
// without a level leaves the server holding none, with one Warning: the
// players' worlds then make the game's start mode as clients of a server
// without a level do.
void onServerSwitchMode(void*, const char* name)
{
    if (!name)
        return;
    const uint32_t mode = Kiv::Base::hashFnv1a(name);
    if (modeHasLevel(mode)) {
        gServerModeId = mode;
    } else {
        KIV_LOG(Kiv::Base::kLogWarning, "server: the switch names %s, no game mode with a level",
                statusText(name).c_str());
        gServerModeId = 0;
    }
    gServerLevelId = 0;
    const std::string line = "server: game mode " + statusText(name);
    if (gpServer)
        gpServer->statusLine(line.c_str());
    traceLine("server match plays %s", Kiv::Base::printableText(std::string(name), 64).c_str());
}

// A player that joins once other players have their heroes learns each of
// them within its world's synchronisation, before anything that names them
// (a visibility change its own hero's arrival brings among them): made, its
// team, player flags, name and loadout, the buffs it wears, placed and
// revived where it stands, and ready. The heroes made after the join reach
// every player as they are made.
void sendPlayerHeroes(int32_t peerId)
{
    for (uint32_t i = 0; i < Kiv::Gameplay::PeerInfoManager::peerCount(); ++i) {
        const Kiv::Gameplay::PeerInfo* other = Kiv::Gameplay::PeerInfoManager::peerAt(i);
        if (!other || other->mPeerId == peerId || other->mActor == 0)
            continue;
        Kiv::Gameplay::CActor* hero = Kiv::Gameplay::findActorByGuid(other->mActor);
        if (!hero || hero->isPendingDestroy())
            continue;
        const uint64_t id = Kiv::Gameplay::getWorldId(hero);
        const Kiv::Math::Vector3 at = hero->getPosition();
        const Kiv::Math::Vector3 facing = hero->getForward();
        Kiv::Gameplay::sendActorCreate(peerId, id, hero->mArchetypeId, hero->mDefinitionId,
                                       Kiv::Gameplay::getSlotTag(hero), at, facing, 0);
        Kiv::Gameplay::sendSetTeam(peerId, id, int8_t(hero->getTeam()));
        Kiv::Gameplay::sendSetInitialActorFlags(peerId, id, PlayerSpawn::kLocalPlayerFlags);
        if (const auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(hero)) {
            ActionSetPlayerName naming(hero);
            naming.mName = info->mDisplayName;
            naming.sendTo(peerId);
        }
        if (const auto* kept = Kiv::Gameplay::findChild<CLoadout>(hero))
            ActionSetLoadout(hero, kept->mLoadout).sendTo(peerId);
        sendWornBuffs(peerId, hero);
        Kiv::Gameplay::sendActorSpawn(peerId, id, at, facing, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive);
        Kiv::Gameplay::sendHeroReady(peerId, id);
    }
}

void sendWorldSyncStart(int32_t peerId)
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    const float clock = float(Kiv::Base::ticksToSeconds(ticks - gServerStartTicks));
    if (gServerModeId != 0 && gServerLevelId == 0) {
        sendStartWorldSync(peerId, clock);
        createServerMode();
        return;
    }
    const uint32_t mode =
        gServerModeId != 0 ? gServerModeId : Kiv::Base::hashFnv1a(SolvaneClientCoordinator::kChapterLoaderMode);
    sendJoinWorldSync(peerId, mode, gServerLevelId, clock);
    if (gServerLevelId != 0) {
        sendLevelVariables(peerId);
        sendLevelActors(peerId);
    }
    sendPlayerHeroes(peerId);
}

// With a trace, every level logic's start as one line: "level logic
// <definition name>" (its hash when the name is unknown).
void traceLevelLogicStart(Kiv::Gameplay::CLevelLogic* logic)
{
    const uint32_t key = Kiv::Gameplay::getSlotTag(logic);
    if (const char* name = levelLogicDefinitionName(key))
        traceLine("level logic %s", name);
    else
        traceLine("level logic %08x", key);
}

// The client game's coordinator once the game started the world (host and
// client); null, with an Error line, otherwise.
SolvaneClientCoordinator* clientCoordinator()
{
    SolvaneClientGame* game = SolvaneClientGame::current();
    if (!game || !game->startedWorld() || !game->coordinator()) {
        KIV_LOG(Kiv::Base::kLogError, "Solvane: no client game has started the world");
        return nullptr;
    }
    return game->coordinator();
}

// Startup.ini [Debug] "arena_challenge": an arena challenge id (decimal
// or 0x hex, default 0) the start selects, as the arena screen's
// ActionSelectArenaChallenge would, before the mode's level starts. An
// id of 0 selects nothing; an id without a challenge record selects
// nothing, with one Warning. A selected challenge's players come as if
// from the side hub, whose set-up fills the flex-hex lists for the
// arena's shops before they take its portal: without them the shop's
// choices would hold no pack.
void selectDebugArenaChallenge()
{
    const std::string startup = startupIniPath();
    if (startup.empty())
        return;
    char text[32] = {};
    Kiv::Base::IniSettings::getStringInto(startup.c_str(), "Debug", "arena_challenge", text, int32_t(sizeof(text)),
                                          "0");
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 0);
    const auto id = static_cast<uint32_t>(parsed);
    if (end == text || *end != '\0' || parsed > 0xffffffffUL) {
        KIV_LOG(Kiv::Base::kLogWarning, "[Debug] arena_challenge \"%s\" is not a challenge id: nothing selected",
                text);
        return;
    }
    if (id == 0)
        return;
    if (!ArenaRecords::find(id, DesignTypes::gArenaChallenge).isValid()) {
        KIV_LOG(Kiv::Base::kLogWarning, "[Debug] arena_challenge %u names no arena challenge: nothing selected", id);
        return;
    }
    // The selection's holder, which the arena screen's start makes, is
    // made here for the debug start.
    if (!ArenaChallengeSelection::exists())
        ArenaChallengeSelection::create();
    ActionSelectArenaChallenge(id).execute(false);
    if (ArenaChallengeSelection::selected() != id)
        return;
    traceLine("arena challenge %08x selected", id);
    if (CFlexHexManager* manager = FlexHex::manager()) {
        manager->resetForShopSession();
        traceLine("flex-hex lists: %u flexes, %u hexes", unsigned(manager->mFlexPool.count()),
                  unsigned(manager->mHexPool.count()));
    }
}

// The status lines of a match, as they change: a host's local session and
// a client of a server trace the same.
class MatchChangesTrace {
public:
    // The game events the menus publish to the match: the difficulty the
    // mode selection chose and the end of the menu pause.
    MatchChangesTrace()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, kDifficultyChanged, &onDifficultyChanged, 0, "MatchChangesTrace",
                      "gameEvent_onDifficultychanged");
        bus.subscribe(this, MenuPause::kOnResumeSimulation, &onResumeSimulation, 0, "MatchChangesTrace",
                      "gameEvent_onResumeSimulation");
    }
    ~MatchChangesTrace() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    MatchChangesTrace(const MatchChangesTrace&) = delete;
    MatchChangesTrace& operator=(const MatchChangesTrace&) = delete;

    // The status lines of the match: the in-game view's pipeline kind and
    // its world view's ambient occlusion, reflections and shadowing, the
    // settings record its last frame was drawn with, the depth of its screen
    // stack (the HUD at its bottom), whether the play
    // menu is open, the menu pause, whether the mode selection is shown, the
    // player's difficulty mode and the plaques on the top plaque layer.
    void update()
    {
        const SolvaneClientGame* game = SolvaneClientGame::current();
        SolvaneClientCoordinator* coordinator = game ? game->coordinator() : nullptr;
        const auto* flow = coordinator ? dynamic_cast<const InGameCoordinator*>(coordinator->runningFlow()) : nullptr;
        const InGameView* view = flow && !flow->views().empty() ? flow->views().front() : nullptr;
        const Kiv::Composite::NavigationNode* stack = view ? view->getStack() : nullptr;
        const uint32_t depth = stack ? stack->getEntryCount() : 0;
        const bool playMenu = view && view->isScreenOpen(SCREEN_PLAY_MENU);
        const bool paused = MenuPause::isActive();
        const Kiv::Gameplay::GameWorldView* world = view ? view->getWorldView() : nullptr;
        const Kiv::Gameplay::RenderPipeline* pipeline = world ? world->pipeline() : nullptr;
        const int32_t kind = pipeline ? pipeline->kind() : -1;
        if (view && kind != mPipelineKind)
            traceLine("in-game view pipeline kind %d", int(kind));
        mPipelineKind = view ? kind : -1;
        // The graphics settings the view gave its world view.
        const int32_t effects = world ? int32_t(world->mSsaoSetting ? 1 : 0) | int32_t(world->mReflectionsSetting ? 2 : 0) |
                                            int32_t(world->mShadowingSetting ? 4 : 0)
                                      : -1;
        if (view && effects != mEffects)
            traceLine("in-game view ao %d reflections %d shadowing %d", effects & 1, (effects >> 1) & 1,
                      (effects >> 2) & 1);
        mEffects = view ? effects : -1;
        // The settings record the world view's last frame was drawn with.
        const Kiv::Gameplay::ViewRenderSettings* drawn = world ? &world->renderSettings() : nullptr;
        const int32_t record = drawn ? int32_t(drawn->mSsao ? 1 : 0) | int32_t(drawn->mReflectiveMeshes ? 2 : 0) |
                                           int32_t(drawn->mShadows ? 4 : 0) |
                                           int32_t(drawn->mDirShadow.mDynamicShadows ? 8 : 0)
                                     : -1;
        if (view && record != mFrameRecord)
            traceLine("in-game world view frame ssao %d reflective meshes %d shadows %d dynamic shadows %d",
                      record & 1, (record >> 1) & 1, (record >> 2) & 1, (record >> 3) & 1);
        mFrameRecord = view ? record : -1;
        if (depth != mDepth || playMenu != mbPlayMenu)
            traceLine("in-game screens %u play menu %s", unsigned(depth), playMenu ? "open" : "closed");
        if (paused != mbPaused)
            traceLine("menu pause %s", paused ? "on" : "off");
        const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        const bool modeSelect = view && popups && popups->isShowing(screenTypeId<ModeSelectMC>());
        if (modeSelect != mbModeSelect)
            traceLine("in-game mode selection %s", modeSelect ? "open" : "closed");
        mbModeSelect = modeSelect;
        const DifficultyModel* difficulty = DifficultyModel::get();
        const int32_t mode = difficulty ? difficulty->record().mDifficultyMode : -1;
        if (view && mode != mDifficultyMode)
            traceLine("difficulty mode %d", int(mode));
        mDifficultyMode = view ? mode : -1;
        // The plaques the decorators put on the view's top plaque layer.
        const Kiv::Composite::Node* plaques = view ? Kiv::Composite::findNodeByName(Kiv::Gameplay::ClientWorld::kPlaqueLayer) : nullptr;
        const int32_t plaqueCount = plaques ? int32_t(plaques->getChildCount()) : -1;
        if (plaques && plaqueCount != mPlaqueCount)
            traceLine("in-game %s holds %d plaque(s)", Kiv::Gameplay::ClientWorld::kPlaqueLayer, int(plaqueCount));
        mPlaqueCount = plaqueCount;
        mDepth = depth;
        mbPlayMenu = playMenu;
        mbPaused = paused;
    }

private:
    static constexpr uint32_t kDifficultyChanged = Kiv::Base::hashFnv1a("gameEvent_onDifficultychanged");
    static void onDifficultyChanged(void*) { traceLine("game event gameEvent_onDifficultychanged"); }
    static void onResumeSimulation(void*) { traceLine("game event gameEvent_onResumeSimulation"); }

    uint32_t mDepth = 0;
    int32_t mPipelineKind = -1;
    int32_t mEffects = -1;
    int32_t mFrameRecord = -1;
    int32_t mPlaqueCount = -1;
    bool mbPlayMenu = false;
    bool mbPaused = false;
    bool mbModeSelect = false;
    int32_t mDifficultyMode = -1;
};

// The status lines of a client's connection to a server ("net: ..."): the
// join, the world sync, the other players' joins and leaves, the round
// trips and the connection's end, with the player's name as the lines show
// it; and the local player's actor set up once the world holds it. A
// --connect client reports from its start, the host from the frame its
// menus' online start set a server up.
class ConnectionReport {
public:
    ConnectionReport() = default;
    ~ConnectionReport() { detach(); }
    ConnectionReport(const ConnectionReport&) = delete;
    ConnectionReport& operator=(const ConnectionReport&) = delete;

    void attach(SolvaneClientNetworking& networking, const std::string& playerName)
    {
        if (mbAttached)
            return;
        mbAttached = true;
        mNameText = statusText(playerName.empty() ? kDefaultPlayerName : playerName);
        networking.setStatusSink(&ConnectionReport::onStatus, this);
        Kiv::Gameplay::NetworkPing::addRoundTripSubscriber(&ConnectionReport::onRoundTrip, this);
        Kiv::Gameplay::addRevisionSubscriber(&ConnectionReport::onRevision, this);
    }
    bool isAttached() const { return mbAttached; }
    void detach()
    {
        if (!mbAttached)
            return;
        mbAttached = false;
        Kiv::Gameplay::NetworkPing::removeRoundTripSubscriber(&ConnectionReport::onRoundTrip, this);
        Kiv::Gameplay::removeRevisionSubscriber(&ConnectionReport::onRevision, this);
        if (SolvaneClientNetworking* networking = SolvaneClientNetworking::get())
            networking->setStatusSink(nullptr, nullptr);
    }
    void update(SolvaneClientNetworking& networking)
    {
        if (mbAttached)
            reportChanges(networking);
    }

private:
    static void onStatus(void* self, const char* line)
    {
        auto* report = static_cast<ConnectionReport*>(self);
        if (std::strcmp(line, "net: disconnected") == 0) {
            report->reportEnd();
            report->forgetSession();
        }
        printLine(nullptr, line);
    }
    static void onRoundTrip(void*, uint32_t milliseconds)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "net: rtt_ms=%u", unsigned(milliseconds));
        printLine(nullptr, line);
    }
    static void onRevision(void* self, uint32_t revision)
    {
        // Every peer's join carries the server's revision; only the local
        // peer's own join is reported (reportChanges). The server answers a
        // hello with the own join first, so any join says the hello was taken.
        static_cast<ConnectionReport*>(self)->mRevision = revision;
        static_cast<ConnectionReport*>(self)->mbHelloAnswered = true;
    }

    // The end of a connection: the player's leave after a join; before one,
    // the server refused the hello. It sends nothing then, only closes, so
    // the likely causes are all a client can tell.
    void reportEnd()
    {
        char line[256];
        if (mReportedPeer != kNoPeer) {
            std::snprintf(line, sizeof(line), "net: left name=%s peer=%d", mNameText.c_str(), int(mReportedPeer));
            printLine(nullptr, line);
        } else if (!mbHelloAnswered) {
            printLine(nullptr, "net: refused during join: the server closed the connection without answering the "
                               "hello (a wrong --session or [Network] secrets, another build, or a full server)");
        }
    }

    void forgetSession()
    {
        mbHelloAnswered = false;
        mPeers.clear();
        mReportedPeer = kNoPeer;
        mbWorldSynced = false;
        mLocalActor = 0;
    }

    // The status lines of the session's changes since the last frame.
    void reportChanges(SolvaneClientNetworking& networking)
    {
        char line[160];
        const Kiv::Gameplay::PeerInfo* local = PeerInfoManager::localPeer();
        if (local && local->mPeerId != mReportedPeer) {
            mReportedPeer = local->mPeerId;
            std::snprintf(line, sizeof(line), "net: joined name=%s revision=%u peer=%d", mNameText.c_str(),
                          unsigned(mRevision), int(local->mPeerId));
            printLine(nullptr, line);
        }
        const bool synced = (PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld) != 0;
        if (synced && !mbWorldSynced && networking.connection().isConnected()) {
            mbWorldSynced = true;
            printLine(nullptr, "net: world-sync");
        }
        std::map<int32_t, std::string> now;
        for (uint32_t i = 0; i < PeerInfoManager::peerCount(); ++i) {
            const Kiv::Gameplay::PeerInfo* peer = PeerInfoManager::peerAt(i);
            if (peer && !peer->mbIsLocal && !peer->mUuid.empty())
                now[peer->mPeerId] = Kiv::Base::printableText(peer->mUuid.c_str()); // a server's text
        }
        for (const auto& [id, uuid] : now) {
            if (!mPeers.count(id)) {
                std::snprintf(line, sizeof(line), "net: peer-joined uuid=%s", uuid.c_str());
                printLine(nullptr, line);
            }
        }
        for (const auto& [id, uuid] : mPeers) {
            if (!now.count(id)) {
                std::snprintf(line, sizeof(line), "net: peer-left uuid=%s", uuid.c_str());
                printLine(nullptr, line);
            }
        }
        mPeers = std::move(now);
        // The local player's actor, once the world holds it.
        if (local && local->mActor && local->mActor != mLocalActor) {
            if (Kiv::Gameplay::CActor* actor = Kiv::Gameplay::findActorByGuid(local->mActor)) {
                setUpLocalPlayerActor(actor);
                mLocalActor = local->mActor;
            }
        }
    }

    std::map<int32_t, std::string> mPeers;
    uint32_t mRevision = 0;
    uint64_t mLocalActor = 0;
    // The local peer whose join was reported, once per session.
    static constexpr int32_t kNoPeer = -1;
    int32_t mReportedPeer = kNoPeer;
    // The player's name as the status lines show it.
    std::string mNameText;
    bool mbHelloAnswered = false;
    bool mbWorldSynced = false;
    bool mbAttached = false;
};

// The offline host: this process is server and client of a local session;
// the client game started its world. At its first frame it asks the root
// for a local game, as the menu's play choice does: the in-game flow runs
// the match and its session. Startup.ini [Debug] "start_in_menu" = 1
// leaves the menu waiting for its "Play" instead, and so does a root that
// is not on the menus then (a back end's splash runs first).
class HostMode : public OnlineMode {
public:
    bool start(const OnlineOptions& options)
    {
        SolvaneClientCoordinator* coordinator = clientCoordinator();
        if (!coordinator)
            return false;
        // A match the menus start online says hello with the name and id
        // given, as a --connect client does.
        if (!options.mPlayerUuid.empty())
            SolvaneClientNetworking::setProcessUuid(options.mPlayerUuid);
        SolvaneClientNetworking::setPlayerName(options.mPlayerName);
        mPlayerName = options.mPlayerName;
        // The game mode a new local session starts in.
        const std::string debugMode = debugGameMode();
        const std::string mode = coordinator->startMode(debugMode.empty() ? nullptr : debugMode.c_str());
        traceLine("local session starts in %s", mode.c_str());
        if (getHostHooks().mpTrace)
            Kiv::Gameplay::CLevelLogic::setStartObserver(&traceLevelLogicStart);
        selectDebugArenaChallenge();
        if (startsInMenu() || coordinator->flowState() != ClientFlowState::OutOfGame) {
            traceLine("local session waits for the menu");
            return true;
        }
        coordinator->startLocalGame(mode, LocalSessionStart::localHero());
        return true;
    }
    void update(float) override
    {
        // The connection's status lines from the frame the menus' online
        // start set a server up.
        if (SolvaneClientNetworking* networking = SolvaneClientNetworking::get()) {
            if (MultiPlayerModel::getOnlineRunFlag())
                mReport.attach(*networking, mPlayerName);
            mReport.update(*networking);
        }
        mMatchTrace.update();
    }
    void pump() override {}

private:
    ConnectionReport mReport;
    std::string mPlayerName;
    MatchChangesTrace mMatchTrace;

    static bool startsInMenu()
    {
        const std::string startup = startupIniPath();
        return !startup.empty() && Kiv::Base::IniSettings::getBool(startup.c_str(), "Debug", "start_in_menu", false);
    }

    // Startup.ini [Debug] "game_mode": the mode a local session starts in
    // instead of the coordinator's, empty when absent.
    static std::string debugGameMode()
    {
        const std::string startup = startupIniPath();
        if (startup.empty())
            return {};
        char mode[256] = {};
        Kiv::Base::IniSettings::getStringInto(startup.c_str(), "Debug", "game_mode", mode, int32_t(sizeof(mode)), "");
        return mode;
    }
};

class ServerMode : public OnlineMode {
public:
    bool start(const OnlineOptions& options, std::string& why)
    {
        Kiv::Gameplay::ServerSettings settings;
        if (!Kiv::Gameplay::loadServerSettings(options.mConfigPath.c_str(), settings, why)) {
            why = "the start-up settings are refused: " + why;
            return false;
        }
        settings.mPort = options.mPort;
        // Without a [Server] game_mode the match plays the mode a local
        // start takes, the game's entry mode: the leader's run moves it on
        // to that run's chapter, or to the home lair.
        if (settings.mGameMode.empty())
            settings.mGameMode = ChapterLoader::kLoaderGameMode;
        if (options.mbHasSession)
            settings.mSession = options.mSession;
        if (settings.mRevision == Kiv::Gameplay::ServerSettings::kDefaultRevision)
            settings.mRevision = kClientBuildNumber;
        Kiv::Gameplay::WorldConfig config;
        config.setDefaults();
        config.startNetworking = 1;
        config.peerTimeoutSeconds = Kiv::Gameplay::GameServer::kHelloTimeoutSeconds;
        config.maxPeers = settings.mMaxPeers;
        config.immediateActions = 1;
        mbWorldStarted = true;
        if (!startRole(GameRole::kServer, config)) {
            why = "the server's world did not start";
            return false;
        }
        startSession(GameRole::kServer);
        mbSessionStarted = true;
        // The arena shops' flex-hex lists and votes are kept by the
        // authority: a host's client game makes the manager, a dedicated
        // server, which runs no client game, makes it here.
        if (!FlexHex::manager()) {
            CFlexHexManager::create();
            mbFlexHexMade = true;
        }
        Kiv::Base::highResTicks(gServerStartTicks);
        mpServer = std::make_unique<Kiv::Gameplay::GameServer>(settings);
        mpServer->setWorldSyncStarter(&sendWorldSyncStart);
        // A client reports its own hero breaking a touch-breakable prop.
        mpServer->policy().allowClientBuff(Kiv::Solvane::Destructibles::kDestroyedBuff,
                                           Kiv::Solvane::Destructibles::kEnvironmentBuff);
        // A player announces its own readiness at its match's start.
        mpServer->policy().addRow(uint16_t(ActionNotifyPlayerReady::kPacketId),
                                  Kiv::Gameplay::ClientOriginPolicy::Rule::kOwnPlayerAt2,
                                  ActionNotifyPlayerReady::kPacketSize);
        // A player's closing of a screen (the rewards, the store, an end
        // screen) is its own request: the level logic here waits for it.
        mpServer->policy().addRow(uint16_t(ActionCloseHUDElement::kPacketId),
                                  Kiv::Gameplay::ClientOriginPolicy::Rule::kOwnRequestAt3,
                                  ActionCloseHUDElement::kPacketSize);
        // A player whose dialog closed without a reward resumes the level
        // scripts its server paused for it (the table reads only a resume).
        mpServer->policy().addRow(uint16_t(ActionNarrativePause::kPacketId),
                                  Kiv::Gameplay::ClientOriginPolicy::Rule::kPlayerRequest,
                                  ActionNarrativePause::kPacketSize);
        // A player's vote in an arena shop names its own hero: it is counted
        // here, where the shop's countdown settles the vote.
        mpServer->policy().addRow(uint16_t(ActionSelectFlexHexChoice::kPacketId),
                                  Kiv::Gameplay::ClientOriginPolicy::Rule::kOwnRequestAt2,
                                  ActionSelectFlexHexChoice::kPacketSize);
        // Its players' reward and store requests are carried out here: the
        // game's packet table reads what the policy lets through.
        registerGamePackets();
        Kiv::Solvane::RewardRequestPackets::allowClientRequests(mpServer->policy());
        // The match: a joining player's set-up gives it its hero here, and
        // its leader's requests are read here.
        mpMatch = std::make_unique<ServerMatch>(*mpServer);
        // The trace shows the requests the server carries out for its
        // players (their claims and activity) as a host's shows its own.
        if (getHostHooks().mpTrace)
            mpPlayerTrace = std::make_unique<PlayerTrace>();
        if (!startGameMode(settings.mGameMode, why))
            return false;
        // The game's entry mode, as a local start plays it: the leader's run
        // state moves it on.
        mpMatch->setLoadsLeaderState(settings.mGameMode == ChapterLoader::kLoaderGameMode);
        if (!mpServer->start()) {
            why = mpServer->startError();
            return false;
        }
        return true;
    }
    ~ServerMode() override
    {
        if (mbModeStarted) {
            Kiv::Base::gGameEventBus.unsubscribeAll(this);
            gServerModeId = 0;
            gServerLevelId = 0;
            gpServer = nullptr;
            Kiv::Gameplay::CLevelLogic::setStartObserver(nullptr);
        }
        mpPlayerTrace.reset();
        mpMatch.reset();
        mpServer.reset();
        if (mbFlexHexMade)
            CFlexHexManager::destroy();
        if (mbSessionStarted)
            stopSession(GameRole::kServer);
        if (mbWorldStarted)
            stopRole(GameRole::kServer);
    }
    void update(float) override
    {
        mpServer->update(0);
        mpMatch->update();
        if (mpPlayerTrace)
            mpPlayerTrace->frame();
    }
    void pump() override {}

private:
    // [Server] game_mode: the match plays that mode here as a host's local
    // session does. The server makes its level with the mode's content and
    // runs its level logic at the first player's join; the players' heroes
    // stand in it. A name without a mode of that name, or of a mode without
    // its level, stops the start.
    bool startGameMode(const std::string& name, std::string& why)
    {
        if (name.empty())
            return true;
        const uint32_t mode = Kiv::Base::hashFnv1a(name.c_str());
        const std::string shown = statusText(name);
        if (!modeHasLevel(mode)) {
            why = "[Server] game_mode " + shown + " names no game mode with a level";
            return false;
        }
        // The mode's level logic reads the definitions' companion values
        // (a chapter's flow among them), which a server without a client
        // game has not loaded with its definitions.
        if (CompanionValues::instance().size() == 0)
            CompanionValues::instance().loadFile(CompanionValues::kTableUrl);
        if (getHostHooks().mpTrace)
            Kiv::Gameplay::CLevelLogic::setStartObserver(&traceLevelLogicStart);
        mbModeStarted = true;
        gServerModeId = mode;
        gServerLevelId = 0;
        gpServer = mpServer.get();
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode,
                                           &onServerSwitchMode, 0, "ServerMode", "gameEvent_onSwitchMode");
        const std::string line = "server: game mode " + shown;
        mpServer->statusLine(line.c_str());
        traceLine("server match plays %s", name.c_str());
        // An arena mode's challenge, chosen as a host's local start chooses.
        selectDebugArenaChallenge();
        return true;
    }

    std::unique_ptr<Kiv::Gameplay::GameServer> mpServer;
    std::unique_ptr<ServerMatch> mpMatch;
    std::unique_ptr<PlayerTrace> mpPlayerTrace;
    bool mbWorldStarted = false;
    bool mbSessionStarted = false;
    bool mbModeStarted = false;
    bool mbFlexHexMade = false;
};

class ClientMode : public OnlineMode {
public:
    bool start(const OnlineOptions& options, std::string& why)
    {
        Kiv::Gameplay::NetworkSecrets secrets;
        if (!Kiv::Gameplay::loadNetworkSecrets(options.mConfigPath.c_str(), secrets, why)) {
            why = "the start-up settings are refused: " + why;
            return false;
        }
        std::string session = options.mSession;
        if (!options.mbHasSession && !options.mConfigPath.empty())
            session = Kiv::Base::IniSettings::getString(options.mConfigPath.c_str(), "Network", "session", "").c_str();

        if (!clientCoordinator()) {
            why = "the client's world did not start";
            return false;
        }

        // The client game's networking object and session record carry the
        // connection; the constants of --config key it.
        SolvaneClientNetworking* networking = SolvaneClientNetworking::get();
        OnlineSessionRecord* record = getOnlineSessionRecord();
        if (!networking || !record) {
            why = "the client game has no networking object";
            return false;
        }
        record->setNetworkSecrets(secrets);
        SolvaneClientNetworking::setProcessUuid(options.mPlayerUuid);
        // The hello gives the server the name as given (none without
        // --player-name); the status lines show it, or the default.
        SolvaneClientNetworking::setPlayerName(options.mPlayerName);
        mReport.attach(*networking, options.mPlayerName);

        // The root enters the in-game flow with the server's match: its
        // coordinator makes the session and connects.
        MatchInfo match;
        match.mHost = options.mHost;
        match.mPort = options.mPort;
        match.mGameSessionId = session;
        match.mHeroHash = LocalSessionStart::localHero();
        clientCoordinator()->onStartOnlineGame(match);
        return true;
    }

    ~ClientMode() override
    {
        // The connection's end still reaches the report.
        if (SolvaneClientNetworking::get())
            SolvaneClientNetworking::disconnect();
        mReport.detach();
    }

    // The client game runs the connection, the frame pumps it.
    void update(float) override
    {
        SolvaneClientNetworking* networking = SolvaneClientNetworking::get();
        if (!networking)
            return;
        mReport.update(*networking);
        mMatchTrace.update();
        if (networking->lostNotified() && !mbGaveUp) {
            // No connect got through: the run has failed.
            mbGaveUp = true;
            std::fprintf(stderr, "solvane: gave up connecting to %s:%u after %d failed connects\n",
                         networking->host().c_str(), unsigned(networking->port()),
                         int(networking->failureCount() + 1));
            std::fflush(stderr);
            requestHostExit(kExitRunFailed);
        }
    }
    void pump() override {}

private:
    ConnectionReport mReport;
    bool mbGaveUp = false;
    MatchChangesTrace mMatchTrace;
};

} // namespace

OnlineOptions OnlineOptions::fromArguments()
{
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    OnlineOptions options;
    auto text = [](const char* name) -> std::string {
        const char* value = Kiv::Base::gDeviceInfo.getArgumentValue(name);
        return value ? value : "";
    };
    if (const char* server = device.getArgumentValue("--server")) {
        options.mMode = Mode::kServer;
        options.mHost = "";
        options.mPort = uint16_t(std::strtoul(server, nullptr, 10));
    } else if (const char* target = device.getArgumentValue("--connect")) {
        if (splitHostPort(target, options.mHost, options.mPort))
            options.mMode = Mode::kClient;
    }
    options.mbHasSession = device.getArgumentValue("--session") != nullptr;
    options.mSession = text("--session");
    options.mPlayerName = text("--player-name");
    options.mPlayerUuid = text("--player-uuid");
    // "--config" when it names a file, else "Startup.ini" under appdata or
    // beside the executable.
    options.mConfigPath = startupIniPath();
    return options;
}

std::unique_ptr<OnlineMode> OnlineMode::create(const OnlineOptions& options, std::string& why)
{
    why.clear();
    if (options.mMode == OnlineOptions::Mode::kServer) {
        auto mode = std::make_unique<ServerMode>();
        if (mode->start(options, why))
            return mode;
        why = "the server did not start: " + why;
        KIV_LOG(Kiv::Base::kLogError, "Solvane: %s", why.c_str());
        return nullptr;
    }
    if (options.mMode == OnlineOptions::Mode::kClient) {
        auto mode = std::make_unique<ClientMode>();
        if (mode->start(options, why))
            return mode;
        why = "online play did not start: " + why;
        KIV_LOG(Kiv::Base::kLogError, "Solvane: %s", why.c_str());
        return nullptr;
    }
    auto mode = std::make_unique<HostMode>();
    if (mode->start(options))
        return mode;
    why = "local play did not start";
    KIV_LOG(Kiv::Base::kLogError, "Solvane: %s", why.c_str());
    return nullptr;
}

std::unique_ptr<OnlineMode> OnlineMode::createOrEndRun(const OnlineOptions& options)
{
    std::string why;
    std::unique_ptr<OnlineMode> mode = create(options, why);
    // Without its mode the process has nothing to do: local play, a server
    // or a client that cannot start ends the run as a failure.
    if (!mode) {
        std::fprintf(stderr, "solvane: %s\n", why.c_str());
        std::fflush(stderr);
        requestHostExit(kExitRunFailed);
    }
    return mode;
}

} // namespace Kiv::Solvane
