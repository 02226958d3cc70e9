// Drop-in bots on an online host. One human is spawned and set up as the
// local co-op session does it, then the match keeper is made as the game
// mode makes it (no minimum of bots, four player actors). Three bots join
// one by one 0.5 to 1.5 s apart, each created, put on team 1, named, given
// a loadout from the game mode's list, flagged as a bot, given the mode's
// start buffs, made hero-ready and announced. A second human joins; the
// next bot of the largest team about to spawn is removed and no bot is
// added while the match has four player actors or more; being the fifth
// player actor, it finds the player-info and loadout pools (four each) full
// and stays without a name or loadout. A leaving player's
// avatar is destroyed; a leave without an avatar destroys nothing. The
// wall and world clocks are fake and the draws seeded, so the trace is
// fixed. The client's replay, through the engine's and the game's packet
// tables, shows the bots with their teams, flags and loadouts. The name
// (173) and loadout (164) frames are compared with their layouts. Both
// processes load the game's data: the humans play Praxton and each bot the
// hero it draws from the game's hero list, each from its shipped "Actor"
// record, so each player actor is listed with its body radius, health and
// move speed.
#include "Client/App/GamePackets.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModule.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Helpers/MatchHost.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.1f;
constexpr double kStartSecond = 1700000000.0;
// The humans play Praxton.
constexpr uint32_t kHero = hashFnv1a("*Praxton*");
const char* const kStartBuffs[3] = {"DropIn_Shield", "DropIn_Haste", "DropIn_Glow"};
constexpr uint32_t kOnBotEnter = hashFnv1a("onBotEnter");
constexpr uint32_t kOnActorPreSpawn = hashFnv1a("gameEvent_onActorPreSpawn");

BuffDefinitionLink gShield(kStartBuffs[0], &buildRecordedBuff);
BuffDefinitionLink gHaste(kStartBuffs[1], &buildRecordedBuff);
BuffDefinitionLink gGlow(kStartBuffs[2], &buildRecordedBuff);

// The mode's two loadout entries: three gear definitions each.
constexpr uint32_t kGear[2][7] = {{0x11110001, 0x11110002, 0x11110003}, {0x22220001, 0x22220002, 0x22220003}};
// Stands for the gear definitions in the definition pool; the packets only
// ask whether a definition is known.
const uint32_t kGearDefinition = 0;

ScenarioTrace* gpTrace = nullptr;
int gSubscriber = 0;
// The actor created last and the name its player is given (none for bots).
CActor* gpLastCreated = nullptr;
std::string gNextName;

// An online session as the client's delegates answer it: no known host.
class OnlineHostDelegate : public RecordingSessionDelegate, public Kiv::Solvane::MatchHostDelegate {
public:
    OnlineHostDelegate() : RecordingSessionDelegate(nullptr) {}
    std::string hostPeerId() const override { return {}; }
    uint64_t loadHostGoneSince() const override { return 0; }
    void saveHostGoneSince(uint64_t) override {}
};

// A "GameMode" record with the three start-buff lists (one name each) and a
// loadout list of two entries. Start buffs are persistent: a player is set
// up dead (until revived), and other buffs skip dead bearers.
class DropInMode {
public:
    DropInMode()
    {
        using namespace Kiv::Solvane;
        mRecord.assign(GameModeLayout::kSize, 0);
        for (uint32_t list = 0; list < 3; ++list) {
            mEntries[list] = kStartBuffs[list];
            mLists[list][0] = &mEntries[list];
            put(GameModeLayout::kStartBuffLists + list * 8, mLists[list]);
        }
        std::memcpy(mLoadouts, kGear, sizeof kGear);
        mLoadoutList[0] = mLoadouts[0];
        mLoadoutList[1] = mLoadouts[1];
        put(GameModeLayout::kLoadouts, mLoadoutList);
    }
    const void* data() const { return mRecord.data(); }

private:
    void put(uint32_t offset, const void* pointer) { std::memcpy(mRecord.data() + offset, &pointer, sizeof pointer); }

