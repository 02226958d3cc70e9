// One headless match on a host, set up as the game sets it up: the level
// loader builds the level (with its synchronisation helper) and two teams;
// the actor set-up gives two heroes and a monster their visibility groups,
// combat and, for the monster, a behaviour tree. The first hero casts an
// ability whose timeline fires a projectile; the projectile's hit block
// runs the game's damage code, which fills the record from both actors'
// attributes, sends it through the damage pipeline and reports it. The
// monster's health is written in phase 6, it dies credited to the hero,
// its buff ends, and the match ends. The trace shows the events, the
// monster's state and the bytes each hero's connection receives (the
// visibility announcements reach only the observing hero's peer). The
// replay feeds the first hero's frames to a client world, which reaches
// the same health, death, buff and match state and sends nothing back.
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Every frame of both runs advances by this step, so times in the content turn into frame counts:
// a wait of 0.2 takes two frames, a lifetime of 3.0 takes thirty.
constexpr float kDelta = 0.1f;
// Fixed so that checkpoint() can look the bolt up by id without holding a pointer to it. A second
// bolt fired while the first still flies would carry the same id.
constexpr uint64_t kShotId = 0x3a7c4;
// The content is registered under these strings, and the actions look it up by the hash of the
// same string (the tree is passed by name). Use the constant on both sides: a name changed in one
// place only would no longer be found.
const char* const kCast = "MatchCast";
const char* const kBolt = "MatchBolt";
const char* const kMesh = "MatchFloor";
const char* const kTree = "MatchScenario_Watch";
const char* const kMark = "MatchMark";

// Set for the length of one run. The callbacks below have a fixed signature with no room for a
// trace, so they write through this pointer, mostly without testing it. It must be set before the
// world is built and cleared only after the world is gone.
ScenarioTrace* gpTrace = nullptr;
// Counted by WatchLeaf and reset by runMatch(). Only whether it is above zero reaches the trace,
// so the exact number of ticks may change without changing the output.
int gTreeTicks = 0;

// Gives "-" for a null actor, so a death without a killer can still be printed.
const char* nameOf(const void* actor) { return actor && gpTrace ? gpTrace->nameOf(actor).c_str() : "-"; }

// ---- content: the monster's tree, the cast, the bolt and its hit block

class WatchLeaf : public BehaviorTreeNode {
public:
    // Finishes at once with Success and touches neither the context nor the next-node argument, so
    // the tree has no effect on the match beyond the count.
    BehaviorStatus update(BehaviorTreeContext&, BehaviorTreeNode*&) override
    {
        ++gTreeTicks;
        return BehaviorStatus::Success;
    }
};
void buildWatch(BehaviorTreeBuilder& builder, const char*) { builder.add(builder.create<WatchLeaf>()); }

// The cast's second step: a bolt from the caster's muzzle at its target.
void fireBolt(TimelineContext& context)
{
    // The target comes from the running ability, which got it from the ActionPlayAbility that
    // started the cast. Without a caster or a target no bolt is fired and no line is printed.
    CActor* caster = context.getOwnerActor();
    CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    if (!caster || !target)
        return;
    gpTrace->line("  %s fires the bolt at %s", nameOf(caster), nameOf(target));
    uint8_t payload[16] = {};
    // Shooter and target go in as world ids and the bolt and muzzle as name hashes. "Muzzle" has
    // to match the locator in heroDefinition(), and the bolt's hash the name in gBolt.
    ActionFireProjectile fire(getWorldId(caster), getWorldId(caster), getWorldId(target), hashFnv1a(kBolt),
                              hashFnv1a("Muzzle"), 0x1234, 0x99, payload, kShotId, 0.0f, 3.0f, 1.5f);
    fire.mSourceActorGuid = getWorldId(caster);
    fire.execute(false);
}

// A short wind-up, then the bolt.
void buildCast(CAbility* ability)
{
    // The timeline runs in the order of the appends, so the wait has to go in before the callback.
    // At 0.1 a frame the wind-up of 0.2 holds the bolt back for two frames.
    ValueSource windUp;
    windUp.setValue(makeFloatValue(0.2f));
    ability->mTimeline.append(createTimelineElement(hashFnv1a("AB_Time"), &windUp));
    TimelineCallbackParams fire;
    fire.mpfnCallback = &fireBolt;
    ability->mTimeline.append(createTimelineElement(hashFnv1a("AB_Callback"), &fire));
}

