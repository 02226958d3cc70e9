/*
 * Builds a small headless world with floors, tree-driven mobs and other actors, steps it on a fake
 * clock and returns what the trees caused as records. Plays come from the event bus and the
 * abilities' own state, moves from a message handler put on the movement controller type, and
 * level events from subscriptions on the level. The move and level callbacks reach the scene
 * through gScene, so one scene can be live at a time. Each step advances the clocks first, then
 * for each active mob sets its abilities, ticks its tree, gathers its plays and makes the
 * abilities ready again. A world whose trees are not ticked gathers the same records through
 * collect.
 */
#include "Testing/Scenarios/AiTreeScene.h"

#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/TimeHooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

// World state bits the trees' perception admits (bit 0 marks players too).
constexpr uint64_t kPerceivable = (1ull << 0) | (1ull << 5) | (1ull << 17);
constexpr uint64_t kUntargetable = 1ull << 14;
constexpr const char* kMobDefinition = "AiMob";
constexpr const char* kOtherDefinition = "AiOther";
constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;

// Set by the constructor once the actors are loaded and cleared by the destructor; while it is
// null the callbacks drop what they receive.
AiTreeScene* gScene = nullptr;

// Notes where a mover was asked to go and does nothing else with the message. The component is the
// movement controller, so its parent is the actor.
void recordMoveMessage(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    // Read only to step past the first argument; the destination is the second, and this order has
    // to match what the sender passes.
    va_arg(arguments, const Vector3*);
    const Vector3* destination = va_arg(arguments, const Vector3*);
    va_end(arguments);
    if (gScene && destination)
        gScene->recordMove(componentAs<CActor>(component->parent()), *destination);
}

// Replaces the type's handler for this message, or adds one if there is none. The table belongs to
// the type, so the change affects every component of that type and outlasts the scene. Installing
// the same hash again overwrites the entry instead of adding another.
void listenOn(uint32_t typeIndex, uint32_t hash, MessageHandler handler)
{
    ComponentType* type = getComponentType(typeIndex);
    if (!type)
        return;
    for (uint32_t i = 0; i < type->mMessageHandlerCount; ++i) {
        if (type->mMessageHandlers[i].mHash == hash) {
            type->mMessageHandlers[i].mpHandler = handler;
            return;
        }
    }
    type->mMessageHandlers[type->mMessageHandlerCount++] = {hash, handler};
}

void onLevelEvent(LocalEventHandler* handler, Component*, uint32_t*, void*)
{
    // The handler carries the list and an index, not a pointer to the string, because the strings
    // may move when mEvents grows while the index stays right.
    auto* names = static_cast<std::vector<std::string>*>(handler->target());
    if (gScene && names && handler->word() < names->size())
        gScene->recordEvent((*names)[handler->word()].c_str());
}

// Finds the actor's buff set or creates it; the result is null only when creation fails.
CBuffSet* buffSetOf(CActor* actor)
{
    auto* set = findChild<CBuffSet>(actor);
    return set ? set : componentAs<CBuffSet>(createComponent(actor, CBuffSet::sTypeIndex));
}

void makeMover(CActor* actor, int32_t slot)
{
    auto* controller =
        static_cast<MovementController*>(createComponent(actor, CMovementControllerAuthoritative::sTypeIndex));
    if (controller)
        controller->setNavMeshSlot(slot);
}

} // namespace

