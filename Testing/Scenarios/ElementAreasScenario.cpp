// The area-effect carriers and element areas on a host with one remote
// peer, on the fake clock with the C generator seeded ("element-areas").
// Fixture "AOE" records give a strike, a ticking zone and an oil zone
// ticking every 0.5 s; the three walls it turns into, the element suites and
// the area buffs' descriptors are the game's packed records.
// Carriers: a jittered neutral locator appears within its first second
// and the carrier ends at 2.0 s; a friendly carrier on team 3 places a team-3 locator, a neutral one a
// team-0 locator, and the on-apply carrier queues its bearer's death
// ability when it ends; a pre-spawn carrier cancelled early places
// nothing. Areas: a strike with a 1.0 s telegraph hits the other team's
// actor inside it at 1.0 s and ends at 3.0 s; a zone ticks every 0.5 s
// from 1.0 s. Ignition: two strikes in one frame beside an oil zone give it
// one flame wall. A team-mode-2 strike spares only its bearer. A rain of
// fire fires its fireball at its bearer. An oil zone among the other team
// hurts it every 0.5 s until a team-mode-2 strike turns it into the Tazlo
// wall; a shadow-flame strike turns another into the shadow-flame wall.
// Every packet the peer gets is printed in hex; after each frame the
// presentation that ran and, when anything changed, the named actors'
// health and buffs and every effect actor (team, position, buffs) are
// listed. The replay feeds the frames into a client world: the same buffs
// and locators appear.
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/ActorSetup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/FloorMesh.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/DesignImage.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Areas = Kiv::Solvane::AreaEffectBuffs;

constexpr float kDelta = 0.1f;
constexpr const char* kStrikeAoe = "*AOE_Scenario_Strike*";
constexpr const char* kZoneAoe = "*AOE_Scenario_Zone*";
constexpr const char* kOilAoe = "*AOE_Scenario_Oil*";

void traceAreaFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        const char* name = enginePacketName(packet.bytes);
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), name ? name : "?",
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

// The buffs the scenario applies or the content places.
std::vector<std::string> areaBuffs()
{
    std::vector<std::string> names;
    for (const BuffDefinitionRecord& record : Areas::links())
        names.push_back(record.mpName);
    return names;
}

TestActor areaActor(const char* name)
{
    TestActor actor;
    actor.name = name;
    actor.abilities.push_back(TestAbility("DeathAbility"));
    return actor;
}

const char* const kNames[] = {"Carrier", "Friend", "Spot", "Zone", "Oil", "Near", "Mate", "Far"};

std::vector<TestActor> areaActors()
{
    std::vector<TestActor> actors;
    for (const char* name : kNames)
        actors.push_back(areaActor(name));
    return actors;
}

bool loadRecords()
{
    namespace L = Areas::AoeLayout;
    Kiv::Solvane::registerStartupTypes();
    DesignImage image;
    const uint32_t strike = image.record(L::kSize);
    image.symbol(strike, "AOE", kStrikeAoe);
    const uint32_t zone = image.record(L::kSize);
    image.f32(zone + L::kTickIntervalBase, 0.5f);
    image.symbol(zone, "AOE", kZoneAoe);
    // The oil zone ticks as its sibling zones do.
    const uint32_t oil = image.record(L::kSize);
    image.f32(oil + L::kDefaultFollowUp, 6.0f);
    image.f32(oil + L::kTickIntervalBase, 0.5f);
    image.symbol(oil, "AOE", kOilAoe);
    // The walls an oil zone turns into, the element suites and the effect
    // actor's record are the game's own, from its packed data.
    return image.load() && loadShippedDefinitions(0);
}