// The bolt's hit: the game's damage code with the shot's owner as attacker.
class DamageShotBlock : public ShotBlock {
public:
    // Runs when the bolt's ShotTrigger_Hit fires, with the actor that was hit as the context
    // actor. It returns 1 on both paths, so a hit without an owner or a victim deals no damage but
    // looks the same to the caller.
    uint32_t execute(ShotContext& context) override
    {
        CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
        if (!owner || !context.mpContextActor)
            return 1;
        Kiv::Solvane::DamageHit hit;
        // The attacker is the shot's owner, not the shot, so the hero's attributes enter the sum
        // and the kill is credited to the hero. The shot itself is passed along as the instigator.
        hit.mpAttacker = owner;
        hit.mpVictim = context.mpContextActor;
        hit.mpInstigator = context.mpShot;
        hit.mScale = 2.0f;
        hit.mValue = 60.0f;
        hit.mbAllowBonuses = true;
        hit.mSourceGuid = getWorldId(owner);
        const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(hit);
        const Kiv::Solvane::DamageRecord& r = outcome.mRecord;
        // Prints the inputs next to the result, so a changed result can be traced to the attribute
        // or step that moved it. The base amount and the result are arrays, of which the first
        // entry is shown.
        gpTrace->line("  damage %s -> %s: base %.2f bonus %.2f power %.2f powerA %.2f armor %.2f/%.2f "
                      "reduction %.2f/%.2f flat %.2f flags 0x%llx -> %.2f, dispatched %d",
                      nameOf(owner), nameOf(context.mpContextActor), double(r.mBaseAmount[0]), double(r.mBonus),
                      double(r.mPower), double(r.mPowerA), double(r.mArmor), double(r.mArmorA),
                      double(r.mReduction), double(r.mReductionA), double(r.mFlatReduction),
                      static_cast<unsigned long long>(r.mFlags), double(r.mResult[0]), int(outcome.mbDispatched));
        return 1;
    }
};

// Builds an object inside the shot's own arena, so it must not be deleted on its own. Gives null
// when the arena has no room, which callers have to test. The memory is aligned to 8 bytes, so T
// must not need more.
template <class T, class... Args>
T* make(CShot* shot, Args... args)
{
    void* memory = shot->getArena().allocate(sizeof(T), 8);
    return memory ? new (memory) T(args...) : nullptr;
}

// Called to fill in a new shot of the kBolt definition. Each part is optional if the arena runs
// out: without a motion the bolt is not launched, without a block the trigger fires but deals no
// damage.
void buildBolt(CShot* shot, void*)
{
    shot->setRadius(0.3f);
    // Thirty frames at 0.1, more than the thirteen the host runs. A "gone" line in the host's
    // trace therefore comes from the hit and not from the bolt's age.
    shot->setLifetime(3.0f);
    if (LinearShotMotion* motion = createShotMotion<LinearShotMotion>(shot))
        motion->launch(shot, 0.0f, 6.0f, 0.0f);
    if (auto* trigger = make<ShotTrigger_Hit>(shot)) {
        if (auto* block = make<DamageShotBlock>(shot))
            trigger->mBlocks.append(block);
        shot->addTrigger(trigger);
    }
    // Has to follow addTrigger(), as it starts from the shot's first trigger. Bound earlier, the
    // hit trigger would be left out.
    ShotTrigger::bindComponent(shot->getFirstTrigger(), shot);
}
// These records are linked by address and stay linked for the life of the process, so they must be
// static objects and not locals.
ShotDefinitionRecord gBolt{kBolt, &buildBolt, nullptr};
AbilityDefinitionRecord gCastRecord{kCast, &buildCast, nullptr};

void registerContent()
{
    // The two records are linked once per process, while folding and registering are repeated for
    // each world because clearContent() empties the tables. Without the flag a second run in the
    // same process would link the same records again.
    static bool linked = false;
    if (!linked) {
        linkShotDefinition(&gBolt);
        linkAbilityDefinition(&gCastRecord);
        linked = true;
    }
    foldShotDefinitions();
    foldAbilityDefinitions();
    foldBuffDefinitions();
    registerTimelineElement(hashFnv1a("AB_Time"), &createTimeElement);
    registerTimelineElement(hashFnv1a("AB_Callback"), &createCallbackElement);
    BehaviorTreeRegistry::add(kTree, &buildWatch);
}

