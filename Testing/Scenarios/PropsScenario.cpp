// The breakable props on a host with one remote peer, on the fake clock
// ("props"): the scrap draw at its single-precision edge and the scrap
// amounts of a fixture range; a tier 3 prop broken three times leaves a tier
// 2, a tier 1, then nothing, each old actor gone 1.0 s after its death
// starts; a gas barrel without scrap explodes, hides and goes; a crate with
// scrap shows the scrap effect and pays each recipient its own amount;
// environment props take a 0-damage hit (the hitter gets the narrative
// buff), break under an other-team hero's touch at 1.5, not under a
// non-hero's at 1.5 nor under their own team's, and a hero standing by
// queues the death once. Every packet the peer gets is traced in hex; after
// each frame the props' buffs and the presentation that ran are listed. The
// replay feeds the frames into a client world: the same props break and
// nothing is sent back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/Destructibles.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace D = Kiv::Solvane::Destructibles;

constexpr float kDelta = 0.05f;

TestActor prop(const char* name, const char* death)
{
    TestActor actor;
    actor.name = name;
    actor.radius = 0.0f;
    TestAbility ability(death, "DeathAbility");
    ability.maxCharges = 1.0f;
    actor.abilities.push_back(ability);
    return actor;
}

TestActor walker(const char* name)
{
    TestActor actor;
    actor.name = name;
    actor.radius = 0.0f;
    return actor;
}

std::vector<TestActor> propActors()
{
    return {prop("Tier3", "GenericDestructibleActor_Breakable_Tier3_Death"),
            prop("Barrel", "DestructibleActor_Collision_GasBarrel_Death"),
            prop("Crate", "DestructibleActor_Collision_WoodenCrate_Death"),
            prop("Vase", "GenericDestructibleActor_Breakable_Tier1_Death"),
            walker("Hero"),
            walker("Imp"),
            walker("Ally")};
}

std::vector<std::string> propBuffs()
{
    return {"Buff_EnvironmentDestructible", "Buff_EnvironmentDestructible_Destroyed", "Buff_BreakDestructible",
            "Buff_ScrapGrantOnDestruction", "Buff_Currency_Gained_FromDestructible",
            "Buff_GenericDestructibleActor_Effect_Tier3", "Buff_ScrapGrant"};
}

// The tiers below are spawned by their predecessors' deaths: each is
// tracked as it comes.
struct TierSpawns {
    TrackedCast* mpCast = nullptr;
    int mSpawned = 0;

    static void onSpawned(void* self, uint32_t archetype, Component* object)
    {
        auto* spawns = static_cast<TierSpawns*>(self);
        if (archetype != kTierArchetype)
            return;
        ++spawns->mSpawned;
        spawns->mpCast->track(componentAs<CActor>(object), "Spawned" + std::to_string(spawns->mSpawned));
    }
};

void frames(ScenarioTrace& trace, LifeCycleWorld& world, TrackedCast& cast, int count)
{
    for (int i = 0; i < count; ++i) {
        world.frame(kDelta);
        ActionQueue::flush();
        trace.line("frame at %.2f s", double(getWorldTime()));
        cast.listChanges();
    }
}

void live(CActor* actor)
{
    changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
}

void apply(ScenarioTrace& trace, CActor* target, const char* buff, float duration = -1.0f)
{
    trace.line("  -- apply %s", buff);
    LifeCycleWorld::apply(target, buff, duration);
}

