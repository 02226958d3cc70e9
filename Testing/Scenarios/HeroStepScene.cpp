// The hero-step scenes: the fixture, the listener buff and the step runner.
#include "Testing/Scenarios/HeroStepScene.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Zevrakin.h"
#include "Common/Behaviors/HeroCore/AbilityEffects.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "Testing/FakeEffectCatalogue.h"
#include "KivSound/SoundLayer.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SceneTeardown.h"
#include "Testing/TimeHooks.h"
#include <cstdlib>
#include <string>
#include <vector>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing::HeroStep {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;


// Serves two ends: the Scene constructor adds descriptors for those names that have none yet, and
// buffName looks hashes up in it. A buff the step applies without a descriptor of its own belongs
// in this list.
const char* const kBuffNames[] = {
    "Buff_AbilityEffect_PrimaryAttackTrigger",
    "Buff_AbilityEffect_FinalStrikeTrigger",
    "Buff_Engaged",
    "Buff_PlayingExclusiveAbility",
    "Buff_PrimaryComboTracker_1",
    "Buff_PrimaryComboTracker_2",
    "Buff_PrimaryComboTracker_3",
    "Buff_Knockback_Marker",
    "Buff_DashMarker",
    "Buff_Effect_Primary",
    "Buff_Effect_Strike",
    "Buff_PrimaryEffect_Fire",
    "Buff_AbilityEffect_Fire",
    "Buff_Zevrakin_PreDashAttack_Effect",
    "Buff_AbilityEffect_SpecialTrigger",
    "Buff_Intangibility",
    "Buff_Invulnerability",
    "Buff_RefundSpecialIfCanceledEarly",
    "Buff_IncreaseStance",
    "Buff_Mastery_Zevrakin_007",
    kProbe,
};
// Buffs the step applies that other content units may define: a name the
// scene's process has not linked becomes an empty marker.
const char* const kStandIns[] = {"Buff_Engaged",        "Buff_PlayingExclusiveAbility",
                                 "Buff_Knockback_Marker", "Buff_DashMarker",
                                 "Buff_Intangibility",  "Buff_Invulnerability",
                                 "Buff_IncreaseStance", "Buff_RefundSpecialIfCanceledEarly",
                                 "Buff_Mastery_Zevrakin_007"};


// The callbacks below are plain functions without a user pointer, so they reach the trace through
// this global. While it is null they write nothing, and runStep returns without running a frame.
ScenarioTrace* gpTrace = nullptr;

// Set as both the maximum and the current health, so the first traceEnemy before a hit shows
// 1000.0.
constexpr float kEnemyHealth = 1000.0f;

// The rows follow the ability kinds and the columns are start and end, in the same order as
// HeroCore::kKindEvents. A new kind needs a row here, else its names are null pointers.
const char* eventName(uint32_t event)
{
    static const char* const kNames[HeroCore::kAbilityKindCount][2] = {{"primaryAttackStart", "primaryAttackEnd"},
                                                                       {"finalStrikeStart", "finalStrikeEnd"},
                                                                       {"toolStart", "toolEnd"},
                                                                       {"specialStart", "specialEnd"},
                                                                       {"dashStart", "dashEnd"}};
    // The two named events are tested first, so they win if the table should hold the same hash.
    if (event == hashFnv1a("OnSpecialStart"))
        return "OnSpecialStart";
    if (event == hashFnv1a("OnSpecialEnd"))
        return "OnSpecialEnd";
    for (uint32_t kind = 0; kind < HeroCore::kAbilityKindCount; ++kind) {
        if (HeroCore::kKindEvents[kind].mStart == event)
            return kNames[kind][0];
        if (HeroCore::kKindEvents[kind].mEnd == event)
            return kNames[kind][1];
    }
    return "?";
}

// The callback receives the context but not the event, so the hash is a template argument and each
// event gets a function of its own. The hash is printed too, which still identifies an event named
// "?".
template <uint32_t Event>
void traceEvent(EvalContext&)
{
    if (gpTrace)
        gpTrace->line("  %s event %s (%08x)", ScenarioWatch::phase(), eventName(Event), Event);
}