// Undoes the folding and the tree registration, but not the linking, which the next
// registerContent() counts on.
void clearContent()
{
    BehaviorTreeRegistry::clear();
    clearShotDefinitions();
    clearAbilityDefinitions();
    clearBuffDefinitions();
}

// Used for both the hero and the ally. The ally could cast as well, but the scenario never asks it
// to.
TestActor heroDefinition()
{
    TestActor actor;
    actor.name = "Hero";
    // The muzzle sits one unit up and one unit forward of the actor's origin in local axes, and
    // fireBolt() names it by hash.
    actor.locators.push_back({"Muzzle", {}, {0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    actor.abilities.push_back(TestAbility(kCast, "Primary"));
    actor.navMesh = kMesh;
    return actor;
}

// Has no ability and no locator, as the monster is only a target. Its behaviour tree is not part
// of the definition: spawn() passes it to the actor set-up.
TestActor monsterDefinition()
{
    TestActor actor;
    actor.name = "Monster";
    actor.navMesh = kMesh;
    return actor;
}

// The buff has no link call in registerContent(), which only folds: constructing this object does
// that part. kMark is a constant initialiser, so it is ready before this constructor runs.
BuffDefinitionLink gMark(kMark, &buildRecordedBuff);

// ---- the match both processes build

// As the game registers: its capacities, the engine's types (with the
// scenarios' probe), then the game's types.
void registerMatchComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

// Owns the scene, the navigation mesh and the registered content of one run. The work in the
// member initialisers comes first, then the constructor's body. On the way out the destructor's
// body runs while the scene still exists, and the scene goes last.
struct MatchWorld {
    ActorScene scene{{heroDefinition(), monsterDefinition()}, Kiv::Testing::SceneRole{&registerMatchComponents}};
    // Relies on being declared after the scene, since members are initialised in order of
    // declaration. If the scene did not load, the descriptors are not tried, and build() reports
    // the failure.
    bool described = scene.loaded() && loadBuffDescriptors({{kMark, 0, 1, false, false, false}});
    CLevel* level = nullptr;
    CActor* hero = nullptr;
    CActor* ally = nullptr;
    CActor* monster = nullptr;
    CNavMesh* mesh = nullptr;

    MatchWorld()
    {
        // Group numbers are printed by spawn(), so the allocator starts afresh for each world.
        // Otherwise the numbers would depend on what ran earlier in the process.
        CVisibility::resetGroupAllocator();
        registerContent();
        BuffRecorder::reset();
    }
    ~MatchWorld()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        // The mesh is freed before the manager in which it holds a slot. It is still null if
        // build() never got as far as making it.
        if (mesh)
            detachAndFree(mesh);
        NavigationManager::destroy();
        clearContent();
        BuffRecorder::reset();
        CVisibility::resetGroupAllocator();
    }
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    // Takes an actor from bare definition to fighter and gives null if the scene cannot spawn it.
    // The trace name is set first so that later lines can use it, and the team is written before
    // the actor set-up runs.
    CActor* spawn(const char* definition, const char* name, const Vector3& at, uint8_t team, const char* tree)
    {
        CActor* actor = scene.spawnStandard(definition, at, {1, 0, 0});
        if (!actor)
            return nullptr;
        gpTrace->setName(actor, name);
        actor->mTeam = team;
        // Placed by the scenario, not by a navigation agent.
        if (Component* agent = findChild<CNavAgent>(actor))
            detachAndFree(agent);
        if (auto* body = static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex)))
            body->init(0.5f, 1.0f);
        equipFighter(actor);
        // activeBuffs() finds the marks through this component; without it the monster would be
        // listed with no buffs.
        createComponent(actor, CBuffSet::sTypeIndex);
        // Names the mesh that build() has already registered and the tree that registerContent()
        // has added. A null tree, as for the two heroes, asks for no behaviour tree.
        Kiv::Solvane::ActorSetupDefinition definitionFields;
        definitionFields.mpNavMeshName = kMesh;
        definitionFields.mpBehaviorTree = tree;
        const Kiv::Solvane::ActorSetupResult result = Kiv::Solvane::ActorSetup::setUp(actor, definitionFields);
        gpTrace->line("%s %012llx: team %u, group %d, mesh %08x, combat %d linked %d, tree %d", name,
                      static_cast<unsigned long long>(getWorldId(actor)), unsigned(team), result.mGroup,
                      result.mMeshId, int(result.mbCombatable), int(result.mbLinked), int(result.mbBehaviorTree));
        return actor;
    }

    // Host and replay both build the match through this one sequence. The replay takes the hero's
    // id from its own spawn, so the order of the spawns has to stay the same on both sides. On
    // false the destructor still cleans up whatever was made.
    bool build(ScenarioTrace& trace)
    {
        NavigationManager* navigation = NavigationManager::create();
        NavMeshBuilder builder;
        // Reaches from -10 to 10 on both axes, so the three spawn points, the farthest at (-2, 6),
        // stand well inside it.
        builder.addFloor(-10, -10, 10, 10);
        const std::vector<uint8_t> blob = builder.buildBlob();
        mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        if (!described || !navigation || blob.empty() || !mesh) {
            trace.line("world not built");
            return false;
        }
        // The slot and the name hash are filled in before the first spawn, because each actor's
        // set-up refers to the mesh by name.
        mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
        mesh->mNameHash = hashFnv1a(kMesh);

        Kiv::Solvane::LevelDescription description;
        description.mLevelId = 0x51;
        description.mLevelKey = hashFnv1a("MatchArena");
        // These are the team numbers given to the spawns below: 1 for the hero and the ally, 2 for
        // the monster. The level is loaded first so that both teams exist when the actors arrive.
        description.mTeams = {1, 2};
        level = Kiv::Solvane::LevelLoader::load(description);
        hero = spawn("Hero", "hero", {0, 0, 0}, 1, nullptr);
        ally = spawn("Hero", "ally", {-2, 0, 6}, 1, nullptr);
        monster = spawn("Monster", "monster", {3, 0, -0.3f}, 2, kTree);
        if (!level || !hero || !ally || !monster) {
            trace.line("match not built");
            return false;
        }
        // The attributes the damage code reads: the hero's bonus and powers,
        // the monster's armour and reduction.
        auto* heroAttributes = findChild<CAttributeSet>(hero);
        auto* monsterAttributes = findChild<CAttributeSet>(monster);
        // If either set is missing, neither actor gets its values and build() still succeeds; the
        // damage line would then show other inputs.
        if (heroAttributes && monsterAttributes) {
            heroAttributes->setBase(11, 5.0f);
            heroAttributes->setBase(12, 0.25f);
            heroAttributes->setBase(16, 0.1f);
            monsterAttributes->setBase(10, 0.1f);
            monsterAttributes->setBase(13, 10.0f);
        }
        return true;
    }
};