    std::vector<uint8_t> mRecord;
    const char* mEntries[3] = {};
    const void* mLists[3][2] = {};
    uint32_t mLoadouts[2][7] = {};
    const void* mLoadoutList[3] = {};
};

struct DropInWorld {
    ActorScene scene;
    bool described = scene.loaded() && loadBuffDescriptors({{kStartBuffs[0], 0, 1, false, true, false},
                                                                 {kStartBuffs[1], 0, 1, false, true, false},
                                                                 {kStartBuffs[2], 0, 1, false, true, false}});
    bool gearKnown = registerGear();
    DropInMode modeRecord;
    CGameSession* session = nullptr;
    CLevel* level = nullptr;

    explicit DropInWorld(bool host) : scene({}, Kiv::Testing::SceneRole{nullptr, hostOrClient(host), true})
    {
        foldBuffDefinitions();
        BuffRecorder::reset();
    }
    static bool registerGear()
    {
        DefinitionPools* pools = getDefinitionPools();
        Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
        if (!pool)
            return false;
        for (const auto& entry : kGear)
            for (uint32_t slot = 0; slot < 3; ++slot)
                pool->registerSymbolHash(entry[slot], const_cast<uint32_t*>(&kGearDefinition), nullptr);
        return true;
    }
    ~DropInWorld()
    {
        Kiv::Solvane::clearRegistries();
        BuffRecorder::reset();
    }
    DropInWorld(const DropInWorld&) = delete;
    DropInWorld& operator=(const DropInWorld&) = delete;

    bool build(ScenarioTrace& trace)
    {
        session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (!described || !gearKnown || !session || !mode) {
            trace.line("world not built");
            return false;
        }
        session->mpDelegate = new OnlineHostDelegate();
        mode->mMode = Kiv::Solvane::GameModeDefinition(modeRecord.data());
        Kiv::Solvane::LevelDescription description;
        description.mLevelId = 0x77;
        description.mLevelKey = hashFnv1a("DropInArena");
        description.mTeams = {1, 2};
        level = Kiv::Solvane::LevelLoader::load(description, session);
        if (!level) {
            trace.line("level not built");
            return false;
        }
        return true;
    }
};

const char* nameOf(const void* actor) { return actor && gpTrace ? gpTrace->nameOf(actor).c_str() : "-"; }

void onActorCreated(void*, CActor* actor)
{
    gpLastCreated = actor;
    gpTrace->line("  created %s", nameOf(actor));
}

// A frame as its layout writes it for the actor created last: u16 id, u64
// world id, then for the name packet (173, 74 bytes) the name in UTF-8 in
// 64 bytes, for the loadout packet (164, 121 bytes) three 32-byte item ids,
// three u32 definition keys at 106 and three u8 levels at 118 (the item ids
// stay empty here). A human's loadout is empty; a bot's is one of the
// mode's entries at level 1.
std::vector<uint8_t> layoutFrame(uint16_t id, uint32_t size, const std::string& name, const uint32_t* gear = nullptr)
{
    std::vector<uint8_t> frame(size, 0);
    Kiv::Base::writeU16(frame.data(), id);
    Kiv::Base::writeU64(frame.data() + 2, gpLastCreated ? getWorldId(gpLastCreated) : 0);
    std::memcpy(frame.data() + 10, name.data(), std::min<size_t>(name.size(), 63));
    for (uint32_t slot = 0; gear && slot < 3; ++slot) {
        Kiv::Base::writeU32(frame.data() + 106 + 4 * slot, gear[slot]);
        frame[118 + slot] = 1;
    }
    return frame;
}

