/*
 * Adds the client's presentation to freshly spawned objects: representations, skins, plaques,
 * predicted movement and animation. One table ties each archetype to a decorator, and
 * registerClientArchetypeDecorators hands the table to the registry. A decorator receives the
 * spawned component and its spawn record, takes the definition key from the record, looks the
 * definition up and adds components to the actor. Most character kinds go through setUpCharacter
 * or setUpSimpleCharacter. Representations are added before the parts that use them, such as
 * animation and attachments. A missing definition does not stop the spawn: the actor goes on with
 * fewer parts.
 */
#include "Client/App/ClientArchetypeDecorators.h"

#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"

#include <iterator>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using G::CActor;
using G::Component;

namespace {

bool hasText(const char* text) { return text && *text; }

// The view plaques project through: the game's world view, once the world
// holds a game session.
G::GameWorldView* sessionView()
{
    // The result is null until the session exists. The capture point then skips its set-up, while
    // addCharacterPlaque passes the null on to the plaque.
    return ArchetypeParts::firstOfType<G::CGameSession>() ? G::ClientWorld::gameWorldView() : nullptr;
}

// Without a game mode the kind is 0, which skinListForModeKind maps to the same list as a real
// kind 0.
int32_t currentModeKind()
{
    const CGameMode* mode = ArchetypeParts::firstOfType<CGameMode>();
    return mode ? mode->mMode.record().readI32(GameModeLayout::kModeKind) : 0;
}

const char* currentMovementProfile()
{
    const CGameMode* mode = ArchetypeParts::firstOfType<CGameMode>();
    const char* profile = mode ? mode->mMode.movementProfile() : nullptr;
    // An empty profile name becomes null, so callers have one form of "none" to deal with.
    return hasText(profile) ? profile : nullptr;
}

// The key of an actor spawn record (ActorSpawnParams).
uint32_t definitionKeyOf(const void* record)
{
    // The cast is unchecked, so only decorators whose archetype spawns with ActorSpawnParams may
    // call this. A null record gives key 0.
    return record ? static_cast<const G::ActorSpawnParams*>(record)->mDefinitionId : 0;
}

// The actor definition under the spawn record's key; a Warning naming the
// key when there is none.
ActorDefinition definitionFor(uint32_t key)
{
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(key);
    if (!definition.isValid())
        KIV_LOG(Kiv::Base::kLogWarning, "Decorators: no actor definition 0x%08x", key);
    return definition;
}

// The representation must point at an ActorRep record or be null; init runs in both cases, and
// null is how the bare representations are made. Without a skin, the default SkinVariant's values
// are passed.
G::CActorRep* addRep(CActor* actor, const void* representation, SkinVariant skin = {})
{
    auto* rep = ArchetypeParts::add<G::CActorRep>(actor);
    if (rep)
        rep->init(static_cast<const G::ActorRep*>(representation), skin.mpModelName, skin.mpMaterialData);
    return rep;
}

// Called after addRep, so that the controller attaches with the new representation in place.
// Actors without a controller are left as they are.
void reattachAnimation(CActor* actor)
{
    if (G::CAnimController* controller = G::findChild<G::CAnimController>(actor))
        controller->attach();
}

void addMovement(CActor* actor, const ActorDefinition& definition)
{
    // An actor that already has the authoritative controller is moved by it, so it must not get a
    // predictive one as well.
    if (G::findChild<G::CMovementControllerAuthoritative>(actor))
        return;
    if (auto* movement = ArchetypeParts::add<G::CMovementControllerPredictive>(actor))
        initMovement(*movement, definition.navAgent(), currentMovementProfile());
}

// The shared body of the simpler characters. It returns null when the object is not an actor, and
// the actor with nothing added when its definition is missing. It adds no movement and picks no
// skin.
CActor* plaqueCharacter(Component* object, uint32_t definitionKey, bool plaque)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionFor(definitionKey);
    if (!definition.isValid())
        return actor;
    addRep(actor, definition.representation());
    reattachAnimation(actor);
    ArchetypeParts::add<G::CFenActorRepDelegate>(actor);
    if (plaque)
        addCharacterPlaque(actor, definition.presentation());
    return actor;
}

// 1: the player's hero: its plaque shows the platform-family icon.
Component* decoratePlayerHero(Component* object, const uint32_t*, const void* record)
{
    Component* actor = setUpCharacter(object, record);
    // There is no plaque when the definition is missing or turns plaques off; the hero then simply
    // has no icon.
    if (G::CPlaque* plaque = actor ? G::CPlaque::of(actor) : nullptr)
        if (auto* icon = ArchetypeParts::add<G::CPlatformFamilyPlaqueIcon>(plaque))
            icon->setIconMode(3);
    return actor;
}

Component* decorateCharacter(Component* object, const uint32_t*, const void* record)
{
    return setUpCharacter(object, record);
}