// What the checkpoints compare with: the last traced state of the monster.
struct Watched {
    // Start values chosen so that the first checkpoint prints: the buff text from activeBuffs()
    // begins with a space and so can never equal "?". The shot starts as false, so no "gone" line
    // appears before the bolt is fired.
    float health = -1.0f;
    uint64_t flags = 0;
    std::string buffs = "?";
    uint32_t matchState = 0;
    bool shot = false;
};
Watched gWatched;
MatchWorld* gpWorld = nullptr;

// Each name carries its own leading space, since the trace format has none after "buffs:". Two
// active buffs A and B give " A B", an actor without a buff set gives " none". A mere change of
// order in the list counts as a change of text.
std::string activeBuffs(CActor* actor)
{
    std::string active;
    if (CBuffSet* buffs = actor ? findChild<CBuffSet>(actor) : nullptr) {
        for (CBuff* buff : buffs->listBuffs()) {
            if (buff->isActive())
                active += std::string(" ") + (buff->getName() ? buff->getName() : "?");
        }
    }
    return active.empty() ? " none" : active;
}

const char* matchStateName(uint32_t state)
{
    switch (state) {
    case CGameSession::kMatchStatePre:
        return "pre";
    case CGameSession::kMatchStateInProgress:
        return "in progress";
    case CGameSession::kMatchStatePost:
        return "post";
    default:
        return "?";
    }
}