// Appends one script to the buff: a trigger for the event and a callback block that traces it.
template <uint32_t Event>
void listenTo(CBuff* buff)
{
    BuffScript* script = buff->appendOperation();
    script->addTrigger(CustomEventTrigger::fromHash(Event));
    CallbackBlockParams params{&traceEvent<Event>};
    script->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

template <uint32_t Kind>
void listen(CBuff* buff)
{
    // Must be constexpr, because the two hashes become template arguments of traceEvent.
    // HeroCore::kKindEvents therefore has to stay usable in constant expressions.
    constexpr uint32_t kEvents[2] = {HeroCore::kKindEvents[Kind].mStart, HeroCore::kKindEvents[Kind].mEnd};
    // Start and end get a script each, as each needs its own trigger and its own callback.
    BuffScript* start = buff->appendOperation();
    start->addTrigger(CustomEventTrigger::fromHash(kEvents[0]));
    CallbackBlockParams startParams{&traceEvent<kEvents[0]>};
    start->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &startParams));
    BuffScript* end = buff->appendOperation();
    end->addTrigger(CustomEventTrigger::fromHash(kEvents[1]));
    CallbackBlockParams endParams{&traceEvent<kEvents[1]>};
    end->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &endParams));
}

// The damage the hero deals: its target, amount and flags.
void traceDamage(EvalContext& context)
{
    // The context carries a damage record when the damage trigger fired; without one, or without a
    // trace, nothing is printed.
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (!gpTrace || !damage)
        return;
    // The target is resolved on a copy, so the record that the running damage event uses stays as
    // it was.
    DamageRecord copy = *damage;
    CActor* target = componentAs<CActor>(copy.mTarget.resolve());
    // Prints the base amount in entry 0 and no other entry. A target that no longer resolves to an
    // actor prints as "-".
    gpTrace->line("  %s hero deals %.1f to %s, flags %llx", ScenarioWatch::phase(), double(copy.mBaseAmount[0]),
                  target ? gpTrace->nameOf(target).c_str() : "-", static_cast<unsigned long long>(copy.mFlags));
}

// The probe buff reports on the hero that bears it: the damage it deals and the start and end of
// primary, strike and special. Tool and dash events are not listened for, although eventName has
// names for them.
void buildProbe(CBuff* buff)
{
    BuffScript* dealt = buff->appendOperation();
    dealt->addTrigger(DealDamageTrigger());
    CallbackBlockParams dealtParams{&traceDamage};
    dealt->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &dealtParams));
    listen<HeroCore::kKindPrimary>(buff);
    listen<HeroCore::kKindStrike>(buff);
    listen<HeroCore::kKindSpecial>(buff);
    listenTo<hashFnv1a("OnSpecialStart")>(buff);
    listenTo<hashFnv1a("OnSpecialEnd")>(buff);
}

// A builder that adds no script: the buff can be applied, found and timed, but does nothing by
// itself.
void buildNothing(CBuff*) {}

void linkScenarioBuffs()
{
    // The records are linked by address, so they are static and outlive the scene that first links
    // them.
    static BuffDefinitionRecord probe{kProbe, &buildProbe, nullptr};
    static BuffDefinitionRecord standIns[std::size(kStandIns)] = {};
    static bool linked = false;
    // This first fold brings in what is linked so far, so that hasBuffDefinition below can tell
    // which names are really undefined.
    foldBuffDefinitions();
    // Linking happens once per process; a second scene skips it and just folds again. The choice
    // of which names get an empty marker is thus made by the first scene.
    if (!linked) {
        linkBuffDefinition(&probe);
        for (size_t i = 0; i < std::size(kStandIns); ++i) {
            // A name with a real definition keeps it, and its entry in standIns stays unused.
            if (!hasBuffDefinition(hashFnv1a(kStandIns[i]))) {
                standIns[i] = {kStandIns[i], &buildNothing, nullptr};
                linkBuffDefinition(&standIns[i]);
            }
        }
        linked = true;
    }
    // The second fold takes in the probe and the markers linked above.
    foldBuffDefinitions();
}

// The scene's own actor: the enemy, a target dummy the hero's data does not
// name.
std::vector<TestActor> sceneActors()
{
    TestActor enemy;
    enemy.name = "Enemy";
    enemy.radius = 0.5f;
    return {enemy};
}

