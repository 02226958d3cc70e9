/*
 * Builds the game's actors, levels and game modes from spawn records, and gives actors their
 * starting attributes and walking speed. registerArchetypes hands the registry a table of
 * builders; a builder casts its untyped record to the layout it expects, spawns a root component
 * and adds parts below it, mostly through ArchetypeParts. A null result means that nothing was
 * built, while a missing part usually leaves the actor standing. The move speed that
 * initDefaultAttributes writes is what movementCallback later reads, and initMovement installs
 * that callback and sets the agents' speeds to suit it.
 */
#include "Common/Helpers/Archetypes.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CHeroAccessory.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CShotCollisionVolume.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using G::ActorSpawnParams;
using G::CActor;
using G::Component;

namespace {

// A builder called without an archetype id stores 0 as the actor's id.
uint32_t idOf(const uint32_t* archetypeId) { return archetypeId ? *archetypeId : 0; }

// The cast checks nothing: the caller must pass the layout the archetype expects. Null stays null,
// and the builders test for it before they spawn anything.
const ActorSpawnParams* spawnParams(const void* record) { return static_cast<const ActorSpawnParams*>(record); }

// The null parent makes this a root component. The result can be null, so each caller tests it.
CActor* newActor() { return G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr)); }

// This can only switch flags on; clearing one takes a direct call to changeWorldFlags, as in
// buildPassiveActor.
void setFlags(CActor* actor, uint64_t mask) { G::changeWorldFlags(actor, mask, true); }

// The CActor from the spawn record and the definition's sizes; without a
// definition the actor gets radius 0 and scale 1 (a Warning says so).
void initActor(CActor* actor, const ActorSpawnParams& params, const ActorDefinition& definition)
{
    if (!definition.isValid()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Archetypes: no actor definition 0x%08x", params.mDefinitionId);
        // The id from the spawn record is kept although no definition answers to it, and so are
        // position and facing; only the sizes are made up.
        actor->init(params.mDefinitionId, params.mPosition, params.mFacing, 0.0f, 1.0f);
        return;
    }
    actor->init(params.mDefinitionId, params.mPosition, params.mFacing, definition.bodyRadius(),
                definition.bodyScale());
}

// The definition a builder that needs one reads; without it nothing is
// built (a Warning says so).
bool hasDefinition(const ActorSpawnParams& params, const ActorDefinition& definition)
{
    // Builders ask this before newActor, so a refusal leaves no actor behind to free.
    if (definition.isValid())
        return true;
    KIV_LOG(Kiv::Base::kLogWarning, "Archetypes: no actor definition 0x%08x; the actor is not built",
            params.mDefinitionId);
    return false;
}

// Set-up items 2 to 4; the locator set only when asked for.
void setUpParts(CActor* actor, uint32_t archetypeId, const ActorSpawnParams& params,
                const ActorDefinition& definition, bool withLocators)
{
    // The actor gets its transform, sizes and archetype id before these parts are added. Each part
    // is optional: one that cannot be made is left out and the next is still tried.
    initActor(actor, params, definition);
    actor->setArchetypeId(archetypeId);
    if (auto* abilities = ArchetypeParts::add<G::CAbilitySet>(actor))
        abilities->initFromDefinition(definition.abilitySet());
    ArchetypeParts::add<G::CBuffSet>(actor);
    if (withLocators)
        ArchetypeParts::addLocators(actor, definition);
    // The delegate comes last, so its setUp runs with the ability set, the buff set and any
    // locators already below the actor.
    if (auto* delegate = ArchetypeParts::add<CActorDelegate>(actor))
        delegate->setUp();
}

// The whole common set-up: items 2 to 4, then the attribute set.
void setUp(CActor* actor, uint32_t archetypeId, const ActorSpawnParams& params, const ActorDefinition& definition)
{
    setUpParts(actor, archetypeId, params, definition, true);
    ArchetypeParts::addAttributes(actor, definition);
}

// The locators and attributes of a definition that has attributes.
void addAttributeParts(CActor* actor, const ActorDefinition& definition)
{
    // One test governs both parts: a definition with locators but no attributes gets neither.
    // Callers pass false for withLocators to setUpParts, or do not call it, so the actor does not
    // get a second locator set.
    if (!definition.hasAttributes())
        return;
    ArchetypeParts::addLocators(actor, definition);
    ArchetypeParts::addAttributes(actor, definition);
}

void addClientCombatable(CActor* actor)
{
    // Only a networked machine that is not the host adds the combatable here. It must follow
    // setUp, which adds the attribute set the combatable links to.
    if (G::isNetworkedNonHost())
        ArchetypeParts::addCombatable(actor);
}