// 4: a passive actor moves like a character and has a bare representation.
Component* decoratePassiveActor(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionFor(definitionKeyOf(record));
    if (definition.isValid())
        addMovement(actor, definition);
    // Added even when the definition is missing, since only the movement depends on it.
    addRep(actor, nullptr);
    return actor;
}

// 5: the level's presentation from the "LevelRep" record inside the level.
Component* decorateLevel(Component* object, const uint32_t*, const void* record)
{
    auto* level = G::componentAs<G::CLevel>(object);
    if (!level)
        return nullptr;
    const auto* params = static_cast<const LevelSpawnParams*>(record);
    // The LevelRep record is embedded in the level record, so its address is the level's plus a
    // fixed offset. Without a record or a level the definition is null, and presentLevel is still
    // called with it.
    const auto* definition =
        params && params->mpLevel ? reinterpret_cast<const G::LevelRepRecord*>(
                                        static_cast<const uint8_t*>(params->mpLevel) + LevelLayout::kRepresentation)
                                  : nullptr;
    G::ClientWorld::presentLevel(level, definition);
    return level;
}

// 6 and 8: a representation that follows another actor's. The definition
// is the representation record itself.
Component* attachRepresentation(Component* object, uint32_t key, CActor* parent, uint32_t attachment)
{
    // An object that is not an actor is handed back unchanged, where the other actor decorators
    // return null.
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return object;
    const DesignRecord representation = ArchetypeParts::findRecord(key, Kiv::RTTI::Engine::gActorRep.value);
    // The missing record is only logged: the actor still gets a representation component and the
    // delegate.
    if (!representation.isValid())
        KIV_LOG(Kiv::Base::kLogWarning, "Decorators: no representation 0x%08x", key);
    G::CActorRep* rep = addRep(actor, representation.data());
    // Without the parent's representation the new one stands on its own.
    G::CActorRep* target = parent ? G::CActorRep::of(parent) : nullptr;
    if (rep && target)
        rep->attachTo(target, attachment);
    ArchetypeParts::add<G::CFenActorRepDelegate>(actor);
    return actor;
}

Component* decorateMarker(Component* object, const uint32_t*, const void* record)
{
    // A marker's record names no parent: it takes the definition's point.
    const auto* params = static_cast<const MarkerSpawnParams*>(record);
    // With a null parent attachTo is never reached, so this value has no effect on a marker.
    return attachRepresentation(object, params ? params->mDefinitionId : 0, nullptr,
                                ActorPresentation{}.mAttachmentPoint);
}

Component* decorateAccessory(Component* object, const uint32_t*, const void* record)
{
    const auto* params = static_cast<const AccessorySpawnParams*>(record);
    if (!params)
        return object;
    // The owner needs its representation by now. It is looked up once, and nothing here attaches
    // the accessory later.
    return attachRepresentation(object, params->mDefinitionId, params->mpOwner, params->mValue);
}

// 7: the game mode's spawn gives the level's presentation its listener.
Component* decorateLevelCameraAndListener(Component* object, const uint32_t*, const void*)
{
    G::CLevelRep* levelRep = ArchetypeParts::firstOfType<G::CLevelRep>();
    // The level has to be presented before the game mode spawns; otherwise no listener is added
    // here.
    if (!levelRep)
        return object;
    // The level's presentation may have its listener already.
    auto* listener = G::findChild<G::CAudioListener>(levelRep);
    if (!listener)
        listener = ArchetypeParts::add<G::CAudioListener>(levelRep);
    // Set on a listener that was already there as well as on a new one.
    if (listener)
        listener->mFocusBlend = 0.01f;
    return object;
}

// 9: the capture point's representation and its presentation.
Component* decorateCapturePoint(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const uint32_t key = definitionKeyOf(record);
    // The key names a capture point record here, not an actor definition, so definitionFor cannot
    // be used.
    const DesignRecord definition = ArchetypeParts::findRecord(key, DesignTypes::gCapturePoint.value);
    if (!definition.isValid()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Decorators: no capture point 0x%08x", key);
        return actor;
    }
    // The representation is embedded in the capture point record at a fixed offset and needs no
    // lookup of its own.
    addRep(actor, definition.data() + CapturePointLayout::kRepresentation);
    // The presentation is added to the CCapturePoint component, not to the actor, so that
    // component must already be among the actor's children.
    CCapturePoint* point = G::findChild<CCapturePoint>(actor);
    auto* rep = point ? ArchetypeParts::add<G::CCapturePointRep>(point) : nullptr;
    // Without a game session the presentation component is added but not set up, and nothing here
    // returns to it.
    if (G::GameWorldView* view = rep ? sessionView() : nullptr)
        rep->setUp(definition.data(), view, Kiv::Composite::findNodeByName(G::ClientWorld::kPlaqueLayer));
    reattachAnimation(actor);
    return actor;
}