struct AreaScene {
    explicit AreaScene(bool host) : world(areaActors(), areaBuffs(), host, shippedBuffs(areaBuffs())) {}
    ~AreaScene()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        NavigationManager::destroy();
        unmountShippedData();
    }
    AreaScene(const AreaScene&) = delete;
    AreaScene& operator=(const AreaScene&) = delete;

    bool spawn(ScenarioTrace& trace)
    {
        ArchetypeRegistry* registry = getArchetypeRegistry();
        if (!world.ready() || !registry || !loadRecords())
            return false;
        auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        if (!session || !level)
            return false;
        session->setLevel(level);
        // The floor the locators stand on.
        NavigationManager* navigation = NavigationManager::create();
        NavMeshBuilder builder;
        builder.addFloor(-30.0f, -30.0f, 30.0f, 30.0f);
        if (!addFloorMesh(level, navigation, builder))
            return false;
        std::srand(11);
        const struct {
            uint8_t team;
            float x;
            float z;
        } places[] = {{3, 0.0f, 20.0f}, {3, 6.0f, 20.0f}, {3, 0.0f, 0.0f}, {3, 0.0f, -10.0f},
                      {0, 5.5f, 0.0f}, {2, 1.0f, 0.0f}, {3, 1.5f, 0.0f}, {2, 0.0f, -6.0f}};
        for (size_t i = 0; i < std::size(kNames); ++i) {
            CActor* actor = world.spawn(kNames[i], {places[i].x, 0.0f, places[i].z}, places[i].team);
            if (!actor)
                return false;
            Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
            if (CAttributeSet* set = equipFighter(actor)) {
                set->setBase(1, 100.0f);
                set->setBase(0, 100.0f);
            }
            changeWorldFlags(actor, (1ull << 5) | (1ull << 17), true);
            trace.setName(actor, kNames[i]);
            ids.push_back(getWorldId(actor));
        }
        return true;
    }

    CActor* actor(size_t index) const { return findActorByGuid(ids[index]); }

    // The presentation that ran, then the actors, when anything changed
    // since the last listing.
    void list(ScenarioTrace& trace)
    {
        for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
            trace.line("  -- shows %s %s", shown.mKind.c_str(), shown.mDetail.c_str());
        Kiv::Solvane::Testing::shown().clear();
        std::vector<std::string> lines;
        for (size_t i = 0; i < ids.size(); ++i)
            lines.push_back(describe(actor(i), kNames[i]));
        // The effect actors, by world id.
        ActorQuery query;
        query.setCircle({0.0f, 0.0f, 0.0f}, 1000.0f);
        query.setRequireStateFlag5(false);
        query.includeStateFlag11();
        query.setDefinitionId(hashFnv1a(Kiv::Solvane::AreaEffects::kEffectActorDefinition), false);
        CActor* found[32] = {};
        const uint32_t count = collectActorsMatching(query, found, 32, nullptr);
        std::vector<CActor*> locators(found, found + count);
        std::sort(locators.begin(), locators.end(),
                  [](CActor* a, CActor* b) { return getWorldId(a) < getWorldId(b); });
        for (CActor* locator : locators) {
            char name[64];
            std::snprintf(name, sizeof name, "locator %012llx team %u",
                          static_cast<unsigned long long>(getWorldId(locator)), unsigned(locator->mTeam));
            lines.push_back(describe(locator, name));
        }
        if (lines == mLast) {
            trace.line("  -- no change");
            return;
        }
        for (const std::string& line : lines)
            trace.line("%s", line.c_str());
        mLast = std::move(lines);
    }

    static std::string describe(CActor* actor, const char* name)
    {
        CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
        if (!set)
            return std::string("  -- ") + name + " is gone";
        std::string names;
        for (CBuff* buff : set->listBuffs()) {
            if (!buff->isActive())
                continue;
            char entry[160];
            std::snprintf(entry, sizeof entry, " %s x%u", buff->getName() ? buff->getName() : "?",
                          unsigned(buff->getStackCount()));
            names += entry;
        }
        const CAttributeSet* attributes = findChild<CAttributeSet>(actor);
        const Kiv::Math::Vector3 at = actor->getPosition();
        char line[640];
        std::snprintf(line, sizeof line, "  -- %s at (%.2f, %.2f) health %.2f bears%s", name, double(at.x),
                      double(at.z), double(attributes ? attributes->getValue(0) : -1.0f),
                      names.empty() ? " nothing" : names.c_str());
        return line;
    }

    LifeCycleWorld world;
    std::vector<uint64_t> ids;
    std::vector<std::string> mLast;
};

enum : size_t { kCarrier, kFriend, kSpot, kZone, kOil, kNear, kMate, kFar };

void frames(ScenarioTrace& trace, AreaScene& scene, int count)
{
    for (int i = 0; i < count; ++i) {
        scene.world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        scene.list(trace);
    }
}

// The seven area arguments: strike delay, damage, status value, radius x
// 10, lifetime x 10, the area record, the buff to place (carriers).
struct AreaArgs {
    float strikeDelay = 1.0f;
    float damage = 10.0f;
    int32_t radius = 30;
    int32_t lifetime = 30;
    const char* aoe = kStrikeAoe;
    const char* placed = nullptr;
};

// An area applied directly lasts its lifetime, as a carrier hands it on; a
// carrier gets the given duration.
void applyArea(ScenarioTrace& trace, AreaScene& scene, size_t target, const char* buff, const AreaArgs& args,
               float duration = 0.0f)
{
    if (duration == 0.0f)
        duration = static_cast<float>(args.lifetime) * 0.1f;
    CActor* actor = scene.actor(target);
    trace.line("  -- apply %s to %s (delay %.1f, damage %.1f, radius %d, lifetime %d, %s%s%s)", buff, kNames[target],
               double(args.strikeDelay), double(args.damage), args.radius, args.lifetime, args.aoe,
               args.placed ? ", placing " : "", args.placed ? args.placed : "");
    const int32_t aoe = static_cast<int32_t>(hashFnv1a(args.aoe));
    const int32_t placed = args.placed ? static_cast<int32_t>(hashFnv1a(args.placed)) : 0;
    ActionApplyBuff action(actor, actor, hashFnv1a(buff), 0, aoe, placed, 0, duration, 1, args.strikeDelay,
                           args.damage, 0.0f, args.radius, args.lifetime);
    action.mSourceActorGuid = getWorldId(actor);
    action.execute(false);
}