Component* buildHero(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    // The flags are on the actor before setUp adds its parts, so code run by those parts already
    // sees them.
    setFlags(actor, ArchetypeFlag::kPlayer);
    setFlags(actor, ArchetypeFlag::kBit5 | ArchetypeFlag::kBit4);
    // There is no hasDefinition test here: a hero whose definition is not found is still built,
    // with the sizes initActor falls back to.
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    setUp(actor, idOf(archetypeId), *params, definition);
    // Combatable and body are added on a networked non-host only, the combatable after setUp
    // because it links to the attribute set. The aim handler below is added on every machine.
    if (G::isNetworkedNonHost()) {
        ArchetypeParts::addCombatable(actor);
        ArchetypeParts::addBody(actor, definition);
    }
    ArchetypeParts::add<G::CAimHandler>(actor);
    return actor;
}

// Maps a definition's type index to its world flag: index 2 gives kType2, while 4 or more gives 0,
// meaning no flag. A new type needs both a table entry and a higher limit.
uint64_t typeFlag(uint32_t typeIndex)
{
    static const uint64_t kFlags[] = {ArchetypeFlag::kType0, ArchetypeFlag::kType1, ArchetypeFlag::kType2,
                                      ArchetypeFlag::kType3};
    return typeIndex < 4 ? kFlags[typeIndex] : 0;
}

Component* buildAIActor(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    if (!params)
        return nullptr;
    // The definition is looked up before the actor is spawned, because without one this builder
    // makes nothing.
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    if (!hasDefinition(*params, definition))
        return nullptr;
    CActor* actor = newActor();
    if (!actor)
        return nullptr;
    // The flags are read before this function sets its own, so kNoBody counts only if the actor
    // has it right after spawning. The body takes its sizes from the definition and so does not
    // depend on the actor's init, which runs later in setUp.
    if (G::isNetworkedNonHost() && !(G::getWorldFlags(actor) & ArchetypeFlag::kNoBody))
        ArchetypeParts::addBody(actor, definition);
    setFlags(actor, ArchetypeFlag::kBit10 | ArchetypeFlag::kBit9);
    if (const uint64_t flag = typeFlag(definition.typeIndex()))
        setFlags(actor, flag);
    setFlags(actor, ArchetypeFlag::kBit5 | ArchetypeFlag::kBit4);
    setUp(actor, idOf(archetypeId), *params, definition);
    addClientCombatable(actor);
    return actor;
}

Component* buildPassiveActor(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    // Clears the bit that buildAIActor sets, which is why it goes past setFlags.
    G::changeWorldFlags(actor, ArchetypeFlag::kBit10, false);
    setFlags(actor, ArchetypeFlag::kBit4);
    // Unlike an AI actor, a passive one is built even when its definition is missing.
    setUp(actor, idOf(archetypeId), *params, ArchetypeParts::findActorDefinition(params->mDefinitionId));
    addClientCombatable(actor);
    return actor;
}

Component* buildLevel(const uint32_t* /*archetypeId*/, const void* record)
{
    // A level comes with LevelSpawnParams, not the ActorSpawnParams most builders read.
    const auto* params = static_cast<const LevelSpawnParams*>(record);
    if (!params)
        return nullptr;
    auto* level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
    if (!level)
        return nullptr;
    level->setLevelId(params->mDefinitionId);
    level->setLevelKey(params->mNameHash);
    // The record is viewed in place with the layout's fixed size. The contents go in before the
    // managers and delegates, so those are created on a level that already has its volumes and
    // variables.
    ArchetypeParts::addLevelContents(level, DesignRecord(params->mpLevel, LevelLayout::kSize));

    ArchetypeParts::add<CCombatManager>(level);
    ArchetypeParts::add<G::CResponseManager>(level);
    auto* delegate = ArchetypeParts::add<CSolvaneResponseManagerDelegate>(level);
    // The delegate goes to the first live response manager in the world, which is looked up and
    // need not be the one added just above.
    if (G::CResponseManager* manager = ArchetypeParts::firstOfType<G::CResponseManager>())
        manager->setDelegate(delegate);
    if (auto* interactions = ArchetypeParts::add<CSolvaneInteractionManagerDelegate>(level)) {
        // The delegate is initialised before it is attached, so it is ready by the time others can
        // reach it.
        interactions->initialise();
        InteractionDelegate::attach(*interactions);
    }
    return level;
}

Component* buildGameMode(const uint32_t* /*archetypeId*/, const void* record)
{
    auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
    // The record here is the mode's definition itself, wrapped in a GameModeDefinition, and not a
    // set of spawn parameters.
    if (mode)
        mode->mMode = GameModeDefinition(record);
    return mode;
}