// Prints only on change, so it can be called at many points of a frame and the line still names
// the phase in which the change was first seen. A buff that starts, for example, gives one line
// with health, buffs and match state together; the shot has a line of its own.
void checkpoint()
{
    if (!gpWorld || !gpWorld->monster)
        return;
    CActor* monster = gpWorld->monster;
    auto* attributes = findChild<CAttributeSet>(monster);
    const float health = attributes ? attributes->getValue(0) : -1.0f;
    const uint64_t flags = getWorldFlags(monster) & 0x800;
    const std::string buffs = activeBuffs(monster);
    CGameSession* session = CGameSession::findLive();
    // With no live session the state is taken as 0, so the comparison below works before a session
    // exists too.
    const uint32_t state = session ? session->getMatchState() : 0;
    const bool shot = findShotById(kShotId) != nullptr;
    if (health != gWatched.health || flags != gWatched.flags || buffs != gWatched.buffs ||
        state != gWatched.matchState) {
        gpTrace->line("  %s monster health %.2f%s, buffs:%s, match %s", ScenarioWatch::phase(), double(health),
                      flags ? " dead" : "", buffs.c_str(), matchStateName(state));
    }
    if (shot != gWatched.shot)
        gpTrace->line("  %s shot %s", ScenarioWatch::phase(), shot ? "flying" : "gone");
    // Stored whether or not a line was printed. The fields are given in order of declaration, so a
    // new field in Watched has to be added here as well.
    gWatched = {health, flags, buffs, state, shot};
}

// Only its address matters: it is the key under which the four handlers are subscribed, so one
// unsubscribeAll() removes them together.
int gSubscriber = 0;
void onDeath(void*, CActor* victim, CActor* killer, int32_t kind, float weight, const void*, float, float, float)
{
    gpTrace->line("  %s gameEvent_onActorDeath %s killed by %s, kind %d, weight %.2f", ScenarioWatch::phase(),
                  nameOf(victim), nameOf(killer), int(kind), double(weight));
}
void onMatchEnd(void*, uint32_t team, uint32_t code)
{
    gpTrace->line("  %s gameEvent_onMatchEnd team %u code %u", ScenarioWatch::phase(), team, code);
}
// No phase is printed here or for the match start, as the level is loaded in build(), before a
// ScenarioWatch is made.
void onLevelCreated(void*, const uint32_t* levelId)
{
    gpTrace->line("  gameEvent_onLevelCreated level %x", levelId ? *levelId : 0u);
}
void onMatchStart(void*) { gpTrace->line("  gameEvent_onMatchStart"); }

void subscribeEvents()
{
    using Kiv::Base::gGameEventBus;
    gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnActorDeath, &onDeath);
    gGameEventBus.subscribe(&gSubscriber, ActionMatchEnd::kEventOnMatchEnd, &onMatchEnd);
    gGameEventBus.subscribe(&gSubscriber, Kiv::Solvane::LevelLoader::kEventOnLevelCreated, &onLevelCreated);
    gGameEventBus.subscribe(&gSubscriber, Kiv::Solvane::LevelLoader::kEventOnMatchStart, &onMatchStart);
}

// Runs up to and including the last frame and leaves the counter one past it, so calls follow on
// from each other. From frame 1, a last frame of 2 runs two frames and leaves 3; the next call
// with 12 then runs ten.
void runFrames(ScenarioWatch& watch, MatchWorld& world, uint32_t& frame, uint32_t last)
{
    for (; frame <= last; ++frame) {
        watch.runFrame(world.scene, frame, kDelta);
    }
}

} // namespace