// The hero's moves (lunges and dashes) are traced as they are ordered, then
// handed on to the movement controller's own handler.
MessageHandler gpfnAutoMove = nullptr;

// Reads the arguments in the order and with the types the message is sent with. Variadic calls
// pass a float as double, hence the double for the speed. If the message's arguments change, this
// list and the call below must change with it.
void traceAutoMove(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    auto* actor = va_arg(arguments, CActor*);
    const auto* pointA = va_arg(arguments, const Kiv::Math::Vector3*);
    const auto* pointB = va_arg(arguments, const Kiv::Math::Vector3*);
    const double value = va_arg(arguments, double);
    const uint32_t kind = va_arg(arguments, uint32_t);
    va_end(arguments);
    // Shows the first point in the ground plane, x and z. A move without that point is not traced
    // but is still handed on.
    if (gpTrace && pointA)
        gpTrace->line("  %s move to (%.2f, %.2f) speed %.2f kind %u", ScenarioWatch::phase(), double(pointA->x),
                      double(pointA->z), value, unsigned(kind));
    if (gpfnAutoMove)
        gpfnAutoMove(component, hash, actor, pointA, pointB, value, kind);
}

// Puts the tracing handler in place of the controller's (restore: back).
void hookAutoMove(bool restore)
{
    // The handler table belongs to the component type, not to one controller, so the hook affects
    // every controller of this type in the process until it is restored.
    ComponentType* type = getComponentType(CMovementControllerAuthoritative::sTypeIndex);
    if (!type)
        return;
    for (uint32_t i = 0; i < type->mMessageHandlerCount; ++i) {
        if (type->mMessageHandlers[i].mHash != kMsgAutoMoveTo)
            continue;
        if (restore) {
            // Restoring is harmless when nothing was hooked: the saved handler is then null and
            // the table stays untouched. Clearing it afterwards makes a second restore do nothing.
            if (gpfnAutoMove)
                type->mMessageHandlers[i].mpHandler = gpfnAutoMove;
            gpfnAutoMove = nullptr;
        } else if (type->mMessageHandlers[i].mpHandler != &traceAutoMove) {
            // The saved handler is stored before the entry is overwritten. The test above keeps a
            // second hook from saving traceAutoMove itself, which would then call itself without
            // end.
            gpfnAutoMove = type->mMessageHandlers[i].mpHandler;
            type->mMessageHandlers[i].mpHandler = &traceAutoMove;
        }
        return;
    }
}

} // namespace

// Tries the scene's own names first, then the descriptor in the loaded definitions, whose name may
// be null. What neither knows prints as "?".
const char* buffName(uint32_t hash)
{
    for (const char* name : kBuffNames)
        if (hashFnv1a(name) == hash)
            return name;
    // Else the game's own descriptor of it.
    if (const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(hash, "*AllBuffs*")))
        if (descriptor->mpName)
            return descriptor->mpName;
    return "?";
}

// The trace is borrowed: it must outlive its use by the callbacks, or be replaced by null before
// it goes.
void setTrace(ScenarioTrace* trace) { gpTrace = trace; }

void step(Scene& world, ScenarioWatch& watch, uint32_t frame, float delta)
{
    watch.runFrame(world.scene, frame, delta);
}

// The symbol's hash tells the archetype which hero to build. Returns null without a registry, or
// if the spawn yields no actor.
CActor* spawnHero(const char* symbol, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!registry)
        return nullptr;
    const ActorSpawnParams params{at, facing, hashFnv1a(symbol)};
    return componentAs<CActor>(registry->spawn(Archetype::kPlayerHero, &params, nullptr));
}

void equipTarget(CActor* target, float health)
{
    // An attribute set the actor already has is reused, and one is created only if there is none.
    auto* attributes = findChild<CAttributeSet>(target);
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(target, CAttributeSet::sTypeIndex));
    if (attributes) {
        // The schema comes first, as it sets up the attributes; the two health values then replace
        // its defaults, so the target starts with full health.
        attributes->initFromSchema(kDefaultAttributeSchemaName);
        attributes->setBase(kAttributeHealthMax, health);
        attributes->setBase(kAttributeHealth, health);
    }
    // Created after the attribute set, so that linkAttributeSet finds it.
    if (auto* combat = componentAs<CCombatable>(createComponent(target, CCombatable::sTypeIndex)))
        combat->linkAttributeSet();
}

