/*
 * Ties the simulated world to what the player sees and feels. start makes the single world view
 * before the world itself, the decorators then hang presentation components under spawned objects,
 * and presentLevel puts the view on screen and points it at the level's camera. stop takes this
 * apart in the reverse order, because plaques hold a plain pointer to the view. The haptics switch
 * is separate state that neither start nor stop touches.
 */
#include "KivGameplay/Client/ClientGameplay.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameEntry/Input/Haptics.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

namespace Kiv::Gameplay {

namespace {

GameWorldView* gpGameWorldView = nullptr;
bool gbHapticsEnabled = true;

// Asked again at each haptic call, so a change of input device takes effect at once.
bool gamepadActive() { return Kiv::Input::isActiveDevice(Kiv::Input::INPUT_KIND_GAMEPAD, 1); }

} // namespace

void registerAllClientPackets()
{
    registerClientPackets();
    registerCameraPacketReceivers(PacketRouter::instance());
}

namespace ClientWorld {

void initConfig(WorldConfig& config) { config.setDefaults(); }

GameWorldView* gameWorldView() { return gpGameWorldView; }

namespace {

// The world view, from the world's start; it joins the screen with the
// first level presented.
void createWorldView()
{
    if (!gpGameWorldView)
        gpGameWorldView = new GameWorldView();
}

// Under every other layer of the composite root, filling it.
void showWorldView()
{
    Kiv::Composite::Root* root = Kiv::Composite::getRoot();
    // A view that already has a parent is left alone, so later levels do not add it twice. Without
    // a root nothing happens, and the next level presented tries again.
    if (!gpGameWorldView || !root || gpGameWorldView->mpParent)
        return;
    root->addChild(gpGameWorldView, false);
    if (auto* stack = dynamic_cast<Kiv::Composite::LayoutStacked*>(root->mpLayout))
        stack->addNode(gpGameWorldView, Kiv::Composite::ALIGN_NONE, 0, 0, 0, 0, true, false);
}

void destroyWorldView()
{
    // Deleting null is harmless, so this also serves a first start. Clearing the pointer makes
    // gameWorldView answer null and lets createWorldView make a new view.
    delete gpGameWorldView;
    gpGameWorldView = nullptr;
}

} // namespace

ArchetypeRegistry* start(const WorldConfig& config)
{
    PreloadSets::reserve(kPreloadSetCount);
    // A camera of an earlier world is gone with its pools.
    destroyWorldView();
    // The view must exist before startWorld, since a bare actor's plaque takes the pointer as it
    // stands when the actor is decorated.
    createWorldView();
    ArchetypeRegistry* registry = startWorld(config);
    // One packet id stands for the whole table: if it is known, an earlier start has registered
    // the handlers. This step and the visibility test also run when startWorld answers null.
    if (!PacketRouter::instance().isRegistered(Packets::kPeerJoined.mId))
        registerAllClientPackets();
    setVisibilityTest(&CClientVisibility::visibilityTest);
    return registry;
}

void stop()
{
    // The view lets go of its camera while the world that owns the camera still exists.
    if (gpGameWorldView)
        gpGameWorldView->mCamera.reset();
    // The plaques that read the view go with the world.
    stopWorld();
    destroyWorldView();
}

void tick() { tickWorld(); }

void registerArchetypeDecorators()
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!registry)
        return;
    // The standard actor's decorator looks for the plaque that the bare actor's decorator creates,
    // so it relies on that one having run on the same actor.
    registry->addDecorator(BareActorArchetype, &decorateBareActor);
    registry->addDecorator(StandardActorArchetype, &decorateStandardActor);
    registry->addDecorator(LevelArchetype, &decorateLevel);
    registry->addDecorator(ShotArchetype, &decorateShot);
}

Component* decorateBareActor(Component* object, const uint32_t*, const void* record)
{
    CActor* actor = componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    const auto* params = static_cast<const ActorSpawnParams*>(record);
    // A missing record or an unknown definition id is no error: the representation is then
    // initialised with null and the actor still spawns.
    const ActorDefinition* definition = params ? findActorDefinition(params->mDefinitionId) : nullptr;
    if (auto* rep = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex)))
        rep->init(definition ? definition->mRepresentation : nullptr);
    // The plaque gets the raw view pointer, which is why stop deletes the view only after the
    // world.
    if (auto* plaque = componentAs<CPlaque>(createComponent(actor, CPlaque::sTypeIndex)))
        plaque->init(actor, gpGameWorldView, Kiv::Composite::findNodeByName(kPlaqueLayer), nullptr, {1.0f, 1.0f});
    return actor;
}