// The world and the cast, the same on both sides (the ids match).
struct PropWorld {
    explicit PropWorld(ScenarioTrace& trace, bool host) : world(propActors(), propBuffs(), host), cast(trace)
    {
        spawns.mpCast = &cast;
        if (!world.ready())
            return;
        // The spawned tiers are created in the session's level.
        if (!addSessionLevel() || !loadTierActors())
            return;
        Kiv::Base::gGameEventBus.subscribe(&spawns, ArchetypeSpawnedEvent, &TierSpawns::onSpawned);
        scrap = addScrapRecord(2.9f, 5.9f);
        // The scrap each actor holds once a payout made its player record.
        cast.setExtra([](CActor* actor) -> std::string {
            const auto* info = findChild<Kiv::Solvane::CPlayerInfo>(actor);
            return info ? "scrap " + std::to_string(int(info->mRunStats.getValue(0, 0))) : std::string();
        });
        const struct {
            const char* definition;
            const char* name;
            Kiv::Math::Vector3 at;
            uint8_t team;
        } layout[] = {{"Tier3", "Tier3", {0, 0, 0}, 3},      {"Barrel", "Barrel", {20, 0, 0}, 3},
                      {"Crate", "Crate", {40, 0, 0}, 3},     {"Vase", "HitVase", {60, 0, 0}, 3},
                      {"Vase", "TouchVase", {80, 0, 0}, 3}, {"Vase", "SpareVase", {100, 0, 0}, 3},
                      {"Hero", "Hero", {81.5f, 0, 0}, 1},   {"Imp", "Imp", {101.5f, 0, 0}, 1},
                      {"Ally", "Ally", {100, 0, 0.5f}, 3}};
        for (const auto& entry : layout) {
            CActor* actor = world.spawn(entry.definition, entry.at, entry.team);
            if (!actor)
                return;
            equipFighter(actor);
            live(actor);
            cast.track(actor, entry.name);
        }
        ready = true;
    }
    ~PropWorld()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&spawns);
    }
    PropWorld(const PropWorld&) = delete;
    PropWorld& operator=(const PropWorld&) = delete;

    LifeCycleWorld world;
    TrackedCast cast;
    TierSpawns spawns;
    bool scrap = false;
    bool ready = false;
};

void traceDraws(ScenarioTrace& trace)
{
    // The largest draw whose single-precision product is still 0.1f.
    int32_t edge = 214748364;
    while (static_cast<float>(edge + 1) * 0x1p-31f <= 0.1f)
        ++edge;
    while (static_cast<float>(edge) * 0x1p-31f > 0.1f)
        --edge;
    int32_t above = edge + 1;
    while (static_cast<float>(above) == static_cast<float>(edge))
        ++above;
    trace.line("scrap draw %d (product %.9g): granted %d", int(edge), double(static_cast<float>(edge) * 0x1p-31f),
               int(D::scrapGrantPasses(edge)));
    trace.line("scrap draw %d (product %.9g): granted %d", int(above),
               double(static_cast<float>(above) * 0x1p-31f), int(D::scrapGrantPasses(above)));
    std::string amounts;
    for (int32_t draw = 0; draw < 12; ++draw)
        amounts += " " + std::to_string(D::scrapAmountFor(2.9f, 5.9f, draw));
    trace.line("scrap amounts of 2.9 to 5.9 for draws 0 to 11:%s", amounts.c_str());
    trace.line("scrap amounts of 4.0 to 4.0: %d %d %d", int(D::scrapAmountFor(4.0f, 4.0f, 0)),
               int(D::scrapAmountFor(4.0f, 4.0f, 7)), int(D::scrapAmountFor(4.0f, 4.0f, 2147483647)));
    EvalContext context;
    std::string drawn;
    for (int i = 0; i < 8; ++i)
        drawn += " " + std::to_string(D::destructibleScrapAmount(context));
    trace.line("the fixture record's amounts, seeded:%s", drawn.c_str());
}

void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, float amount)
{
    Kiv::Solvane::DealDamageParams record;
    record.initClearingBothChoices().setAmount(makeFloatValue(amount));
    auto run = std::make_unique<LevelLogicRunContext>();
    const Kiv::Solvane::DamageBlocks::DamageSource source{attacker, nullptr, 0, 1.0f, false};
    const auto result = Kiv::Solvane::DamageBlocks::dealDamage(record, *run, source, victim, {0, -1, 0});
    CAttributeSet* set = findChild<CAttributeSet>(victim);
    trace.line("  -- hit for %g: computed %d, health %.1f", double(amount), int(result.mbComputed),
               double(set ? set->getValue(Kiv::Solvane::kAttributeHealth) : -1.0f));
}

