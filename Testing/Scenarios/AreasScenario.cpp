// A boss's cone warning and the strike that follows, on a host with one
// remote peer, on the fake clock with the C generator seeded. The warning
// list and the strike list are built in a scratch arena from one warning
// record (the cone placed at a position ahead of the boss) and run element
// by element on the boss's ability: the effect actor is created and
// spawned, the indicator buff applied with its variables, the bearer's
// destruction buff tracked; the strike selects around the record's position
// and deals damage to the other team's actors inside the cone only. When
// the ability ends, the tracked buff ends and the effect actor goes; an
// interrupted warning removes its indicator and its actor the same way. A
// shot that ends in the air leaves its area on the floor's mesh beneath it;
// one that ends off the mesh leaves none.
// Every frame the peer gets is printed in hex (on a host the damage reaches
// the peer as the health it leaves). The replay is the peer's client: the
// effect actor appears with the same buff variables and goes.
//
// The indicator and destruction buffs are the game's own, described as its
// packed data describes them; the pool a shot leaves is the scenario's own
// area (a fixture record and a buff that does nothing), which the game's
// data does not hold.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ActorSetup.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/DesignImage.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/FloorMesh.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/CombatSetup.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <new>
#include <utility>
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Solvane::WarningIndicatorDef;

ScenarioTrace* gpTrace = nullptr;

unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

void registerAreaComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