Component* buildCapturePoint(const uint32_t* /*archetypeId*/, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    actor->init(params->mDefinitionId, params->mPosition, params->mFacing, 0.0f, 1.0f);
    // Capture points have a record type of their own, so findActorDefinition would not find them.
    // Their sizes are therefore fixed at radius 0 and scale 1 above.
    const DesignRecord definition =
        ArchetypeParts::findRecord(params->mDefinitionId, DesignTypes::gCapturePoint.value);
    auto* point = ArchetypeParts::add<CCapturePoint>(actor);
    // The component keeps a pointer to the record's bytes and owns nothing, so the record must
    // stay in place as long as the component uses it.
    if (point)
        point->mpDefinition = definition.data();
    // The actor is found by way of the point, or from the actor itself when no point could be
    // made. The cast gives both branches of the conditional a common pointer type.
    setFlags(G::findActor(point ? static_cast<Component*>(point) : actor), ArchetypeFlag::kObjective);
    if (auto* abilities = ArchetypeParts::add<G::CAbilitySet>(actor)) {
        // Validity is tested before the offset is added; an offset from an empty record would
        // point at no ability set, whereas null says plainly that there is none.
        abilities->initFromDefinition(
            definition.isValid()
                ? reinterpret_cast<const G::AbilitySetDefinition*>(definition.data() + CapturePointLayout::kAbilities)
                : nullptr);
    }
    // A buff set is added only when the record names a buff; a null name and an empty one both
    // count as none.
    const char* buff = definition.readText(CapturePointLayout::kBuffName);
    if (buff && *buff)
        ArchetypeParts::add<G::CBuffSet>(actor);
    return actor;
}

// A root actor at the default transform, sizes 0 and 1.
CActor* newPlacedActor(uint32_t definitionId)
{
    CActor* actor = newActor();
    if (actor)
        actor->init(definitionId, Kiv::Math::Vector3::kZero, Kiv::Math::Vector3::kUnitX, 0.0f, 1.0f);
    return actor;
}

Component* buildMarker(const uint32_t* /*archetypeId*/, const void* record)
{
    const auto* params = static_cast<const MarkerSpawnParams*>(record);
    CActor* actor = params ? newPlacedActor(params->mDefinitionId) : nullptr;
    // A marker also carries kAttachment, the flag hero accessories have, so code that looks for
    // kAttachment alone meets both kinds.
    if (actor)
        setFlags(actor, ArchetypeFlag::kMarker | ArchetypeFlag::kAttachment);
    return actor;
}

Component* buildHeroAccessory(const uint32_t* /*archetypeId*/, const void* record)
{
    const auto* params = static_cast<const AccessorySpawnParams*>(record);
    CActor* actor = params ? newPlacedActor(params->mDefinitionId) : nullptr;
    if (!actor)
        return nullptr;
    setFlags(actor, ArchetypeFlag::kAttachment);
    // If the component cannot be made, the actor is still returned, without a link to its owner.
    if (auto* accessory = ArchetypeParts::add<CHeroAccessory>(actor)) {
        accessory->mHero.set(params->mpOwner);
        accessory->mValue = params->mValue;
    }
    return actor;
}

Component* buildTriggerActor(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    // The attribute parts come before setUpParts, so the delegate's setUp finds locators and
    // attributes in place. Pickups do it in the other order. False keeps setUpParts from adding a
    // second locator set.
    addAttributeParts(actor, definition);
    setUpParts(actor, idOf(archetypeId), *params, definition, false);
    for (uint32_t i = 0; i < definition.namedEntryCount(); ++i) {
        const G::TriggerVolumeRecord* entry = definition.namedEntry(i);
        // Each named entry gets its own volume, tied to this actor by name and radius. A volume
        // that cannot be made is skipped and the next entry is still tried.
        if (auto* volume = ArchetypeParts::add<G::CLevelLogicTriggerVolume>(actor))
            volume->initForActor(entry->mpName, actor, entry->mRadius);
    }
    return actor;
}

// Shared by the plain and the flagged pickup. It returns a CActor so that the flagged one can set
// flags without a cast.
CActor* buildPickupParts(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    // The delegate's setUp runs in here, before the locators and attributes of the next step
    // exist.
    setUpParts(actor, idOf(archetypeId), *params, definition, false);
    addAttributeParts(actor, definition);
    return actor;
}

Component* buildPickupActor(const uint32_t* archetypeId, const void* record)
{
    // A function pointer does not convert to one with another return type, so this wrapper
    // supplies the Component* signature the table needs.
    return buildPickupParts(archetypeId, record);
}