// Descriptors that are already loaded are left alone, and only the gaps are filled. With nothing
// missing the answer is true without a load; false means that the load failed.
bool describeMissingBuffs(const std::vector<const char*>& buffs)
{
    std::vector<TestBuff> missing;
    for (const char* name : buffs)
        if (!findNamedDefinition(hashFnv1a(name), "*AllBuffs*"))
            missing.push_back({name, 0, 3, true});
    return missing.empty() || loadBuffDescriptors(missing);
}

// Needs the hero and the targets spawned already. A false result can leave the work half done, but
// ~Floor still tidies up, because mbLaid is set as soon as the manager exists.
bool Floor::lay(CActor* hero, const std::vector<CActor*>& targets)
{
    NavigationManager* manager = NavigationManager::create();
    NavMeshBuilder builder;
    // The floor is 40 by 40 units around the origin. Laid at -0.1, its surface comes out at -0.1 +
    // 0.1 = 0, the height at which the scene spawns its actors.
    builder.addFloor(-20.0f, -20.0f, 20.0f, 20.0f, -0.1f); // the mesh surface comes out 0.1 above the floor
    // Cells of 0.25 units divide each 40 unit side into 160.
    builder.setCellSize(0.25f);
    // Kept in a member, so the bytes given to addNavMesh stay valid until ~Floor has destroyed the
    // manager.
    mMeshBlob = builder.buildBlob();
    mbLaid = manager != nullptr;
    if (!manager || mMeshBlob.empty() || !hero)
        return false;
    const int32_t slot = manager->addNavMesh(NavigationManager::kAnySlot, mMeshBlob.data(), uint32_t(mMeshBlob.size()));
    // A hero of the game's archetype has its mover already.
    auto* mover = static_cast<MovementController*>(findChild<CMovementControllerAuthoritative>(hero));
    if (!mover)
        mover = static_cast<MovementController*>(createComponent(hero, CMovementControllerAuthoritative::sTypeIndex));
    // A slot of -1 means that the mesh was not accepted.
    if (slot == -1 || !mover)
        return false;
    mover->setNavMeshSlot(slot);
    // The agent would put the hero at its own position each frame and so work against the mover;
    // from here on the mover alone moves the hero.
    if (auto* agent = findChild<CNavAgent>(hero))
        freeComponentNow(agent);
    // Hooked once the mover is known to exist; ~Floor puts the controller's handler back.
    hookAutoMove(false);
    for (CActor* target : targets) {
        auto* body = static_cast<CPhysicsSimActor*>(createComponent(target, CPhysicsSimActor::sTypeIndex));
        if (!body)
            return false;
        // The body takes the target's own radius, so its size in the physics world matches the
        // actor.
        body->init(target->mRadius, 1.0f);
    }
    return true;
}

// Does nothing if no manager was made, as in a scene without navigation. The blob member is freed
// after this body, when the manager no longer exists.
Floor::~Floor()
{
    if (!mbLaid)
        return;
    hookAutoMove(true);
    NavigationManager::destroy();
}

// Each failing step returns early and mbReady stays false; it is set on the last line alone. The
// caller must check it before using hero or enemy, which may be null.
Scene::Scene(bool authority, bool navigation)
    : scene(sceneActors(), Kiv::Testing::SceneRole{nullptr, hostOrClient(authority), true})
{
    if (!scene.loaded())
        return;
    if (!describeMissingBuffs({std::begin(kBuffNames), std::end(kBuffNames)}))
        return;
    // The game's own definitions are linked before the scenario's, because linkScenarioBuffs makes
    // markers just for names that are undefined at that point.
    HeroCore::linkDefinitions();
    Zevrakin::linkDefinitions();
    linkScenarioBuffs();
    foldAbilityDefinitions();
    foldShotDefinitions();
    // The enemy first: the hero's archetype builds other parts on a client
    // than on the host, and the enemy's world ids must agree.
    enemy = scene.spawnStandard("Enemy", {0.0f, 0.0f, 4.3f});
    hero = spawnHero("*Zevrakin*", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}); // facing the enemy
    if (!hero || !enemy)
        return;
    // The team numbers differ, so the two do not count as one side.
    hero->mTeam = 1;
    enemy->mTeam = 2;
    changeWorldFlags(hero, ActorQuery::kStateFlag17, true);
    changeWorldFlags(enemy, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true); // live, flag 0x20
    equipTarget(enemy, kEnemyHealth);
    // Comes last, since the floor needs both actors. Without navigation the hero keeps its agent,
    // and its moves are not hooked and so not traced.
    if (navigation && !floor.lay(hero, {enemy}))
        return;
    mbReady = true;
}