void cancelArea(ScenarioTrace& trace, AreaScene& scene, size_t target, const char* buff)
{
    trace.line("  -- cancel %s on %s", buff, kNames[target]);
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(scene.actor(target), true, scene.ids[target]);
}

} // namespace

void runElementAreas(ScenarioTrace& trace)
{
    AreaScene scene(true);
    if (!scene.spawn(trace)) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "element-areas");
    traceAreaFrames(trace, connection);
    scene.world.frame(kDelta);
    Kiv::Solvane::Testing::shown().clear();
    trace.line("host world");
    scene.list(trace);

    trace.line("carriers: a jittered neutral locator, a friendly and a neutral one at once");
    AreaArgs placing;
    placing.lifetime = 25;
    placing.placed = "Buff_AOE_Flame_Strike_Default";
    applyArea(trace, scene, kCarrier, "Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter", placing, -1.0f);
    applyArea(trace, scene, kFriend, "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply", placing, 1.0f);
    frames(trace, scene, 11);
    trace.line("  -- Friend queued its death ability: %s",
               CQueuedAbility::isQueuedOrRunning(scene.actor(kFriend), int32_t(hashFnv1a("DeathAbility"))) ? "yes"
                                                                                                         : "no");
    applyArea(trace, scene, kFriend, "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply", placing, 0.5f);
    frames(trace, scene, 10);
    trace.line("a pre-spawn carrier cancelled before its time");
    applyArea(trace, scene, kCarrier, "Buff_AreaEffect_PreSpawn", placing, 1.0f);
    frames(trace, scene, 5);
    cancelArea(trace, scene, kCarrier, "Buff_AreaEffect_PreSpawn");
    frames(trace, scene, 12);

    trace.line("a strike with a 1.0 s telegraph");
    applyArea(trace, scene, kSpot, "Buff_AOE_Flame_Strike_Default", AreaArgs());
    frames(trace, scene, 31);

    trace.line("a zone: 1.0 s telegraph, ticks every 0.5 s, 4.0 s");
    AreaArgs zone;
    zone.aoe = kZoneAoe;
    zone.lifetime = 40;
    zone.radius = 70;
    applyArea(trace, scene, kZone, "Buff_AOE_Flame_Zone_Default", zone);
    frames(trace, scene, 41);

    trace.line("an oil zone, then two strikes beside it in one frame");
    AreaArgs oil;
    oil.aoe = kOilAoe;
    oil.lifetime = 200;
    applyArea(trace, scene, kOil, "Buff_AOE_Oil_Zone_Default", oil);
    frames(trace, scene, 1);
    applyArea(trace, scene, kSpot, "Buff_AOE_Flame_Strike_Default", AreaArgs());
    applyArea(trace, scene, kMate, "Buff_AOE_Flame_Strike_Default", AreaArgs());
    frames(trace, scene, 31);

    trace.line("a strike that spares only its bearer");
    applyArea(trace, scene, kMate, "Buff_AOE_Flame_Strike_Tazlo", AreaArgs());
    frames(trace, scene, 31);

    trace.line("a rain of fire");
    applyArea(trace, scene, kZone, "Buff_AOE_Flame_Strike_RainOfFire", AreaArgs());
    frames(trace, scene, 16);
    trace.line("the flame wall and the rain burn out");
    frames(trace, scene, 25);

    trace.line("an oil zone among the other team ticks every 0.5 s, then a strike that spares only its bearer");
    applyArea(trace, scene, kNear, "Buff_AOE_Oil_Zone_Default", oil);
    frames(trace, scene, 20);
    applyArea(trace, scene, kMate, "Buff_AOE_Flame_Strike_Tazlo", AreaArgs());
    frames(trace, scene, 31);

    trace.line("a shadow-flame strike beside an oil zone");
    applyArea(trace, scene, kFar, "Buff_AOE_Oil_Zone_Default", oil);
    frames(trace, scene, 5);
    applyArea(trace, scene, kZone, "Buff_AOE_ShadowFlame_Strike_Default", AreaArgs());
    frames(trace, scene, 31);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayElementAreas(ScenarioTrace& trace, const std::string& recorded)
{
    AreaScene scene(false);
    becomeReplayClient();
    if (scene.spawn(trace)) {
        scene.world.frame(kDelta);
        Kiv::Solvane::Testing::shown().clear();
        trace.line("client world");
        RecordingConnection own;
        traceAreaFrames(trace, own);
        // The client's clock runs with the host's between the frames.
        own.feedWithHostClock(trace, recorded, kDelta, [&] { frames(trace, scene, 1); }, [&]() { scene.list(trace); });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