Component* buildFlaggedPickupActor(const uint32_t* archetypeId, const void* record)
{
    CActor* actor = buildPickupParts(archetypeId, record);
    // The flag is set after the parts are built, so the delegate's setUp runs without it.
    if (actor)
        setFlags(actor, ArchetypeFlag::kObjective);
    return actor;
}

// Null, with the partial actor gone, as soon as a step fails.
Component* buildStrictActor(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    if (!params)
        return nullptr;
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    // Tested before spawning, so up to this point there is nothing to free.
    if (!hasDefinition(*params, definition))
        return nullptr;
    CActor* actor = newActor();
    if (!actor)
        return nullptr;
    initActor(actor, *params, definition);
    actor->setArchetypeId(idOf(archetypeId));
    auto* abilities = ArchetypeParts::add<G::CAbilitySet>(actor);
    if (abilities)
        abilities->initFromDefinition(definition.abilitySet());
    // Each part is tried only if the one before it was made, so the single test of the delegate
    // covers all three. With no room for a buff set, buffs is null, delegate is null as well, and
    // the actor is freed.
    auto* buffs = abilities ? ArchetypeParts::add<G::CBuffSet>(actor) : nullptr;
    auto* delegate = buffs ? ArchetypeParts::add<CActorDelegate>(actor) : nullptr;
    if (!delegate) {
        G::freeComponentNow(actor);
        return nullptr;
    }
    // Setting up waits until all parts are known to exist, so it never runs on an actor about to
    // be freed.
    delegate->setUp();
    return actor;
}

Component* buildPropActor(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(params->mDefinitionId);
    initActor(actor, *params, definition);
    actor->setArchetypeId(idOf(archetypeId));
    // A prop gets no ability set, buff set or delegate; locators and attributes are its only
    // parts, and only if the definition has attributes.
    addAttributeParts(actor, definition);
    return actor;
}

Component* buildBuffCarrier(const uint32_t* /*archetypeId*/, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    // No definition is looked up, so none can be missing and no Warning is logged. The archetype
    // id is not stored on the actor either.
    actor->init(params->mDefinitionId, params->mPosition, params->mFacing, 0.0f, 1.0f);
    ArchetypeParts::add<G::CBuffSet>(actor);
    return actor;
}

Component* buildRunChoice(const uint32_t* archetypeId, const void* record)
{
    const ActorSpawnParams* params = spawnParams(record);
    CActor* actor = params ? newActor() : nullptr;
    if (!actor)
        return nullptr;
    // The definition serves only for the sizes here; its abilities, locators and attributes are
    // not used.
    initActor(actor, *params, ArchetypeParts::findActorDefinition(params->mDefinitionId));
    actor->setArchetypeId(idOf(archetypeId));
    ArchetypeParts::add<CFlexHexChoice>(actor);
    ArchetypeParts::add<G::CBuffSet>(actor);
    return actor;
}

// One row of the table registerArchetypes walks. Several ids may name the same builder, as both
// hero ids do; such a builder learns the id from its first argument, not from the row.
struct BuilderRow {
    uint32_t mArchetype;
    G::ArchetypeFactory mBuilder;
};

// The game's order.
const BuilderRow kBuilders[] = {
    {Archetype::kPlayerHero, &buildHero},
    {Archetype::kServerHero, &buildHero},
    {Archetype::kAIActor, &buildAIActor},
    {Archetype::kPassiveActor, &buildPassiveActor},
    {Archetype::kLevel, &buildLevel},
    {Archetype::kGameMode, &buildGameMode},
    {Archetype::kCapturePoint, &buildCapturePoint},
    {Archetype::kOutpostCapturePoint, &buildCapturePoint},
    {Archetype::kMarker, &buildMarker},
    {Archetype::kHeroAccessory, &buildHeroAccessory},
    {Archetype::kTriggerActor, &buildTriggerActor},
    {Archetype::kPickupActor, &buildPickupActor},
    {Archetype::kFlaggedPickupActor, &buildFlaggedPickupActor},
    {Archetype::kSecondFlaggedPickupActor, &buildFlaggedPickupActor},
    {Archetype::kSecondTriggerActor, &buildTriggerActor},
    {Archetype::kGenericTriggerActor, &buildPickupActor},
    {Archetype::kStrictActor, &buildStrictActor},
    {Archetype::kPropActor, &buildPropActor},
    {Archetype::kBuffCarrier, &buildBuffCarrier},
    {Archetype::kRunChoice, &buildRunChoice},
};

} // namespace