// Compares a name or loadout frame with its layout.
void checkLayout(ScenarioTrace& trace, const SentPacket& packet)
{
    const uint16_t id = packet.bytes.size() >= 2 ? Kiv::Base::readU16(packet.bytes.data()) : 0;
    std::vector<uint8_t> expected;
    if (id == 173) {
        expected = layoutFrame(173, 74, gNextName);
    } else if (id == 164) {
        // Only a bot's player is set up without a name.
        const bool bot = gNextName.empty();
        expected = layoutFrame(164, 121, {});
        // A bot got one of the two entries: the one the frame names.
        for (const auto& entry : kGear)
            if (!bot || packet.bytes == layoutFrame(164, 121, {}, entry))
                expected = layoutFrame(164, 121, {}, bot ? entry : nullptr);
    } else {
        return;
    }
    if (packet.bytes == expected)
        trace.line("     %u of %s: as its layout", unsigned(id), nameOf(gpLastCreated));
    else
        trace.line("     MISMATCH: %u, layout %s", unsigned(id), Kiv::Testing::hexPacked(expected).c_str());
}
void onBotEnter(void*, CActor* actor)
{
    gpTrace->line("  onBotEnter (%08x) %s at %.2f s", kOnBotEnter, nameOf(actor), double(getWorldTime()));
}

void subscribeEvents()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnActorCreated, &onActorCreated);
    bus.subscribe(&gSubscriber, kOnBotEnter, &onBotEnter);
}

// Every player actor: name, team, flags of interest, archetype.
void listPlayers(ScenarioTrace& trace)
{
    std::vector<Component*> actors(64);
    actors.resize(enumerateComponents(actors.data(), 64, CActor::sTypeIndex, false));
    for (Component* component : actors) {
        auto* actor = static_cast<CActor*>(component);
        const uint64_t flags = getWorldFlags(actor);
        if (!(flags & 0xc0000))
            continue;
        // The name its player info holds (bots have none), then its gear.
        std::string gear;
        if (const auto* info = findChild<Kiv::Solvane::CPlayerInfo>(actor)) {
            char name[68] = {};
            info->mFullName.toUtf8(name, 64);
            gear = std::string(", name \"") + name + "\"";
        }
        if (const auto* loadout = findChild<Kiv::Solvane::CLoadout>(actor)) {
            char ids[40];
            const auto& slots = loadout->mLoadout.mSlots;
            std::snprintf(ids, sizeof ids, ", loadout %08x %08x %08x", slots[0].mItem.mDefinitionSymbol,
                          slots[1].mItem.mDefinitionSymbol, slots[2].mItem.mDefinitionSymbol);
            gear += ids;
        }
        trace.line("  %s %012llx: team %d, %s, flags %05llx, archetype %08x%s", nameOf(actor),
                   static_cast<unsigned long long>(getWorldId(actor)), actor->getTeam(),
                   flags & 0x80000 ? "bot" : "human", static_cast<unsigned long long>(flags & 0xc0800),
                   actor->mArchetypeId, gear.c_str());
        // What its definition gave it: the body radius, health and move speed.
        if (const auto* attributes = findChild<CAttributeSet>(actor))
            trace.line("    definition %08x: radius %.2f, health %.0f, move speed %.2f", actor->mDefinitionId,
                       double(actor->mRadius), double(attributes->getValue(Kiv::Solvane::kAttributeHealth)),
                       double(attributes->getValue(Kiv::Solvane::kAttributeMoveSpeed)));
        else
            trace.line("    definition %08x: radius %.2f, no attributes", actor->mDefinitionId, double(actor->mRadius));
    }
    const Kiv::Solvane::TeamCensus census = Kiv::Solvane::TeamCensus::build();
    trace.line("  census: %d humans, %d bots", census.mHumans, census.mBots);
}

