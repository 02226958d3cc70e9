// The extensions of the game's archetypes: what a simulating session adds to
// an actor after its builder (combat, movement, visibility, responses,
// physics, behaviour trees, pickups and triggers).
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/VisibilityRules.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CGenericTrigger.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using G::CActor;
using G::Component;

namespace {

// False for null and for the empty string, so an unset definition field and a blank one are
// treated alike.
bool hasText(const char* text) { return text && *text; }

// Looks the definition up by the actor's id at each call and keeps nothing here, which is why
// extendHero and extendAIActor ask again after extendSimulated.
ActorDefinition definitionOf(const CActor* actor)
{
    return ArchetypeParts::findActorDefinition(actor->mDefinitionId);
}

// The navigation agent comes from the actor's definition, but the movement profile comes from the
// game mode. With no CGameMode, or with a mode whose profile is blank, initMovement gets a null
// profile.
void addMovement(CActor* actor, const ActorDefinition& definition)
{
    const CGameMode* mode = ArchetypeParts::firstOfType<CGameMode>();
    const char* profile = mode ? mode->mMode.movementProfile() : nullptr;
    if (auto* movement = ArchetypeParts::add<G::CMovementControllerAuthoritative>(actor))
        initMovement(*movement, definition.navAgent(), hasText(profile) ? profile : nullptr);
}

void addVisibility(CActor* actor, const ActorDefinition& definition)
{
    auto* visibility = ArchetypeParts::add<G::CVisibility>(actor);
    if (!visibility)
        return;
    // The actor's group goes back to the allocator when the actor goes.
    ActorSetup::installReleaseHook();
    // The component is checked before this point, so a full pool never costs a group. The mesh id
    // is the hash of the definition's vision name; ActorSetup::setUp uses the navigation mesh name
    // instead.
    visibility->init(G::CVisibility::allocateGroupIndex(), Kiv::Base::hashFnv1a(definition.visionName()), nullptr,
                     nullptr);
    VisibilityRules::pushForMode(*visibility, definition.visionMode());
}

// A definition without a responder name adds neither the responder nor the delegate. The two are
// added independently, and the link is made only when the delegate was created and the actor has a
// responder. It goes to the first CResponder found on the actor, which may be one that was there
// before this call.
void addResponder(CActor* actor, const ActorDefinition& definition)
{
    const char* name = definition.responderName();
    if (!hasText(name))
        return;
    if (auto* responder = ArchetypeParts::add<G::CResponder>(actor))
        responder->init(Kiv::Base::hashFnv1a(name));
    auto* delegate = ArchetypeParts::add<CSolvaneResponderDelegate>(actor);
    G::CResponder* first = G::findChild<G::CResponder>(actor);
    if (delegate && first)
        first->mpDelegate = delegate;
}

// The common extension of a simulated actor; null for anything but an actor.
CActor* extendSimulated(Component* object)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionOf(actor);
    // Only the combat part depends on the peer's role; movement, visibility and the responder are
    // added on networked peers that are not the host as well.
    if (!G::isNetworkedNonHost())
        ArchetypeParts::addCombatable(actor);
    addMovement(actor, definition);
    addVisibility(actor, definition);
    addResponder(actor, definition);
    return actor;
}

// Runs the common extension first and stops if the object is no actor. The body is then added
// except on a networked peer that is not the host, while the tag manager is added on every peer.
// The two unused parameters are there to fit the decorator signature that kExtensions stores.
Component* extendHero(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = extendSimulated(object);
    if (!actor)
        return nullptr;
    if (!G::isNetworkedNonHost())
        ArchetypeParts::addBody(actor, definitionOf(actor));
    ArchetypeParts::addRequired<CSolvaneTagManager>(actor);
    return actor;
}

// Gets the common extension alone: no body and no CSolvaneTagManager, unlike extendHero.
Component* extendServerHero(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    return extendSimulated(object);
}