void registerArchetypes()
{
    // The registry must exist before this is called; otherwise no builder is registered, and the
    // error is logged once for all of them.
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    if (!registry) {
        KIV_LOG(Kiv::Base::kLogError, "Archetypes: no archetype registry for the game's archetypes");
        return;
    }
    for (const BuilderRow& row : kBuilders)
        registry->registerFactory(row.mArchetype, row.mBuilder);
}

// Writes the base values an actor starts with. Both attributes of a pair start from mFirst, and
// mSecond counts only in the test for an empty pair: a health pair of 100 and 50 sets health and
// maximum health to 100.
void initDefaultAttributes(G::CAttributeSet* set, const ActorDefinition& definition)
{
    if (!set)
        return;
    // The nine pairs in the definition's order, each with its attributes.
    static const uint32_t kWritten[ActorDefinition::kAttributePairs][2] = {
        {kAttributeHealth, kAttributeHealthMax},
        {kAttributeBarrier, kAttributeBarrierMax},
        {kAttributeStance, kAttributeStance},
        {kAttributeAttackPrimary, kAttributeAttackPrimary},
        {kAttributeAttackChainEnd, kAttributeAttackChainEnd},
        {kAttributeAttackSpecial, kAttributeAttackSpecial},
        {kAttributeAreaPrimary, kAttributeAreaPrimary},
        {kAttributeAreaSpecial, kAttributeAreaSpecial},
        {kAttributeStaggerResistance, kAttributeStaggerResistance},
    };
    for (uint32_t i = 0; i < ActorDefinition::kAttributePairs; ++i) {
        const AttributePair pair = definition.attribute(i);
        // Only a pair with both values at zero is skipped, which leaves the attribute as the
        // schema made it. A pair of 0 and 5 is still written, as 0.
        if (pair.mFirst == 0.0f && pair.mSecond == 0.0f)
            continue;
        set->setBase(kWritten[i][0], pair.mFirst);
        // Rows that name the same attribute twice stand for a single value, so the second write is
        // left out.
        if (kWritten[i][1] != kWritten[i][0])
            set->setBase(kWritten[i][1], pair.mFirst);
    }
    // The move speed has no zero test and is written every time, even as 0.
    set->setBase(kAttributeMoveSpeed, definition.moveSpeed());
}

// Answers the speed a walk should use, from the speed asked for and the actor's attributes.
// Without an actor, an attribute set or a move speed attribute, the speed asked for comes back
// unchanged.
float movementCallback(CActor* actor, float speed)
{
    const auto* set = actor ? G::findChild<G::CAttributeSet>(actor) : nullptr;
    if (!set || !set->mAttributes.findValue(kAttributeMoveSpeed))
        return speed;
    // This is the current value, as opposed to the base read further down. The test that follows
    // is written as "not greater than zero", so a negative speed or a NaN also gets the move
    // speed.
    const float value = set->getValue(kAttributeMoveSpeed);
    // A walk comes with no speed of its own: the actor's move speed.
    if (!(speed > 0.0f))
        return value;
    // A speed an order gives keeps its own size; slows and hastes scale it
    // as they scale the move speed.
    const float base = set->mAttributes.getBase(kAttributeMoveSpeed);
    // With a base of 4, a current value of 2 and an ordered speed of 6, the result is 6 * 2 / 4 =
    // 3. A base of 0 or less would make the division meaningless, so the ordered speed is kept.
    return base > 0.0f ? speed * value / base : speed;
}

void initMovement(G::MovementController& controller, const G::NavAgentDefinition* record, const char* navMeshName)
{
    // Runs first, so that the speeds written below stand over whatever init gives the agents.
    controller.init(record, &movementCallback, navMeshName);
    // The agents walk at the record's speed, none in the game's records, not
    // at a default of their own, so that their walks ask for the move speed:
    // the controller's, and a predictive controller's second one, which
    // walks a client's own hero ahead of its server.
    const float speed = record ? record->mSettingsA[0] : 0.0f;
    // With no record the speed is 0, which movementCallback answers with the actor's move speed. A
    // controller without an agent is left as it is.
    if (G::CNavAgent* agent = controller.navAgent())
        agent->mSpeed = speed;
    // The cast yields null for other kinds of controller, so only a predictive one has a second
    // agent to set. Both agents must get the same speed, or prediction and controller would walk
    // differently.
    if (auto* predictive = G::componentAs<G::CMovementControllerPredictive>(&controller)) {
        if (G::CNavAgent* agent = predictive->predictionAgent())
            agent->mSpeed = speed;
    }
}

} // namespace Kiv::Solvane