Component* decorateSimpleCharacter(Component* object, const uint32_t*, const void* record)
{
    return setUpSimpleCharacter(object, record);
}

// 10: a trigger actor: its representation and its plaque.
Component* decorateTriggerActor(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionFor(definitionKeyOf(record));
    // A trigger gets no delegate and no animation step, unlike the characters of plaqueCharacter.
    if (definition.isValid()) {
        addRep(actor, definition.representation());
        addCharacterPlaque(actor, definition.presentation());
    }
    return actor;
}

// 12: the run choice.
Component* decorateRunChoice(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const ActorDefinition definition = definitionFor(definitionKeyOf(record));
    if (definition.isValid())
        addRep(actor, definition.representation());
    // Added with or without a definition, so the choice works on the client even when its
    // representation is missing.
    ArchetypeParts::add<G::CFlexHexChoiceClient>(actor);
    return actor;
}

// 13 to 15: a simple character with a second plaque.
Component* decorateDoublePlaque(Component* object, const uint32_t*, const void* record)
{
    // The first plaque comes from this call and the second from the same definition below, so both
    // start with the same settings.
    Component* result = setUpSimpleCharacter(object, record);
    if (CActor* actor = G::componentAs<CActor>(result)) {
        // Looks the definition up directly instead of through definitionFor, which has already
        // warned about a missing key in the call above; this avoids a second Warning.
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(definitionKeyOf(record));
        if (definition.isValid())
            addCharacterPlaque(actor, definition.presentation());
    }
    return result;
}

Component* decoratePlaquelessCharacter(Component* object, const uint32_t*, const void* record)
{
    // The same steps as a simple character, without the plaque.
    return plaqueCharacter(object, definitionKeyOf(record), false);
}

Component* decoratePlaqueOnly(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    // Goes through the overload that takes a key, so a missing definition is not logged and the
    // default presentation decides whether there is a plaque.
    addCharacterPlaque(actor, definitionKeyOf(record));
    return actor;
}

Component* decorateBareRepresentation(Component* object, const uint32_t*, const void*)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    addRep(actor, nullptr);
    return actor;
}

// Ties one archetype to the function that decorates it; several archetypes may share a function.
struct DecoratorRow {
    uint32_t mArchetype;
    G::ArchetypeDecorator mDecorator;
};

const DecoratorRow kDecorators[] = {
    {Archetype::kPlayerHero, &decoratePlayerHero},
    {Archetype::kServerHero, &decorateCharacter},
    {Archetype::kAIActor, &decorateCharacter},
    {Archetype::kPassiveActor, &decoratePassiveActor},
    {Archetype::kLevel, &decorateLevel},
    {Archetype::kMarker, &decorateMarker},
    {Archetype::kGameMode, &decorateLevelCameraAndListener},
    {Archetype::kHeroAccessory, &decorateAccessory},
    {Archetype::kCapturePoint, &decorateCapturePoint},
    {Archetype::kTriggerActor, &decorateTriggerActor},
    {Archetype::kPickupActor, &decorateSimpleCharacter},
    {Archetype::kRunChoice, &decorateRunChoice},
    {Archetype::kFlaggedPickupActor, &decorateDoublePlaque},
    {Archetype::kSecondFlaggedPickupActor, &decorateDoublePlaque},
    {Archetype::kSecondTriggerActor, &decorateDoublePlaque},
    {Archetype::kStrictActor, &decoratePlaquelessCharacter},
    {Archetype::kGenericTriggerActor, &decorateSimpleCharacter},
    {Archetype::kPropActor, &decoratePlaqueOnly},
    {Archetype::kBuffCarrier, &decorateBareRepresentation},
};
// Adding or removing a row means changing this count too, so the table cannot change size
// unnoticed.
static_assert(std::size(kDecorators) == 19);

} // namespace

// Has to run once the registry exists: without one it returns silently and no archetype is
// decorated.
void registerClientArchetypeDecorators()
{
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    if (!registry)
        return;
    for (const DecoratorRow& row : kDecorators)
        registry->addDecorator(row.mArchetype, row.mDecorator);
}

G::CPlaque* addCharacterPlaque(CActor* actor, uint32_t definitionKey)
{
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(definitionKey);
    // A missing definition falls back to a default ActorPresentation, whose own enabled flag then
    // decides whether a plaque is made.
    return addCharacterPlaque(actor, definition.isValid() ? definition.presentation() : ActorPresentation{});
}

