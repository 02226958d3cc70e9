// The break room's shop on a host with one remote peer, in the second
// story chapter with the visitor's data loaded ("breakroom"): the
// shopkeeper, the visitor, the shop actor and the artifact station are
// spawned at the room's markers and tracked as "shopActor" (the shopkeeper
// without dialogue shows the shop; the visitor never does); the
// shop-entered event reaches every level logic once and every hero's buffs;
// a hero becoming ready greets this machine's hero with the zone
// announcement; the transition out closes every store and removes the
// four actors. Every packet the peer gets is traced in hex. The replay
// feeds the frames into a client world that simulates none of the host's
// actors: the same actors come and go, and nothing is sent back.
#include "Client/App/GamePackets.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/LevelLogic/BreakRoomShop.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Shop = Kiv::Solvane::BreakRoomShop;

constexpr float kDelta = 0.05f;

std::vector<std::string> shopBuffs()
{
    return {"Buff_HasDialog", "Buff_Rogue_Interactable_Npc", "Buff_Shop_Effect"};
}

Kiv::Math::Matrix4 at(float x, float z)
{
    Kiv::Math::Matrix4 transform{};
    transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
    transform.m[12] = x;
    transform.m[14] = z;
    return transform;
}

// The announcements this machine shows.
struct Announcements {
    explicit Announcements(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kOnAnnouncement, &onAnnouncement);
    }
    ~Announcements() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;
    static void onAnnouncement(void* self, uint32_t id, CActor*, CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t)
    {
        static_cast<Announcements*>(self)->mTrace.line(
            "  -- announcement %08x%s", id, id == hashFnv1a("ZoneEntry_BreakRoom") ? " (ZoneEntry_BreakRoom)" : "");
    }
    ScenarioTrace& mTrace;
};

struct BreakroomWorld {
    BreakroomWorld(ScenarioTrace& trace, bool host)
        : linked((Shop::linkDefinitions(), true)), world({bodilessActor("Hero")}, shopBuffs(), host), cast(trace)
    {
        if (!world.ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        Kiv::Solvane::DesignTypes::registerAll();
        DesignImage image;
        for (const Shop::SpawnRow& row : Shop::kSpawnRows) {
            Kiv::Solvane::Testing::ActorFixture actor;
            actor.name = row.mpSymbol;
            actor.hasAttributes = false;
            Kiv::Solvane::Testing::writeActor(image, actor);
        }
        if (!image.load())
            return;
        level = addSessionLevel();
        if (!level || !level->getLocatorSet())
            return;
        // The visitor is a dialogue partner: the level's dialogue table names
        // its data record.
        auto* dialogues = componentAs<Kiv::Solvane::CSolvaneInteractionManagerDelegate>(
            createComponent(level, Kiv::Solvane::CSolvaneInteractionManagerDelegate::sTypeIndex));
        Kiv::Base::HashPair* entry = dialogues ? dialogues->mTable.insert(hashFnv1a(Shop::kSpawnRows[1].mpSymbol)) : nullptr;
        if (!entry)
            return;
        const Kiv::Solvane::CSolvaneInteractionManagerDelegate::Entry visitor{Shop::kSpawnRows[1].mpSymbol};
        entry->index = dialogues->mTable.append(&visitor);
        float x = 0.0f;
        for (const Shop::SpawnRow& row : Shop::kSpawnRows)
            level->getLocatorSet()->setLocator(row.mLocator, at(x += 3.0f, 6.0f), 0, true);
        // The second story chapter.
        modeBytes.assign(Kiv::Solvane::GameModeLayout::kSize, 0);
        Kiv::Base::writeU32(modeBytes.data() + Kiv::Solvane::GameModeLayout::kModeKind, uint32_t(Shop::kVisitorModeKind));
        auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (!mode)
            return;
        mode->mMode = Kiv::Solvane::GameModeDefinition(modeBytes.data());
        const struct {
            const char* name;
            Kiv::Math::Vector3 at;
        } heroes[] = {{"Praxton", {0, 0, 0}}, {"Kettlejaw", {2, 0, 0}}};
        for (const auto& entry : heroes) {
            CActor* actor = world.spawn("Hero", entry.at, 1);
            if (!actor)
                return;
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17,
                             true);
            cast.track(actor, entry.name);
        }
        ready = true;
    }
    BreakroomWorld(const BreakroomWorld&) = delete;
    BreakroomWorld& operator=(const BreakroomWorld&) = delete;

    // The shop's actors, in the order they were tracked, joined to the cast.
    void trackShop(ScenarioTrace& trace)
    {
        CActorSet* set = findTrackedSet(hashFnv1a(Shop::kTrackedSet));
        const uint32_t count = set ? set->getCount() : 0;
        trace.line("  -- \"%s\" tracks %u actors", Shop::kTrackedSet, unsigned(count));
        const char* names[] = {"Gallwick", "Hurvald", "Shop", "ArtifactStation"};
        for (uint32_t i = 0; i < count && i < 4; ++i)
            cast.track(set->get(i), names[i]);
    }

    // On the client: the shop's actors the host created, by their data
    // symbols, joined to the cast once they exist.
    void trackCreated()
    {
        static Component* actors[64];
        const uint32_t count = enumerateComponents(actors, 64, CActor::sTypeIndex, false);
        const char* names[] = {"Gallwick", "Hurvald", "Shop", "ArtifactStation"};
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = componentAs<CActor>(actors[i]);
            for (size_t row = 0; actor && row < std::size(Shop::kSpawnRows); ++row)
                if (actor->mDefinitionId == hashFnv1a(Shop::kSpawnRows[row].mpSymbol) && !cast.find(names[row]))
                    cast.track(actor, names[row]);
        }
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    CLevel* level = nullptr;
    std::vector<uint8_t> modeBytes;
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    if (!target)
        return;
    trace.line("  -- apply %s", buff);
    LifeCycleWorld::apply(target, buff);
}

void runSteps(ScenarioTrace& trace, BreakroomWorld& room)
{
    trace.line("the break room opens in the second story chapter");
    auto* logic = componentAs<CLevelLogic>(createComponent(room.level, CLevelLogic::sTypeIndex));
    if (!logic)
        return;
    logic->start(nullptr, hashFnv1a("Break_Room_Shop"));
    ActionQueue::flush();
    room.trackShop(trace);
    room.frames(trace, 2);

    trace.line("Kettlejaw becomes ready: this machine's hero is greeted");
    Kiv::Base::gGameEventBus.publish(kEventOnHeroReady, room.cast.find("Kettlejaw"));
    room.frames(trace, 2);

    trace.line("the room's transition out: every store closes, the shop's actors go");
    LevelEventArgs arguments;
    CLevelLogic::fireOnAll(Shop::kTransitionOutEvent, &arguments);
    room.frames(trace, 2);
}

} // namespace

void runBreakroom(ScenarioTrace& trace)
{
    Announcements shown(trace);
    BreakroomWorld room(trace, true);
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    hostForPeer(trace, room, connection, "breakroom");
    for (const char* name : {"Praxton", "Kettlejaw"})
        apply(trace, room.cast.find(name), "Buff_Vonnel");
    room.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, room);
    trace.line("connection received %zu packets", connection.count());
    PeerInfoManager::removeAll();
    trace.line("end");
}

void replayBreakroom(ScenarioTrace& trace, const std::string& recorded)
{
    {
        Announcements shown(trace);
        BreakroomWorld room(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        replayIntoNetworkedRoom(trace, room, recorded, [&]() { room.trackCreated(); });
    }
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