void runMatch(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gWatched = Watched();
    gTreeTicks = 0;
    // Both roles at once make this process the host, which simulates and also plays. They are
    // cleared only after the block below has destroyed the world.
    setServer(true);
    setClient(true);
    {
        // Comes before the world is built, or the level's creation and the start of the match
        // would pass unheard.
        subscribeEvents();
        MatchWorld world;
        gpWorld = &world;
        RecordingConnection heroLink;
        RecordingConnection allyLink;
        // The hero's link alone is recorded, since these are the frames replayMatch() is fed. The
        // ally's link is there to show which packets do not reach it.
        heroLink.recordFramesOf(trace, "match");
        trace.line("host world: a 20 x 20 floor, the level, two heroes and a monster");
        if (world.build(trace)) {
            PeerInfo heroPeer;
            heroPeer.mUuid = "hero-player";
            heroPeer.mActor = getWorldId(world.hero);
            // Ties the connection to its actor by world id, which is why it has to wait until
            // build() has spawned the heroes.
            PeerInfoManager::addPeer(heroLink.id(), heroPeer);
            PeerInfo allyPeer;
            allyPeer.mUuid = "ally-player";
            allyPeer.mActor = getWorldId(world.ally);
            PeerInfoManager::addPeer(allyLink.id(), allyPeer);
            for (auto* link : {&heroLink, &allyLink}) {
                const char* owner = link == &heroLink ? "hero" : "ally";
                // The owner's name is captured by value because the variable ends with each turn
                // of the loop, while the observer lives on. Packets sent before this point get no
                // line.
                link->setObserver([&trace, owner](const RecordingConnection&, const SentPacket& packet) {
                    trace.line("  -> %s: %s %s", owner, packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
                });
            }
            ScenarioWatch watch(trace);
            ScenarioWatch::setCheckpoint(&checkpoint);
            // Called once by hand to print the starting state, against which later changes are
            // compared.
            checkpoint();

            trace.line("the hero marks the monster");
            ActionApplyBuff(world.hero, world.monster, hashFnv1a(kMark), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            uint32_t frame = 1;
            // Two frames for the mark to take hold before the cast, so that the buff's start and
            // the damage appear as separate changes.
            runFrames(watch, world, frame, 2);

            trace.line("the hero casts at the monster");
            // A named object and not a temporary, because mbPlayed is read after execute().
            ActionPlayAbility cast(world.hero, world.monster, int32_t(hashFnv1a(kCast)));
            cast.execute(false);
            trace.line("  played %u", unsigned(cast.mbPlayed));
            // Frames 3 to 12, a span of 1.0: the wind-up takes 0.2 of it, and the rest is left for
            // the bolt's flight, the hit and the death.
            runFrames(watch, world, frame, 12);

            trace.line("the match ends for team 1");
            ActionMatchEnd(1, 0).execute(false);
            runFrames(watch, world, frame, 13);
            trace.line("the monster's tree ticked: %s", gTreeTicks > 0 ? "yes" : "no");
            trace.line("the hero's connection received %zu packets, the ally's %zu", heroLink.count(),
                       allyLink.count());
            // Taken out before the peers and the world go, so that the teardown adds no state
            // lines.
            ScenarioWatch::setCheckpoint(nullptr);
            PeerInfoManager::removePeer(allyLink.id());
            PeerInfoManager::removePeer(heroLink.id());
        }
        // The world pointer and the handlers are dropped while the world still stands. Its
        // destructor runs at the end of this block and must not reach them.
        gpWorld = nullptr;
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    setServer(false);
    setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

void replayMatch(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gWatched = Watched();
    setServer(false);
    // Client only: this process takes health, death and match state from the host's frames.
    setClient(true);
    {
        subscribeEvents();
        MatchWorld world;
        gpWorld = &world;
        // A peer of a networked session (the world's start cleared it).
        setNetworkedSession(true);
        // Follows the construction of the world for the same reason as the session flag above it,
        // and comes before build() so that the actors are spawned in a client's world.
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            // The hero is this peer's actor, as the host has it and as the
            // join would have told it; the peer still leaves the hero's
            // simulation to the host.
            own.addOwnPeer(trace, getWorldId(world.hero));
            checkpoint();
            // The client's clock runs with the host's between the frames.
            ScenarioWatch watch(trace);
            // Starts at 0 and is raised before use, so the first frame is number 1, as on the
            // host.
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); }, [&] {
                // Actions that arrived with a frame may still be queued, so they are run first;
                // the checkpoint then sees their effect at this frame and not at the next.
                ActionQueue::flush();
                checkpoint();
            });
            trace.line("own connection received %zu packets", own.count());
            PeerInfoManager::removeAll();
        }
        gpWorld = nullptr;
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    // The router is shared by the whole process, so its handlers are removed once the world and
    // the connection are gone, and a later run starts with none.
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