TestActor named(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

constexpr const char* kIndicator = "Buff_AbilityWarningIndicator_Cone120";
constexpr const char* kDestroyBearer = "Buff_DestroyBearerOnEnd";
// The area a shot leaves where it ends, and its buff.
constexpr const char* kPoolAoe = "*AOE_Scenario_Pool*";
constexpr const char* kPoolBuff = "Buff_AOE_Scenario_Pool";

void buildPoolStandIn(CBuff*) {}

// Links the scenario's pool buff.
void linkStandIns(ScenarioTrace& trace)
{
    static BuffDefinitionRecord pool{kPoolBuff, &buildPoolStandIn, nullptr};
    static bool linked = false;
    foldBuffDefinitions();
    if (!linked) {
        if (!hasBuffDefinition(hashFnv1a(pool.mpName))) {
            linkBuffDefinition(&pool);
            trace.line("stand-in %s", pool.mpName);
        }
        linked = true;
    }
    foldBuffDefinitions();
}

// The boss's ability: the cone warning, a wait of the warning's length,
// then the strike at the record's position.
WarningIndicatorDef coneRecord();

void buildConeSlam(CAbility* ability)
{
    WarningIndicatorDef def = coneRecord();
    TimelineElementList warning = Kiv::Solvane::WarningIndicators::spawnCone(def);
    WarningIndicatorDef strikeCopy = def;
    TimelineElementList strike = Kiv::Solvane::TargetQuery::fromDefinition(strikeCopy, false);
    auto appendAll = [&](TimelineElementList& list) {
        for (TimelineElement* element = list.mpFirst; element;) {
            TimelineElement* next = element->mpNext;
            ability->mTimeline.append(element);
            element = next;
        }
        list = TimelineElementList();
    };
    appendAll(warning);
    ValueSource wait;
    wait.setValue(makeFloatValue(1.5f));
    ability->mTimeline.append(createTimelineElement(hashFnv1a("AB_Time"), &wait));
    appendAll(strike);
}

void linkAbility()
{
    static AbilityDefinitionRecord coneSlam{"Ability_ConeSlam", &buildConeSlam, nullptr};
    static bool linked = false;
    if (!linked) {
        linkAbilityDefinition(&coneSlam);
        linked = true;
    }
    foldAbilityDefinitions();
}

const char* buffName(uint32_t hash)
{
    for (const char* name : {kIndicator, kDestroyBearer, kPoolBuff})
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

// Prints what the queue applies: the effect actor's life and the buffs.
class AreaActions : public ActionDispatchObserver {
public:
    explicit AreaActions(ScenarioTrace& trace) : mTrace(trace) { ActionQueue::setDispatchObserver(this); }
    ~AreaActions() override { ActionQueue::setDispatchObserver(nullptr); }
    AreaActions(const AreaActions&) = delete;
    AreaActions& operator=(const AreaActions&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        if (auto* apply = dynamic_cast<const ActionApplyBuff*>(&action)) {
            ActorReference target = apply->mTarget;
            CActor* actor = target.resolve();
            mTrace.line("  applied %s on %012llx duration %.2f floats %.2f %.2f %.2f ints %d %d ids %08x %08x",
                        buffName(apply->mBuffHash), hex(actor ? getWorldId(actor) : 0), double(apply->mDuration),
                        double(apply->mFloatParam1), double(apply->mFloatParam2), double(apply->mFloatParam3),
                        apply->mIntParam1, apply->mIntParam2, unsigned(apply->mIntParam3),
                        unsigned(apply->mIntParam4));
        } else if (auto* destroy = dynamic_cast<const ActionActorDestroy*>(&action)) {
            mTrace.line("  destroyed %012llx", hex(destroy->mGuid));
        } else if (auto* spawned = dynamic_cast<const ActionActorSpawn*>(&action)) {
            ActorReference target = spawned->mActor;
            CActor* actor = target.resolve();
            mTrace.line("  spawned %012llx at (%.2f, %.2f, %.2f)", hex(actor ? getWorldId(actor) : 0),
                        double(spawned->mPosition.x), double(spawned->mPosition.y), double(spawned->mPosition.z));
        }
    }

private:
    ScenarioTrace& mTrace;
};

// The world both processes build, so the actors get the same world ids.
struct AreasWorld {
    ActorScene scene{{bossDefinition(), named("Guest"), named("Bystander"), named("Ally")},
                     Kiv::Testing::SceneRole{&registerAreaComponents}};
    CActor* boss = nullptr;
    CActor* guest = nullptr;
    CActor* bystander = nullptr;
    CActor* ally = nullptr;
    CAbility* ability = nullptr;

    static TestActor bossDefinition()
    {
        TestActor actor = named("Boss");
        TestAbility coneSlam("Ability_ConeSlam", "Special");
        coneSlam.maxCharges = 2.0f;
        actor.abilities = {coneSlam};
        return actor;
    }

    AreasWorld() = default;
    ~AreasWorld()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        ActorHelpers::clearLocalPlayers();
        ScenarioWatch::setCheckpoint(nullptr);
        NavigationManager::destroy();
        clearAbilityDefinitions();
        clearBuffDefinitions();
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
    }
    AreasWorld(const AreasWorld&) = delete;
    AreasWorld& operator=(const AreasWorld&) = delete;

    CActor* fighter(ScenarioTrace& trace, const char* name, const Vector3& at, uint8_t team)
    {
        CActor* actor = scene.spawnStandard(name, at, {1.0f, 0.0f, 0.0f});
        if (!actor)
            return nullptr;
        actor->mTeam = team;
        trace.setName(actor, name);
        equipFighter(actor);
        createComponent(actor, CBuffSet::sTypeIndex);
        Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
        if (auto* set = findChild<CAttributeSet>(actor)) {
            set->setBase(kAttrMaxHealth, 100.0f);
            set->setBase(kAttrHealth, 100.0f);
        }
        changeWorldFlags(actor, (1ull << 5) | (1ull << 17), true);
        trace.line("%s %012llx team %u at (%.1f, %.1f)", name, hex(getWorldId(actor)), unsigned(team), double(at.x),
                   double(at.z));
        return actor;
    }

    // The scene's role decides the blocks (the authority's only on the
    // host).
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded())
            return false;
        auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ArchetypeRegistry* registry = getArchetypeRegistry();
        if (!session || !level || !registry)
            return false;
        session->setLevel(level);
        // The effect actor's record is the game's own.
        if (!loadShippedDocumentsIntoWorld({"build://Definitions/Actors/Props.def"}))
            return false;
        linkStandIns(trace);
        linkAbility();
        std::vector<TestBuff> buffs = shippedBuffs({kIndicator, kDestroyBearer});
        buffs.push_back({kPoolBuff, 0, 1, true, false, false});
        if (buffs.size() != 3 || !loadBuffDescriptors(buffs))
            return false;
        // The area record: its buff, default damage 20 and radius 2.5 (the
        // game's design types are known first).
        Kiv::Solvane::registerStartupTypes();
        Kiv::Testing::DesignImage image;
        const uint32_t record = image.record(96);
        image.text(record + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kElementBuff, kPoolBuff);
        image.f32(record + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kDefaultDamage, 20.0f);
        image.f32(record + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kDefaultFollowUp, 2.5f);
        image.symbol(record, "AOE", kPoolAoe);
        if (!image.load())
            return false;
        // The floor the areas land on.
        NavigationManager* navigation = NavigationManager::create();
        NavMeshBuilder builder;
        builder.addFloor(-20.0f, -20.0f, 20.0f, 20.0f);
        if (!addFloorMesh(level, navigation, builder))
            return false;
        boss = fighter(trace, "Boss", {0.0f, 0.0f, 0.0f}, 2);
        guest = fighter(trace, "Guest", {8.0f, 0.0f, 0.5f}, 1);
        bystander = fighter(trace, "Bystander", {2.0f, 0.0f, 0.0f}, 1);
        ally = fighter(trace, "Ally", {9.0f, 0.0f, 0.0f}, 2);
        auto* set = boss ? findChild<CAbilitySet>(boss) : nullptr;
        ability = set ? set->findChildAbility(hashFnv1a("Ability_ConeSlam")) : nullptr;
        if (ability)
            trace.line("Ability_ConeSlam: %u timeline elements", ability->mTimeline.count());
        return boss && guest && bystander && ally && ability;
    }

    float health(CActor* actor) const
    {
        auto* set = findChild<CAttributeSet>(actor);
        return set ? set->getValue(0) : -1.0f;
    }
};