// Each early return leaves before mbReady is set on the last line, so callers have to check
// ready() before they build anything. The order matters: ability names, then actor definitions,
// then the level with its mesh, then the trees.
AiTreeScene::AiTreeScene(std::vector<std::string> abilities, uint32_t seed, std::vector<Floor> floors,
                         float cellSize, const std::vector<std::string>& shippedActors, bool shippedData)
    : mAbilities(std::move(abilities))
{
    // Subscribed before any actor exists, so no activation is missed.
    Kiv::Base::gGameEventBus.subscribe(this, CAbility::kEventOnAbilityActivate, &onActivate);
    mpTimebase = std::make_unique<ScopedTimebase>(1, 1, true);
    // Ticks are nanoseconds here, so the clock starts at one second and not at zero.
    mpTimebase->setTicks(kNanosecondsPerSecond);
    Kiv::Testing::SceneRole start;
    // Naming a shipped actor turns the shipped data on even when shippedData is false.
    start.mbShippedData = shippedData || !shippedActors.empty();
    // Starts without test actors, because the mob's ability list is complete only after the loop
    // below; loadActors adds them then.
    mpScene = std::make_unique<ActorScene>(std::vector<TestActor>{}, start);
    if (!mpScene->loaded())
        return;
    for (const std::string& name : shippedActors) {
        const Kiv::Solvane::ActorDefinition definition =
            Kiv::Solvane::ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name.c_str()));
        if (!definition.isValid())
            return;
        // These names follow the caller's own. After this loop mAbilities is final: the mob
        // definition, prepareAbilities and collectPlays all walk it.
        for (uint32_t i = 0; i < definition.abilityCount(); ++i)
            mAbilities.emplace_back(definition.ability(i)->mpName);
    }
    TestActor mob;
    mob.name = kMobDefinition;
    for (const std::string& name : mAbilities)
        mob.abilities.emplace_back(name);
    TestActor otherActor;
    otherActor.name = kOtherDefinition;
    mpScene->loadActors({mob, otherActor});
    if (!mpScene->loaded())
        return;
    // Both generators are seeded before anything is spawned, so random choices repeat from run to
    // run.
    std::srand(seed);
    Kiv::Gameplay::RandomSelectorNode::seedThreadGenerator(seed);
    gScene = this;

    Component* level = spawnComponent(CActor::sTypeIndex, nullptr);
    auto* manager = componentAs<Kiv::Solvane::CCombatManager>(
        createComponent(level, Kiv::Solvane::CCombatManager::sTypeIndex));
    NavigationManager* navigation = NavigationManager::create();
    if (!manager || !navigation)
        return;
    NavMeshBuilder builder;
    for (const Floor& floor : floors)
        builder.addFloor(floor.mMinX, floor.mMinZ, floor.mMaxX, floor.mMaxZ);
    builder.setCellSize(cellSize);
    // Kept in a member because addNavMesh receives a pointer into these bytes, which then live as
    // long as the scene.
    mMeshBlob = builder.buildBlob();
    auto* mesh = componentAs<CNavMesh>(createComponent(level, CNavMesh::sTypeIndex));
    if (!mesh || mMeshBlob.empty())
        return;
    // Name and slot are filled in before resolveNavMesh lets the manager pick up its mesh.
    mesh->mNameHash = Kiv::Solvane::CCombatManager::kNavMeshName;
    mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, mMeshBlob.data(), uint32_t(mMeshBlob.size()));
    if (mesh->mSlot == -1)
        return;
    Kiv::Solvane::CCombatManager::resolveNavMesh(manager);
    listenOn(CMovementControllerAuthoritative::sTypeIndex, kMsgMoveTo, &recordMoveMessage);

    // The destructor clears the registry, so each scene registers the trees anew before mob()
    // builds from them.
    Kiv::Solvane::registerBehaviorTrees();
    mbReady = true;
}

// Also has to cope with a constructor that returned early. Unsubscribing comes first so that
// teardown cannot call onActivate. The raw list goes before the mobs it points into, and the trees
// and contexts go before the registry and the actors they are bound to. The fake clock is released
// last, after the world that ran on it.
AiTreeScene::~AiTreeScene()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    mMobList.clear();
    mMobs.clear();
    BehaviorTreeRegistry::clear();
    mpScene.reset();
    NavigationManager::destroy();
    gScene = nullptr;
    mpTimebase.reset();
}