// Registers a fake effect for each listed path, all with the same standard parameters. An effect
// under another path has no entry from here, so a new effect of the hero needs its path added.
Scene::Particles::Particles()
{
    Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
    for (const char* path : {"build://Effects/Common/Fire/Fire_Attack/Fire_Attack.pfx",
                             "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_01/Zevrakin_Attack_01.pfx",
                             "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_02/Zevrakin_Attack_02.pfx",
                             "build://Effects/Characters/Vonnels/Zevrakin/BasicAttacks/Zevrakin_Attack_03/Zevrakin_Attack_03.pfx",
                             "build://Effects/Characters/Vonnels/Zevrakin/DashAttack/Zev_DashAttack.pfx",
                             "build://Effects/CombatCommon/Abilities/DashAttackConfirm/DashAttackConfirm.pfx"})
        Kiv::Testing::registerFakeEffect(path, Kiv::Testing::standardEffectParameters());
}

Scene::Particles::~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }

// Sound events and global parameters are kept outside the scene and would show up in the next one.
// The definitions are cleared while the scene's members still exist, since those are destroyed
// after this body.
Scene::~Scene()
{
    Kiv::Sound::clearStartedEvents();
    Kiv::Sound::resetGlobalParameters();
    clearSceneDefinitions();
}

// The duration decides the form: a buff without end prints its name, a timed one adds the seconds
// left, such as " Buff_DashMarker(0.250)". Inactive buffs are left out, and without a buff set the
// text is empty.
std::string Scene::buffsOf(CActor* actor) const
{
    std::string list;
    if (CBuffSet* set = findBuffSet(actor))
        for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            if (buff->isActive()) {
                char text[96];
                const float left = buff->getRemaining();
                if (buff->getDuration() < 0.0f)
                    std::snprintf(text, sizeof text, " %s", buffName(getSlotTag(buff)));
                else
                    std::snprintf(text, sizeof text, " %s(%.3f)", buffName(getSlotTag(buff)), double(left));
                list += text;
            }
    return list;
}

// Null if the hero has no ability set or the set lacks this ability; play and runStep both test
// for it.
CAbility* Scene::ability(const char* name) const
{
    CAbilitySet* set = findChild<CAbilitySet>(hero);
    return set ? set->findAbility(hashFnv1a(name)) : nullptr;
}

// A lock count of -1 means that the hero has no ability set; 0 or more is the set's own count.
void Scene::traceHero(ScenarioTrace& trace) const
{
    CAbilitySet* set = findChild<CAbilitySet>(hero);
    trace.line("  hero at (%.2f, %.2f) facing (%.2f, %.2f) ability locks %d buffs%s", double(hero->getPosition().x),
               double(hero->getPosition().z), double(hero->getForward().x), double(hero->getForward().z),
               set ? set->mBlockCount : -1, buffsOf(hero).c_str());
}