// Returns null when there is no actor, when the settings turn plaques off or when the component
// cannot be added. Each successful call adds another plaque; it does not look for an existing one,
// which decorateDoublePlaque relies on.
G::CPlaque* addCharacterPlaque(CActor* actor, const ActorPresentation& settings)
{
    if (!actor || !settings.mbPlaqueEnabled)
        return nullptr;
    auto* plaque = ArchetypeParts::add<G::CPlaque>(actor);
    if (!plaque)
        return nullptr;
    G::GameWorldView* view = sessionView();
    Kiv::Composite::Node* layer = Kiv::Composite::findNodeByName(G::ClientWorld::kPlaqueLayer);
    // An empty style counts as none and takes the default. The style is set before init.
    plaque->setStyleName(hasText(settings.mpPlaqueStyle) ? settings.mpPlaqueStyle : kDefaultCharacterPlaqueStyle);
    plaque->init(actor, view, layer, hasText(settings.mpPlaqueTitleKey) ? settings.mpPlaqueTitleKey : nullptr,
                 {1.0f, 1.0f});
    plaque->setScreenOffset({0.0f, 0.0f});
    // The plaque starts hidden, and nothing here shows it later.
    plaque->setVisible(false);
    plaque->setVerticalOffset(int32_t(settings.mPlaqueVerticalOffset));
    return plaque;
}

// Maps a game mode kind to a skin list of the actor definition. Kinds 1 to 3 keep their number,
// but the later ones do not: kind 4 uses list 5, while kinds 5 and 6 share list 4. An unknown kind
// gives -1, which chooseSkin takes as no skin.
int32_t skinListForModeKind(int32_t kind)
{
    switch (kind) {
    case 0:
    case 7:
        return 0;
    case 1:
    case 2:
    case 3:
        return kind;
    case 4:
        return 5;
    case 5:
    case 6:
        return 4;
    default:
        return -1;
    }
}

// Turns any draw into an index within the list, so the caller need not limit its range. A negative
// list or one without entries gives the default skin; the second check also keeps the remainder
// below from dividing by zero.
SkinVariant chooseSkin(const ActorDefinition& definition, int32_t list, int32_t draw)
{
    if (list < 0)
        return {};
    const uint32_t count = definition.skinCount(uint32_t(list));
    if (count == 0)
        return {};
    // Negative draws count by their size: with 3 skins, -7 becomes 7 and picks index 1. The draw
    // is widened to 64 bits first because negating the lowest 32-bit value would overflow;
    // -2147483648 becomes 2147483648 and picks index 2.
    const uint32_t index = uint32_t(draw < 0 ? -int64_t(draw) : int64_t(draw)) % count;
    return definition.skin(uint32_t(list), index);
}

// The full set-up of a character: movement, skin, representation, animation, plaque, delegate and
// visibility. It returns null when the object is not an actor. With a missing definition the actor
// comes back with none of these, so callers must not assume that it has a plaque or a
// representation.
Component* setUpCharacter(Component* object, const void* record)
{
    CActor* actor = G::componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const uint32_t key = definitionKeyOf(record);
    const ActorDefinition definition = definitionFor(key);
    if (!definition.isValid())
        return actor;
    const ActorPresentation presentation = definition.presentation();
    // Leaves the actor alone if it already has an authoritative controller; otherwise the
    // predictive one is started with the definition's nav agent and the current mode's movement
    // profile.
    addMovement(actor, definition);
    const int32_t list = skinListForModeKind(currentModeKind());
    // Only a list with entries draws, from the presentation's sequence: a
    // skin is this machine's own look and never moves the simulation's draws.
    const bool drawn = list >= 0 && definition.skinCount(uint32_t(list)) > 0;
    // The draw sits inside the conditional so that an actor without skins does not advance the
    // presentation's sequence.
    const SkinVariant skin = drawn ? chooseSkin(definition, list, Kiv::Base::drawPresentationRandom()) : SkinVariant{};
    G::CActorRep* rep = addRep(actor, definition.representation(), skin);
    // Without a hero graph the existing controller is attached again; with one, a hero graph
    // controller is added instead.
    if (!hasText(presentation.mpHeroGraph)) {
        reattachAnimation(actor);
    } else if (auto* controller = ArchetypeParts::add<G::CHeroAnimGraphController>(actor)) {
        // The graph is looked for under the representation, which is why addRep comes first. The
        // controller gets null when the representation could not be added or has no graph.
        controller->setGraph(rep ? G::findChild<G::CAnimGraph>(rep) : nullptr);
    }
    addCharacterPlaque(actor, presentation);
    ArchetypeParts::add<G::CFenActorRepDelegate>(actor);
    ArchetypeParts::add<G::CClientVisibility>(actor);
    return actor;
}

// Gives the actor a representation, its animation, the delegate and a plaque, but unlike
// setUpCharacter no movement, skin or visibility component.
Component* setUpSimpleCharacter(Component* object, const void* record)
{
    return plaqueCharacter(object, definitionKeyOf(record), true);
}

} // namespace Kiv::Solvane