void setHealth(CActor* actor, float value)
{
    if (CAttributeSet* set = actor ? findChild<CAttributeSet>(actor) : nullptr) {
        set->setBase(Kiv::Solvane::kAttributeHealthMax, value);
        set->setBase(Kiv::Solvane::kAttributeHealth, value);
    }
}

void runSteps(ScenarioTrace& trace, PropWorld& props)
{
    TrackedCast& cast = props.cast;
    LifeCycleWorld& world = props.world;

    trace.line("a tier 3 prop broken three times");
    apply(trace, cast.find("Tier3"), "Buff_GenericDestructibleActor_Effect_Tier3");
    apply(trace, cast.find("Tier3"), "Buff_BreakDestructible");
    frames(trace, world, cast, 22);
    trace.line("  -- the tier below: %s", cast.find("Spawned1") ? "there" : "none");
    apply(trace, cast.find("Spawned1"), "Buff_BreakDestructible");
    frames(trace, world, cast, 22);
    trace.line("  -- the tier below: %s", cast.find("Spawned2") ? "there" : "none");
    apply(trace, cast.find("Spawned2"), "Buff_BreakDestructible");
    frames(trace, world, cast, 22);
    trace.line("  -- actors spawned by the chain: %d", props.spawns.mSpawned);

    trace.line("a gas barrel without scrap breaks");
    apply(trace, cast.find("Barrel"), "Buff_BreakDestructible");
    frames(trace, world, cast, 32);

    trace.line("a crate with scrap breaks; each live actor is paid its own draw");
    apply(trace, cast.find("Crate"), "Buff_ScrapGrantOnDestruction");
    apply(trace, cast.find("Crate"), "Buff_BreakDestructible");
    frames(trace, world, cast, 32);

    trace.line("environment props");
    for (const char* name : {"HitVase", "TouchVase", "SpareVase"}) {
        setHealth(cast.find(name), 100.0f);
        apply(trace, cast.find(name), "Buff_EnvironmentDestructible");
    }
    frames(trace, world, cast, 2);
    trace.line("the imp hits a vase");
    hit(trace, cast.find("Imp"), cast.find("HitVase"), 40.0f);
    frames(trace, world, cast, 4);
    frames(trace, world, cast, 20);

    trace.line("the imp stands 1.5 from a vase, the ally 0.5 from it: neither breaks it");
    frames(trace, world, cast, 8);
    trace.line("the hero, 1.5 from another vase, becomes a hero and stays");
    apply(trace, cast.find("Hero"), "Buff_Vonnel");
    frames(trace, world, cast, 24);
}

} // namespace

void runProps(ScenarioTrace& trace)
{
    std::srand(11);
    PropWorld props(trace, true);
    if (!props.ready || !props.scrap) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "props");
    traceReceivedPackets(trace, connection);
    props.world.frame(kDelta);
    Kiv::Solvane::Testing::shown().clear();
    trace.line("host world");
    props.cast.listChanges();
    traceDraws(trace);
    runSteps(trace, props);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayProps(ScenarioTrace& trace, const std::string& recorded)
{
    {
        PropWorld props(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        if (props.ready) {
            props.world.frame(kDelta);
            Kiv::Solvane::Testing::shown().clear();
            trace.line("client world");
            props.cast.listChanges();
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            // The client's clock runs with the host's between the frames.
            own.feedWithHostClock(trace, recorded, kDelta, [&] { frames(trace, props.world, props.cast, 1); },
                                  [&]() { props.cast.listChanges(); });
            ActionQueue::flush();
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