Component* extendAIActor(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = extendSimulated(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionOf(actor);
    // A body needs both conditions: this peer is not a networked non-host, and the actor's world
    // flags lack kNoBody. The flag is read once, here, so it has to be set on the actor before
    // this extension runs.
    if (!G::isNetworkedNonHost() && !(G::getWorldFlags(actor) & ArchetypeFlag::kNoBody))
        ArchetypeParts::addBody(actor, definition);
    // The tree does not depend on the peer's role. A blank first name means no controller at all,
    // while a blank second name is handed on as null.
    if (hasText(definition.behaviorName())) {
        const char* second = definition.secondBehaviorName();
        if (auto* controller = ArchetypeParts::add<G::CBehaviorTreeController>(actor))
            controller->setBehavior(actor, definition.behaviorName(), hasText(second) ? second : nullptr);
    }
    return actor;
}

// Does not go through extendSimulated: a passive actor gets a movement controller, but no
// visibility group, responder, body or behaviour tree from here.
Component* extendPassiveActor(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    if (G::isNetworkedNonHost())
        ArchetypeParts::addCombatable(actor);
    addMovement(actor, definitionOf(actor));
    return actor;
}

Component* extendLevel(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    // Expects a CLevel, where the other extensions in the table take a CActor.
    auto* level = G::componentAs<G::CLevel>(object);
    if (!level)
        return nullptr;
    ArchetypeParts::addRequired<G::CLevelLogic>(level);
    ArchetypeParts::addRequired<G::CScriptMemory>(level);
    ArchetypeParts::addRequired<CSolvaneRoomRewardsManager>(level);
    // The helper is the one part that needs a further call after it is added, its subscription, so
    // its pointer is checked.
    if (auto* helper = ArchetypeParts::addRequired<G::CLevelSynchronizationHelper>(level))
        helper->subscribe();
    return level;
}

// Adds one CPickup for each named entry: three entries give three pickups on the same actor, each
// with its own name and radius. With no entries the actor is returned as it came. A pickup that
// cannot be added is skipped and the loop goes on.
Component* extendPickups(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionOf(actor);
    for (uint32_t i = 0; i < definition.namedEntryCount(); ++i) {
        const G::TriggerVolumeRecord* entry = definition.namedEntry(i);
        if (auto* pickup = ArchetypeParts::add<CPickup>(actor))
            pickup->init(entry->mpName, actor, entry->mRadius);
    }
    return actor;
}

// Adds nothing; it serves the archetypes that need only the check that the object is an actor.
Component* extendActorOnly(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    return G::componentAs<CActor>(object);
}

// Reads the same named entries as extendPickups but takes only the radius; the entry's name is not
// passed to the trigger.
Component* extendGenericTriggers(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionOf(actor);
    for (uint32_t i = 0; i < definition.namedEntryCount(); ++i) {
        if (auto* trigger = ArchetypeParts::add<G::CGenericTrigger>(actor))
            trigger->init(definition.namedEntry(i)->mRadius);
    }
    return actor;
}

// The buff carrier applies its definition's buff to itself.
Component* extendBuffCarrier(Component* object, const uint32_t* /*archetypeId*/, const void* /*record*/)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionOf(actor);
    G::ActionApplyBuff apply(actor, actor, Kiv::Base::hashFnv1a(definition.buffName()), actor->mDefinitionId, 0, 0,
                             0, definition.buffValue(), 1, 0.0f, 0.0f, 0.0f, 0, 0);
    // The action is a local object, run at once and gone when the function returns.
    apply.execute(false);
    return actor;
}

// Pairs an archetype with the function that extends it. One function may serve several rows, as
// extendPickups does for three archetypes.
struct ExtensionRow {
    uint32_t mArchetype;
    G::ArchetypeDecorator mExtension;
};

// The game's order.
const ExtensionRow kExtensions[] = {
    {Archetype::kPlayerHero, &extendHero},
    {Archetype::kServerHero, &extendServerHero},
    {Archetype::kAIActor, &extendAIActor},
    {Archetype::kPassiveActor, &extendPassiveActor},
    {Archetype::kLevel, &extendLevel},
    {Archetype::kPickupActor, &extendPickups},
    {Archetype::kFlaggedPickupActor, &extendPickups},
    {Archetype::kSecondFlaggedPickupActor, &extendPickups},
    {Archetype::kSecondTriggerActor, &extendActorOnly},
    {Archetype::kGenericTriggerActor, &extendGenericTriggers},
    {Archetype::kPropActor, &extendActorOnly},
    {Archetype::kBuffCarrier, &extendBuffCarrier},
};

} // namespace

// The archetype registry must exist by now; without it the error is logged and no row is added.
// Nothing here remembers an earlier call, so a second one hands every row to addDecorator again.
void registerArchetypeExtensions()
{
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    if (!registry) {
        KIV_LOG(Kiv::Base::kLogError, "Archetypes: no archetype registry for the game's extensions");
        return;
    }
    for (const ExtensionRow& row : kExtensions)
        registry->addDecorator(row.mArchetype, row.mExtension);
}

} // namespace Kiv::Solvane