// Spawns an actor without a tree, so step never ticks it. Returns null when the spawn fails.
CActor* AiTreeScene::other(float x, float z, int32_t team)
{
    CActor* actor = mpScene->spawnStandard(kOtherDefinition, {x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
    if (!actor)
        return nullptr;
    // Goes through int8_t so that a negative team keeps its byte pattern: -1 is stored as 255.
    actor->mTeam = uint8_t(int8_t(team));
    changeWorldFlags(actor, kPerceivable, true);
    giveAttributes(actor, {{Kiv::Solvane::kAttributeHealthMax, 100.0f}, {Kiv::Solvane::kAttributeHealth, 100.0f}});
    return actor;
}

// Team 2 sets heroes apart from mobs, which are on team 1. The ready event goes out after team,
// flags and health are set, so listeners see a finished actor.
CActor* AiTreeScene::hero(float x, float z)
{
    CActor* actor = other(x, z, 2);
    if (actor)
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, actor);
    return actor;
}

// Returns null when the spawn fails. Otherwise the scene owns the mob through mMobs, and the
// returned pointer stays valid while more mobs are added, until the scene is destroyed.
AiTreeScene::Mob* AiTreeScene::mob(const char* treeName, float x, float z, const char* configName)
{
    CActor* actor = mpScene->spawnStandard(kMobDefinition, {x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
    if (!actor)
        return nullptr;
    actor->mTeam = 1;
    changeWorldFlags(actor, kPerceivable, true);
    giveAttributes(actor, {{Kiv::Solvane::kAttributeHealthMax, 100.0f}, {Kiv::Solvane::kAttributeHealth, 100.0f}});
    // Without a navigation manager the slot is -1, the value addNavMesh also uses for no slot.
    makeMover(actor, NavigationManager::current() ? 0 : -1);
    auto mob = std::make_unique<Mob>();
    mob->mpActor = actor;
    mob->mpTree = std::make_unique<BehaviorTree>();
    mob->mpContext = std::make_unique<BehaviorTreeContext>();
    // Context and tree point at each other, and both links are in place before the registry builds
    // the tree.
    mob->mpContext->bind(actor, mob->mpTree.get());
    mob->mpTree->mpContext = mob->mpContext.get();
    BehaviorTreeRegistry::build(mob->mpTree.get(), treeName, configName);
    mMobs.push_back(std::move(mob));
    // The local pointer is empty after the move, so the address is read back from mMobs.
    mMobList.push_back(mMobs.back().get());
    return mMobList.back();
}

// Takes effect when the next step prepares the abilities. An ability without an entry may play.
void AiTreeScene::allow(const char* ability, bool mayPlay) { mMayPlay[ability] = mayPlay; }

// The first level of the world, made when there is none.
static CLevel* sceneLevel()
{
    // Looking for a live level first makes listenFor and addLocator share one level.
    CLevel* level = CLevel::findLive();
    return level ? level : componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
}

void AiTreeScene::listenFor(const char* event)
{
    CLevel* level = sceneLevel();
    auto* logic = level ? findChild<CLevelLogic>(level) : nullptr;
    if (level && !logic)
        logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    if (!logic)
        return;
    // The name is added before the subscription, so size() - 1 is its own index: the third event
    // gets 2.
    mEvents.emplace_back(event);
    logic->mEvents.subscribe(Kiv::Base::hashFnv1a(event),
                             LocalEventHandler::make(&mEvents, mEvents.size() - 1, &onLevelEvent));
}

void AiTreeScene::addLocator(const char* name, float x, float z)
{
    CLevel* level = sceneLevel();
    auto* locators = level ? findChild<CLocatorSet>(level) : nullptr;
    if (level && !locators)
        locators = static_cast<CLocatorSet*>(createComponent(level, CLocatorSet::sTypeIndex));
    if (!locators)
        return;
    // The translation sits in the last four values and the rest is the identity, so the locator is
    // at (x, 0, z) without rotation.
    const Kiv::Math::Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, z, 1}};
    locators->setLocator(Kiv::Base::hashFnv1a(name), transform, 0, true);
}

// Puts the buff straight into the set without running an action, and does so whether or not this
// world has the authority, unlike apply.
void AiTreeScene::give(CActor* actor, const char* buff)
{
    CBuffSet* set = actor ? buffSetOf(actor) : nullptr;
    auto* made = set ? componentAs<CBuff>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
    if (!made)
        return;
    made->init(0, buff, nullptr, 0, 1, -1.0f);
    set->appendBuff(made);
}

// What the scene changes in a fight is decided where the world holds the
// authority; a client world takes it from the host's frames.
void AiTreeScene::apply(CActor* actor, const char* buff)
{
    // buffSetOf also creates a missing set, so the action finds one on the actor. It is tested
    // last, so a client world creates nothing.
    if (!actor || !isServer() || !buffSetOf(actor))
        return;
    ActionApplyBuff(ActorReference(), ActorReference(actor), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

void AiTreeScene::take(CActor* actor, const char* buff)
{
    if (actor && isServer())
        ActionCancelBuff(ActorReference(actor), Kiv::Base::hashFnv1a(buff)).execute(false);
}

bool AiTreeScene::holds(CActor* actor, const char* buff) const
{
    // Uses findChild and not buffSetOf, so asking never creates a set; a missing actor or set
    // counts as not holding the buff.
    const CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    return set && set->hasBuff(Kiv::Base::hashFnv1a(buff));
}

// The fraction is of the 100 health every actor here is spawned with, so 0.25 sets 25.
void AiTreeScene::setHealth(CActor* actor, float fraction)
{
    if (actor && isServer())
        ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, Kiv::Solvane::kAttributeHealth,
                              0, fraction * 100.0f)
            .execute(false);
}

// The set is gone at once. From then on prepareAbilities skips the actor, and collectPlays only
// discards its pending activations, which would otherwise keep pointers to freed abilities.
void AiTreeScene::removeAbilities(CActor* actor)
{
    if (auto* set = actor ? findChild<CAbilitySet>(actor) : nullptr)
        freeComponentNow(set);
}

void AiTreeScene::setUntargetable(CActor* actor, bool untargetable)
{
    changeWorldFlags(actor, kUntargetable, untargetable);
}

// Visibility is switched per group, not per observer. An observer without a visibility component
// is put in group 3, so hiding an actor from one such observer hides it from all others in that
// group. An observer that already has the component keeps its own group.
void AiTreeScene::hideFrom(CActor* actor, CActor* observer)
{
    constexpr uint8_t kObserverChannel = 3;
    auto* own = observer ? findChild<CVisibility>(observer) : nullptr;
    if (observer && !own) {
        own = static_cast<CVisibility*>(createComponent(observer, CVisibility::sTypeIndex));
        if (own)
            own->mGroupIndex = kObserverChannel;
    }
    auto* hidden = actor ? findChild<CVisibility>(actor) : nullptr;
    if (actor && !hidden)
        hidden = static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex));
    if (own && hidden)
        hidden->setVisibleToGroup(own->mGroupIndex, false);
}