// The boss's warning: a 120-degree cone of radius 4 at (6, 0, 0), looking
// along the boss's facing, shown for 1.5 s, then 30 damage.
WarningIndicatorDef coneRecord()
{
    WarningIndicatorDef def;
    def.mConeRadius = makeFloatValue(4.0f);
    def.mConeAngleIndex = 2;
    def.mDamage = makeFloatValue(30.0f);
    def.mColourKind = 3;
    def.mDuration = makeFloatValue(1.5f);
    def.mRotation = makeFloatValue(0.0f);
    def.mForwardOffset = makeFloatValue(0.0f);
    def.mbConeAtPosition = 1;
    def.mPosition.setConstant({6.0f, 0.0f, 0.0f});
    return def;
}

// Prints the frames the connection got since the last look.
class Frames {
public:
    Frames(ScenarioTrace& trace, RecordingConnection& link) : mTrace(trace), mLink(link) {}
    void print()
    {
        const std::vector<SentPacket> sent = mLink.packets();
        for (; mSeen < sent.size(); ++mSeen)
            mTrace.line("  %s: %s", sent[mSeen].name.c_str(), hexPacked(sent[mSeen].bytes).c_str());
    }

private:
    ScenarioTrace& mTrace;
    RecordingConnection& mLink;
    size_t mSeen = 0;
};

Frames* gpFrames = nullptr;
void printFrames()
{
    if (gpFrames)
        gpFrames->print();
}

constexpr float kDelta = 0.25f;

void play(ScenarioTrace& trace, AreasWorld& world)
{
    ActionPlayAbility cast(world.boss, static_cast<int32_t>(world.ability->getId()));
    cast.mSourceActorGuid = getWorldId(world.boss);
    cast.execute(false);
    printFrames();
    trace.line("  ability running %d", int(world.ability->isRunning()));
}