Component* decorateStandardActor(Component* object, const uint32_t*, const void*)
{
    CActor* actor = componentAs<CActor>(object);
    if (!actor)
        return nullptr;
    // Both lookups may find nothing, for instance when a pool was full; the actor is then kept
    // without that part.
    if (CAnimController* controller = findChild<CAnimController>(actor))
        controller->attach();
    // The locators came with the standard actor: the plaque stands on its own.
    if (CPlaque* plaque = CPlaque::of(actor))
        plaque->setAnchorLocator(CPlaque::kPlaqueLocatorHash);
    return actor;
}

Component* decorateLevel(Component* object, const uint32_t*, const void*)
{
    CLevel* level = componentAs<CLevel>(object);
    if (!level)
        return nullptr;
    // The result is ignored on purpose of the spawn: a level whose representation could not be
    // created is still returned and lives on without one.
    presentLevel(level, nullptr);
    return level;
}

CLevelRep* presentLevel(CLevel* level, const LevelRepRecord* definition)
{
    // The level's presentation holds the play camera (made by its build)
    // and the listener that hears from it.
    auto* rep = componentAs<CLevelRep>(createComponent(level, CLevelRep::sTypeIndex));
    if (!rep)
        return nullptr;
    // The level dresses the view it finds on the screen.
    showWorldView();
    if (definition)
        rep->build(definition);
    else
        createComponent(rep, CCamera::sTypeIndex);
    // Finds the camera whichever branch above made it. If there is none, the view keeps the camera
    // it had.
    if (CCamera* camera = findChild<CCamera>(rep))
        if (gpGameWorldView)
            gpGameWorldView->attachCamera(camera);
    // The level's vignette over its world.
    const LevelViewDressing& dressing = rep->viewDressing();
    // Without an applied dressing the view's present vignette stays as it is. An empty vignette
    // name is passed as null, not as an empty string.
    if (gpGameWorldView && dressing.mbApplied)
        gpGameWorldView->setFogVignette(dressing.mVignette.empty() ? nullptr : dressing.mVignette.c_str(),
                                        dressing.mVignetteFrame.c_str(), dressing.mVignetteColour,
                                        dressing.mVignetteMode);
    // Created after the camera it hears from. Its result is not checked, so a full listener pool
    // does not stop the level from being presented.
    createComponent(rep, CAudioListener::sTypeIndex);
    return rep;
}

Component* decorateShot(Component* object, const uint32_t*, const void*)
{
    CShot* shot = componentAs<CShot>(object);
    if (!shot)
        return nullptr;
    // Only the representation depends on room in the pool; the shot is returned either way, so
    // gameplay does not change when it cannot be shown.
    if (auto* rep = componentAs<CShotRep>(createComponent(shot, CShotRep::sTypeIndex)))
        rep->init(shot->mpPresentation);
    return shot;
}

} // namespace ClientWorld

namespace ClientHaptics {

void setEnabled(bool enabled) { gbHapticsEnabled = enabled; }

bool isEnabled() { return gbHapticsEnabled; }

void play(uint32_t device, uint32_t kind)
{
    if (!gbHapticsEnabled || !gamepadActive())
        return;
    if (kind == 4)
        return;
    // Kinds 1 to 3 go through as the effect number itself, so kind 2 plays effect 2, while 0 or 7
    // becomes the tick. Kind 4 has to be caught before this line, or it would tick as well.
    const uint32_t effect = kind >= 1 && kind <= 3 ? kind : Kiv::Input::HAPTIC_EFFECT_TICK;
    Kiv::Input::playHapticEffect(device, effect);
}

void playCustom(uint32_t device, float intensity, float sharpness, float duration)
{
    if (!gbHapticsEnabled || !gamepadActive())
        return;
    // The three pattern values are passed on unchanged, with no range check here.
    Kiv::Input::playHapticPattern(device, intensity, sharpness, duration);
}

} // namespace ClientHaptics

float getCameraShakeScale() { return 1.0f; }

} // namespace Kiv::Gameplay