// Moves the actor to height 0 and keeps its facing. The actor must not be null.
void AiTreeScene::place(CActor* actor, float x, float z)
{
    actor->setTransformFromFacing({x, 0.0f, z}, actor->getForward());
}

// x and z are a direction, not a point to look at: (1, 0) turns the actor towards +x wherever it
// stands.
void AiTreeScene::face(CActor* actor, float x, float z)
{
    actor->setTransformFromFacing(actor->getPosition(), {x, 0.0f, z});
}

// With switches on, applies what allow() set, just before a tree decides. With switches off, makes
// the abilities ready again after their plays were gathered, whatever allow() said.
void AiTreeScene::prepareAbilities(CActor* actor, bool switches)
{
    auto* set = findChild<CAbilitySet>(actor);
    if (!set)
        return;
    for (const std::string& name : mAbilities) {
        CAbility* ability = set->findAbility(Kiv::Base::hashFnv1a(name.c_str()));
        if (!ability)
            continue;
        // A played ability with a timeline is cancelled (the timeline lets
        // go of what it holds, such as its locks) and ready again.
        if (!switches && ability->isRunning() && ability->mTimeline.mpFirst) {
            ability->resetToReady();
            continue;
        }
        auto found = mMayPlay.find(name);
        // After allow("A", false), A is blocked for the tick and ready again after it.
        const bool mayPlay = !switches || found == mMayPlay.end() || found->second;
        ability->changeState(mayPlay ? CAbility::kStateReady : CAbility::kStateBlocked);
    }
}

// Remembers each activation, since an ability may start and finish within one tick and would no
// longer be running when collectPlays looks.
void AiTreeScene::onActivate(void* self, CActor* actor, CAbility* ability)
{
    static_cast<AiTreeScene*>(self)->mActivated.emplace_back(actor, ability);
}