// The sound parameters are printed in any case; the effect lines need a running particle system
// and a pool of CParticleFX components.
void traceEffects(ScenarioTrace& trace)
{
    trace.line("  PARAM_PRIMARY_GLOBAL %.0f PARAM_STRIKE_GLOBAL %.0f", double(Kiv::Sound::globalParameter("PARAM_PRIMARY_GLOBAL")),
               double(Kiv::Sound::globalParameter("PARAM_STRIKE_GLOBAL")));
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    const ComponentType* effects = getComponentType(CParticleFX::sTypeIndex);
    if (!system || !effects || !effects->hasPool())
        return;
    // Each live effect, oldest first, with the values its component feeds it.
    for (const Kiv::Particles::EffectInstance* instance : system->liveEffects()) {
        // A finished instance can still be in the live list, so it is filtered out here.
        if (instance->runState() == Kiv::Particles::RunState::Finished)
            continue;
        const CParticleFX* owner = nullptr;
        // Walks the used slots of the component pool until one points at this instance. The alpha
        // and radius are read from that component, not from the instance.
        for (uint32_t position = effects->firstUsedPosition(); position < effects->capacity() && !owner; ++position) {
            const auto* effect = static_cast<const CParticleFX*>(effects->instanceAt(effects->mpSlotList[position]));
            if (effect->mpInstance == instance)
                owner = effect;
        }
        // An effect that no component owns has no such values and is left out of the trace.
        if (!owner)
            continue;
        // The top byte of the colour is scaled to 0..1: 0x80 is 128, and 128 / 255 prints as 0.50.
        trace.line("  effect %s alpha %.2f radius %.2f option %u%s", instance->name(),
                   double(owner->colour() >> 24) / 255.0, double(owner->mRadius), unsigned(instance->sortField()),
                   instance->requestedState() == Kiv::Particles::RequestedState::Stopping ? " stopping" : "");
    }
}

void Scene::traceEnemy(ScenarioTrace& trace) const
{
    if (const auto* combat = findChild<CCombatable>(enemy))
        trace.line("  enemy health %.1f", double(combat->getHealth()));
}

// Takes effect at once, not through the queue. A negative duration means without end; wordA is
// passed on as it is for buffs that read it.
void apply(CActor* target, const char* buff, float duration, int32_t wordA)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, wordA, 0, 0, duration, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// The navigation agent places the actor every frame: it takes the new place.
void place(CActor* actor, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing)
{
    ActionTeleport(ActorReference(actor), at, facing, -1, 0.0f).execute(false);
    // Without this the agent would return the actor to its old position on the next frame. A hero
    // on a laid floor has no agent, so for it the teleport is enough.
    if (auto* agent = findChild<CNavAgent>(actor))
        agent->setPosition(at);
}

// Starts the ability and returns at once; runStep then drives the frames until it ends. The scene
// must be ready, as the enemy is dereferenced. A missing ability skips the charge step, but the
// play action is still executed.
void play(Scene& world, const char* ability)
{
    // The scenes show what an ability does, not its cool-down: each press
    // finds the ability's charge full.
    if (CAbility* pressed = world.ability(ability))
        ActionModifyAbilityCharge(ActorReference(world.hero), ActionModifyAbilityCharge::kSet, getSlotTag(pressed),
                                  ActionModifyAbilityCharge::kNoRounding, false, pressed->getMaxCharges())
            .execute(false);
    ActorReference target(world.enemy);
    // The enemy is given both as target and by its present position. The cast keeps the bits of
    // the hash, so a value above 0x7fffffff becomes negative: 0x80000001 turns into -2147483647.
    ActionPlayAbility(ActorReference(world.hero), target, world.enemy->getPosition(), int32_t(hashFnv1a(ability)))
        .execute(false);
}

// Call play first. Returns the number of frames run, and 0 without running one if there is no
// trace or the hero lacks the ability. The frame counter belongs to the caller and goes on from
// step to step.
uint32_t runStep(Scene& world, ScenarioWatch& watch, uint32_t& frame, float delta, const char* ability,
                 uint32_t limit)
{
    if (!gpTrace)
        return 0;
    ScenarioTrace& trace = *gpTrace;
    CAbility* running = world.ability(ability);
    if (!running) {
        trace.line("  the hero has no %s", ability);
        return 0;
    }
    // The count i starts at 1 for each step and gives the time in the trace: 6 frames of 0.25 s
    // print t 1.500.
    for (uint32_t i = 1; i <= limit; ++i) {
        step(world, watch, ++frame, delta);
        // Tested after the frame, so the result is at least 1. An ability that did not start at
        // all also counts as over on frame 1.
        if (running->mStateIndex != CAbility::kStateRunning) {
            trace.line("  frame %u (t %.3f): %s over", i, double(float(i) * delta), ability);
            world.traceHero(trace);
            world.traceEnemy(trace);
            return i;
        }
    }
    // The same number comes back when the ability ends exactly on the last frame; this line in the
    // trace tells the two apart.
    trace.line("  %s still running after %u frames", ability, limit);
    return limit;
}

} // namespace Kiv::Testing::HeroStep