CActor* joinHuman(ScenarioTrace& trace, const char* name, uint8_t team)
{
    using namespace Kiv::Solvane;
    trace.line("%s joins on team %u", name, unsigned(team));
    CActor* actor = PlayerSpawn::spawnPlayerActor(kHero, team);
    if (!actor) {
        trace.line("  no actor");
        return nullptr;
    }
    gpTrace->setName(actor, name);
    LoadoutRecord loadout;
    gNextName = name;
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name), loadout, PlayerSpawn::kLocalPlayerFlags);
    gNextName.clear();
    PlayerSpawn::sendHeroReady(actor);
    return actor;
}

// The deferred-destroy sweep the world runs around its phases: destroyed
// actors give their pool slots back.
void sweepDestroyed()
{
    const ComponentTypeTable types = getComponentTypes();
    for (uint32_t type = 0; type < types.mCount; ++type)
        processPendingDestroys(&types.mpTypes[type]);
}

void runFrames(Kiv::Solvane::CDidoStrategy* keeper, ScopedWallClock& clock, int& frame, int count)
{
    for (int i = 0; i < count; ++i, ++frame) {
        const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
        beginWorldFrame(milliseconds, milliseconds, uint64_t(frame), kDelta, kDelta);
        clock.set(kStartSecond + double(frame) * double(kDelta));
        Kiv::Solvane::CDidoStrategy::update(keeper);
        ActionQueue::flush();
        sweepDestroyed();
    }
}

} // namespace

void runDropIn(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    LogCapture quiet;
    gpTrace = &trace;
    gpLastCreated = nullptr;
    std::srand(7);
    setServer(true);
    setClient(true);
    {
        DropInWorld world(true);
        subscribeEvents();
        RecordingConnection link;
        link.recordFramesOf(trace, "dropin");
        trace.line("online host world: the level, teams 1 and 2, a game mode with three start buffs and two loadouts");
        if (world.build(trace)) {
            link.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> client: %s %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
                checkLayout(trace, packet);
            });
            CActor* first = joinHuman(trace, "alice", 1);
            trace.line("the keeper: no minimum of bots, four player actors");
            auto* keeper = componentAs<Kiv::Solvane::CDidoStrategy>(
                createComponent(world.session, Kiv::Solvane::CDidoStrategy::sTypeIndex));
            if (first && keeper) {
                keeper->installBotStrategy();
                keeper->mMinBots = 0;
                keeper->mExtraPlayers = 4;
                keeper->mPlayerTeam = 1;
                int frame = 1;
                runFrames(keeper, clock, frame, 40);
                listPlayers(trace);

                CActor* second = joinHuman(trace, "bob", 2);
                listPlayers(trace);
                trace.line("a bot of team 1 is about to respawn");
                std::vector<Component*> actors(64);
                actors.resize(enumerateComponents(actors.data(), 64, CActor::sTypeIndex, false));
                for (Component* component : actors) {
                    if (getWorldFlags(component) & 0x80000) {
                        Kiv::Base::gGameEventBus.publish(kOnActorPreSpawn, static_cast<CActor*>(component), uint8_t(0));
                        break;
                    }
                }
                ActionQueue::flush();
                runFrames(keeper, clock, frame, 30);
                listPlayers(trace);

                trace.line("a leave without an avatar");
                ActionPlayerLeave("nobody", 0, 0).execute(false);
                if (second) {
                    trace.line("bob leaves");
                    ActionPlayerLeave("bob-peer", getWorldId(second), 0).execute(false);
                }
                ActionQueue::flush();
                runFrames(keeper, clock, frame, 20);
                listPlayers(trace);
            }
            trace.line("the client's connection received %zu packets", link.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    gpLastCreated = nullptr;
    setServer(false);
    setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

void replayDropIn(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    LogCapture quiet;
    gpTrace = &trace;
    setServer(false);
    setClient(true);
    {
        DropInWorld world(false);
        subscribeEvents();
        setNetworkedSession(true);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            own.feed(trace, frames, [] {
                ActionQueue::flush();
                sweepDestroyed();
            });
            listPlayers(trace);
            trace.line("own connection received %zu packets", own.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    gpLastCreated = nullptr;
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