void AiTreeScene::collectPlays(CActor* actor)
{
    auto* set = findChild<CAbilitySet>(actor);
    const auto forget = [&] {
        std::erase_if(mActivated, [actor](const auto& entry) { return entry.first == actor; });
    };
    if (!set) {
        // Without a set nothing can be looked up, but the entries must still go so they are not
        // kept for later.
        forget();
        return;
    }
    const auto started = [&](const CAbility* ability) {
        // The const_cast only makes the pair's type match the stored entries; the ability is
        // compared by address and not changed.
        return std::find(mActivated.begin(), mActivated.end(), std::pair{actor, const_cast<CAbility*>(ability)}) !=
               mActivated.end();
    };
    for (const std::string& name : mAbilities) {
        CAbility* ability = set->findAbility(Kiv::Base::hashFnv1a(name.c_str()));
        // An ability that was activated and is still running gives one record, not two. Records
        // follow the order of mAbilities, not the order of activation.
        if (!ability || !(ability->isRunning() || started(ability)))
            continue;
        Record record{Record::kPlay, actor, name};
        record.mpTarget = ability->getTargetActor();
        record.mPoint = ability->getTargetPosition();
        mRecords.push_back(record);
    }
    // Dropped so that the same activation is not reported again next step.
    forget();
}

void AiTreeScene::recordMove(CActor* actor, const Vector3& destination)
{
    // Appended as the message arrives, so a mob's moves come before the plays of the same tick,
    // which are gathered afterwards.
    mRecords.push_back({Record::kMove, actor, std::string(), nullptr, destination});
}

void AiTreeScene::recordEvent(const char* name)
{
    // The event does not say who raised it, so it is credited to the mob whose tree is ticking.
    // Between steps that is null.
    mRecords.push_back({Record::kLevelEvent, mpTicking, name});
}

void AiTreeScene::advanceClocks(float dt, bool paused)
{
    // Multiplied as double and then cut to whole ticks: 0.1f is slightly above 0.1 and gives
    // 100000001. This clock moves on even when the scene is paused.
    mpTimebase->advance(static_cast<uint64_t>(static_cast<double>(dt) * kNanosecondsPerSecond));
    if (!paused)
        mpScene->advance(dt);
}

// Returns a copy of this step's records; the next step clears them.
std::vector<AiTreeScene::Record> AiTreeScene::step(float dt, bool paused)
{
    mRecords.clear();
    advanceClocks(dt, paused);
    // While the game is paused no tree is updated.
    if (paused)
        return mRecords;
    // Mobs tick in the order they were made, so a later mob sees what an earlier one did in the
    // same step.
    for (Mob* mob : mMobList) {
        if (!mob->mbActive)
            continue;
        prepareAbilities(mob->mpActor, true);
        // Set before the tick so that level events raised by the tree find their actor.
        mpTicking = mob->mpActor;
        mob->mpTree->tick();
        collectPlays(mob->mpActor);
        // The switches hold while the tree decides; the plays are recorded
        // and the abilities rest ready again, as a client's do once it has
        // shown the plays the host sent.
        prepareAbilities(mob->mpActor, false);
    }
    mpTicking = nullptr;
    return mRecords;
}

// Gathers what happened since the records were last cleared, without moving the clocks or ticking
// a tree. Plays are read before the abilities are reset, because a reset ability no longer counts
// as running. Every mob is covered, active or not.
std::vector<AiTreeScene::Record> AiTreeScene::collect()
{
    for (Mob* mob : mMobList)
        collectPlays(mob->mpActor);
    std::vector<Record> records;
    // The swap leaves mRecords empty, so the next call returns only newer records.
    records.swap(mRecords);
    for (Mob* mob : mMobList)
        prepareAbilities(mob->mpActor, false);
    return records;
}

// Collects the records of all steps in order, since each step drops those of the one before. Zero
// steps give an empty list.
std::vector<AiTreeScene::Record> AiTreeScene::run(int steps, float dt)
{
    std::vector<Record> all;
    for (int i = 0; i < steps; ++i) {
        std::vector<Record> records = step(dt);
        all.insert(all.end(), records.begin(), records.end());
    }
    return all;
}

// Reads the point held in the tree's context, so the mob must not be null and must have come from
// mob().
Vector3 AiTreeScene::goalOf(const Mob* mob) { return mob->mpContext->mPointOfInterest; }

} // namespace Kiv::Testing