void runSteps(ScenarioTrace& trace, AreasWorld& world)
{
    ScenarioWatch watch(trace);
    ScenarioWatch::setCheckpoint(&printFrames);
    trace.line("Boss plays Ability_ConeSlam");
    play(trace, world);
    uint32_t frame = 1;
    for (; frame <= 12 && world.ability->isRunning(); ++frame)
        watch.runFrame(world.scene, frame, kDelta);
    trace.line("health: Guest %.1f Bystander %.1f Ally %.1f Boss %.1f", double(world.health(world.guest)),
               double(world.health(world.bystander)), double(world.health(world.ally)),
               double(world.health(world.boss)));
    for (uint32_t extra = 0; extra < 2; ++extra, ++frame)
        watch.runFrame(world.scene, frame, kDelta);

    trace.line("Boss plays it again and is interrupted during the warning");
    play(trace, world);
    watch.runFrame(world.scene, frame++, kDelta);
    trace.line("  cancelled %d", int(world.ability->cancel()));
    printFrames();
    for (uint32_t extra = 0; extra < 2; ++extra, ++frame)
        watch.runFrame(world.scene, frame, kDelta);
    trace.line("health: Guest %.1f", double(world.health(world.guest)));

    struct End {
        const char* what;
        Vector3 at;
    };
    const End ends[] = {
        {"a shot of Boss ends in the air at (3, 1.5, 2): a pool on the floor beneath", {3.0f, 1.5f, 2.0f}},
        {"a shot ends at (30, 1, 0), off the floor: no pool", {30.0f, 1.0f, 0.0f}},
    };
    for (const End& end : ends) {
        trace.line("%s", end.what);
        auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        if (!shot)
            continue;
        shot->mOwner.set(world.boss);
        shot->mTransform.m[12] = end.at.x;
        shot->mTransform.m[13] = end.at.y;
        shot->mTransform.m[14] = end.at.z;
        ScratchArena scope{};
        ScratchArena::open(&scope, &shot->getArena());
        Kiv::Solvane::AreaEffectSpec pool{};
        pool.mpAoe = kPoolAoe;
        pool.mSize = 2.0f;
        pool.mActiveTime = 3.0f;
        pool.mTeam = -1;
        const bool built = Kiv::Solvane::ShotList::appendSpawnAndBuffOnEnd(shot, &pool) != nullptr;
        ScratchArena::close(&scope);
        trace.line("  built %d", int(built));
        shot->detonate(0, end.at, true);
        ActionQueue::flush();
        printFrames();
        for (uint32_t extra = 0; extra < 2; ++extra, ++frame)
            watch.runFrame(world.scene, frame, kDelta);
    }
    ScenarioWatch::setCheckpoint(nullptr);
}

} // namespace

void runAreas(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    std::srand(9);
    gpTrace = &trace;
    {
        AreasWorld world;
        setServer(true);
        setClient(true);
        setNetworkedSession(false);
        trace.line("host world");
        if (world.build(trace)) {
            RecordingConnection link;
            link.recordFramesOf(trace, "areas");
            PeerInfo peer;
            peer.mActor = getWorldId(world.guest);
            PeerInfoManager::addPeer(link.id(), peer);
            trace.line("remote player Guest on connection %d", int(link.id()));
            AreaActions actions(trace);
            Frames frames(trace, link);
            gpFrames = &frames;
            runSteps(trace, world);
            gpFrames = nullptr;
            trace.line("connection %d received %zu frames", int(link.id()), link.count());
            PeerInfoManager::removeAll();
        } else {
            trace.line("world could not be built");
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayAreas(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        AreasWorld world;
        becomeReplayClient();
        trace.line("client world of Guest");
        if (world.build(trace)) {
            setNetworkedSession(true);
            AreaActions actions(trace);
            RecordingConnection own;
            ScenarioWatch watch(trace);
            // The client's clock runs with the host's between the frames;
            // without the host's times it runs two frames after them.
            uint32_t frame = 0;
            if (!own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); },
                                       [] { ActionQueue::flush(); }))
                while (frame < 2)
                    watch.runFrame(world.scene, ++frame, kDelta);
            ActionQueue::flush();
            std::string names;
            for (const std::string& name : own.names())
                names += " " + name;
            trace.line("own connection sent %zu packets:%s", own.count(), names.c_str());
            setNetworkedSession(false);
        } else {
            trace.line("world could not be built");
        }
        PacketRouter::instance().unregisterAll();
    }
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
