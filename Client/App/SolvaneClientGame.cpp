/*
 * Brings the client's services up in a fixed order, drives them frame by frame and takes them down
 * again. init() builds the layers bottom up: pools, session record, networking, music, input,
 * markup, the view's root node, the display controller, the world and at last the coordinator,
 * which needs what came before it. update() then passes each frame through them. Going to the
 * background tears down music, networking and the session record, and coming back makes them anew;
 * shutdown() takes account of which of the two states it finds. URLs may arrive on another thread,
 * so they are posted to the frame before they reach the coordinator.
 */
#include "Client/App/SolvaneClientGame.h"

#include "Client/App/ClientDisplayController.h"
#include "Client/App/GamePackets.h"
#include "Client/App/HostHooks.h"
#include "Client/App/OnlineModes.h"
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/RoleStartup.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Modules/GamePingController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Helpers/SolvaneFocusEngine.h"
#include "Client/Modules/DefaultFocusEngine.h"
#include "Client/Modules/InputContextFocusEngine.h"
#include "Client/Models/LocalNotification.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Node/DeferredRelease.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/PlaqueBarElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameKit/GameCenterHelper.h"
#include "Platform/UIKit/UserNotifications.h"

#include <cstring>
#include <memory>

namespace Kiv::Solvane {

namespace {

bool gbAlternateBundle = false;
// The game that init() last set up, not owned here. shutdown() and the destructor clear it, and
// posted URL tasks compare against it to learn whether their game is still running.
SolvaneClientGame* gpCurrent = nullptr;

// An opened URL carried to the frame's next posted-task pass.
class OpenUrlTask : public Kiv::Composite::PostedTask {
public:
    // The text is copied because the task runs later, when the caller's pointer may no longer be
    // valid. A null URL becomes an empty one.
    OpenUrlTask(SolvaneClientGame* game, const char* url) : mpGame(game), mUrl(url ? url : "") {}
    void run() override
    {
        // A game shut down meanwhile no longer takes requests.
        if (SolvaneClientGame::current() == mpGame)
            mpGame->openUrl(mUrl.c_str());
    }
    // The task holds a game pointer and a string but no node, so the removal of a node never
    // concerns it.
    bool refersTo(const Kiv::Composite::Node*) const override { return false; }

private:
    // Compared with current() before it is dereferenced, so a pointer to a game already gone is
    // not followed.
    SolvaneClientGame* mpGame;
    std::string mUrl;
};

// Each of the game's tags and converters as the markup registry now holds
// it: the tag's factory (or "missing"), and how many converters the name has.
void traceInput(void*, const std::string& line) { traceLine("%s", line.c_str()); }

void traceMarkupTypes()
{
    const Kiv::UI::UIMLTypeRegistry& registry = Kiv::UI::UIMLTypeRegistry::get();
    const GameMarkupTag* tags = gameMarkupTags();
    for (uint32_t i = 0; i < kGameMarkupTagCount; ++i) {
        const Kiv::UI::FactoryEntry* entry = registry.findFactory(tags[i].mHash);
        // A tag counts as ours when the registered factory is the very one in the game's table; a
        // hash that another factory has taken is traced as missing too.
        const bool ours = entry && entry->mpFactory == tags[i].mpFactory;
        traceLine("game 11 markup tag %u %08x %s%s", unsigned(i + 1), unsigned(tags[i].mHash), tags[i].mpName,
                  ours ? "" : " missing");
    }
    const GameMarkupConverter* converters = gameMarkupConverters();
    for (uint32_t i = 0; i < kGameMarkupConverterCount; ++i)
        traceLine("game 11 markup converter %u %08x %s x%u", unsigned(i + 1), unsigned(converters[i].mHash),
                  converters[i].mpName, unsigned(registry.findConverters(converters[i].mHash).size()));
    const uint32_t plaqueBar = Kiv::Base::hashFnv1a("PlaqueBar");
    const bool creator = Kiv::UI::findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::UI::PlaqueBarElement>()) != nullptr;
    // Styles are reported as present when the tag has both a reader and a remover; one of the two
    // alone gives "no".
    const bool styles = registry.styleReaderForTag(plaqueBar) && registry.styleRemoverForTag(plaqueBar);
    traceLine("game 11 markup plaque bar %08x creator %s styles %s", unsigned(plaqueBar), creator ? "yes" : "no",
              styles ? "yes" : "no");
}

// The player's setting, as the settings screen and the device defaults
// write it.
bool readShowHudGlyphs() { return ClientSettings::showHudGlyphs(); }

} // namespace

const char* releaseBundleId() { return KIV_RELEASE_BUNDLE_ID; }

// Compares as many characters as the release id has, so a running id that merely extends it does
// not differ: "a.b.c" against the release id "a.b" gives false, while "a.x" or the shorter "a"
// gives true. Null counts as empty on both sides, and with an empty release id nothing differs.
bool bundleDiffers(const char* running, const char* release)
{
    const char* mine = running ? running : "";
    const char* theirs = release ? release : "";
    return std::strncmp(mine, theirs, std::strlen(theirs)) != 0;
}

bool isAlternateBundle() { return gbAlternateBundle; }

void setAlternateBundle(bool alternate)
{
    gbAlternateBundle = alternate;
    // Game Center names the player by the game-scoped id in another bundle.
    Kiv::Platform::GameCenterHelper::setUseGamePlayerId(alternate);
}

// Indices up to 3 pass unchanged, negative ones included; anything larger falls back to 2. So 3
// stays 3, but 4 becomes 2.
int32_t clampIdiom(int32_t index) { return index > 3 ? 2 : index; }

SolvaneClientGame* SolvaneClientGame::current() { return gpCurrent; }

SolvaneClientGame::SolvaneClientGame()
{
    Kiv::Base::gClientEventBus.subscribe(this, kEventGlyphVisibilityChanged, &onGlyphEvent, 0, "SolvaneClientGame",
                                         "onChangedInputImageVisiblity");
}

SolvaneClientGame::~SolvaneClientGame()
{
    // Done first, so that the bus cannot call back into an object being torn down. The steps below
    // are harmless after shutdown(), which leaves the coordinator null and mbFlexHexMade false.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // The view's node belongs to the composite tree; shutdown releases it.
    mpRootNode = nullptr;
    delete mpCoordinator;
    mpCoordinator = nullptr;
    if (mbFlexHexMade)
        CFlexHexManager::destroy();
    if (gpCurrent == this)
        gpCurrent = nullptr;
}

// The bus calls a plain function with the subscriber pointer given in the constructor; this turns
// it back into the object.
void SolvaneClientGame::onGlyphEvent(void* self) { static_cast<SolvaneClientGame*>(self)->onChangedInputImageVisiblity(); }

void SolvaneClientGame::onChangedInputImageVisiblity()
{
    Kiv::UI::InputDeviceButtonImage::setGlyphsShown(readShowHudGlyphs());
}

// A smaller start that registers the packets and makes the flex-hex manager. It shares
// mbInitialised with init(), so whichever runs first turns the other into a no-op. It does not set
// gpCurrent, so shutdown() does nothing after it and the destructor releases the manager.
void SolvaneClientGame::initialise()
{
    if (mbInitialised)
        return;
    registerGamePackets();
    CFlexHexManager::create();
    mbFlexHexMade = true;
    mbInitialised = true;
}

void SolvaneClientGame::init(SolvaneClientMain* application, const char* launchUrl)
{
    if (mbInitialised)
        return;
    mbInitialised = true;
    gpCurrent = this;
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;

    setAlternateBundle(bundleDiffers(device.getBundleId(), releaseBundleId()));
    traceLine("game 1 alternate bundle %d", gbAlternateBundle ? 1 : 0);
    mpApplication = application;
    // The application's answer takes precedence; the command-line argument is read when there is
    // no application.
    mbKiosk = application ? application->isKiosk() : device.hasArgument("--kiosk");
    traceLine("game 2 application %s", application ? "set" : "none");
    DefaultPoolInitializer::initialize();
    traceLine("game 3 definition pools");
    createOnlineSessionRecord();
    // The arena challenge a player chooses in the side hub's options is held
    // here until the arena's run starts (none chosen yet).
    if (!ArenaChallengeSelection::exists())
        ArenaChallengeSelection::create();
    traceLine("game 4 online session record");
    SolvaneClientNetworking::create();
    traceLine("game 5 client networking");
    SolvaneCompositeAudioEngine::create();
    traceLine("game 6 music engine");
    InputMap* inputMap = InputMap::create();
    // The recorder works on the input map itself, so it is made after the map, and shutdown()
    // drops it before the map is destroyed. Without a trace hook neither recorder exists.
    if (inputMap && getHostHooks().mpTrace && !mpInputTrace)
        mpInputTrace = std::make_unique<InputMapRecorder>(*inputMap, &traceInput, nullptr);
    if (getHostHooks().mpTrace && !mpPlayerTrace)
        mpPlayerTrace = std::make_unique<PlayerTrace>();
    traceLine("game 7 input map");
    registerSolvaneFocusEngines();
    traceLine("game 8 focus factories %08x %08x", unsigned(Kiv::Composite::DefaultFocusEngine::TYPE),
              unsigned(Kiv::Composite::InputContextFocusEngine::TYPE));
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    traceLine("game 9 document manager");
    GameTheme::build();
    traceLine("game 10 theme %s %08x", GameTheme::kThemeName, unsigned(GameTheme::themeId));
    Kiv::UI::registerUIMLCoreTypes();
    registerGameMarkupTypes();
    traceMarkupTypes();
    Kiv::UI::InputDeviceButtonImage::setGamepadBindingProvider(this);
    Kiv::UI::InputDeviceButtonImage::setKeyboardBindingProvider(&mKeyboardIntentProvider);
    // The prompts show the pad look on a console idiom.
    Kiv::UI::InputDeviceButtonImage::setIdiomSource(&Kiv::UI::UIMLDocumentManager::mode);
    // The event reports later changes of the setting, so the current value is applied once here.
    onChangedInputImageVisiblity();
    traceLine("game 12 intent providers glyphs %d", Kiv::UI::InputDeviceButtonImage::glyphsShown() ? 1 : 0);
    // The idiom is set before the application document is read below.
    const int32_t idiom = clampIdiom(idiomIndexOfFamily(device.getDeviceFamily()));
    documents->setIdiom(idiom);
    traceLine("game 13 idiom %d", int(documents->idiom()));
    documents->setApplicationDocument(kProjectName, kApplicationDocument);
    traceLine("game 14 application document %s %s %08x %s", documents->assetRoot().c_str(),
              documents->documentUrl().c_str(), unsigned(documents->documentHash()),
              documents->applicationDocument() ? "read" : "missing");

    // The view's root node under the composite root.
    mpRootNode = new Kiv::Composite::ViewNode();
    // Without a composite root the node is still made and start-up goes on; the node then simply
    // has no parent.
    if (Kiv::Composite::Root* root = Kiv::Composite::getRoot())
        root->addChild(mpRootNode, true);
    traceLine("game 15 view root node %s", Kiv::Composite::getRoot() ? "under the root" : "without a root");
    // The display controller opens the view with the display configuration.
    mpDisplay = new ClientDisplayController(Kiv::Composite::getRoot(), mpRootNode);
    DisplayConfig display;
    // Both calls fill the same record, so what the second one writes replaces the initial values.
    ClientSettings::initDisplayConfig(display);
    ClientSettings::loadDisplayConfig(display);
    mpDisplay->applyConfig(application ? application->getPlatform() : nullptr, display);
    traceLine("game display controller %ux%u", unsigned(mpDisplay->width()), unsigned(mpDisplay->height()));

    // A dedicated server starts its own world, without presentation.
    const OnlineOptions options = OnlineOptions::fromArguments();
    // Every mode but kClient counts as a host, the dedicated server included. For the server
    // mbWorldStarted is not set here, so the flag is not used to stop a role this object did not
    // start.
    mbRoleHost = options.mMode != OnlineOptions::Mode::kClient;
    if (options.mMode == OnlineOptions::Mode::kServer) {
        traceLine("game 16 world left to the server");
        traceLine("game 17 packet tables left to the server");
    } else {
        const Kiv::Gameplay::WorldConfig config = roleWorldConfig();
        const GameRole role = mbRoleHost ? GameRole::kHost : GameRole::kClient;
        // A failed start is traced and start-up continues; update() then skips the world tick and
        // shutdown() skips stopRole().
        mbWorldStarted = startRole(role, config);
        traceLine("game 16 world %s {%d, %d, %d, %d, %d, %d} role %s pipelines damage %d heal %d",
                  mbWorldStarted ? "started" : "failed", int(config.startNetworking), int(config.peerTimeoutSeconds),
                  int(config.maxPeers), int(config.immediateActions), int(config.localPlayerAuthority),
                  int(config.networkedSession), roleName(role), Kiv::Gameplay::hasPipeline(Kiv::Gameplay::DamagePipeline::kDamageKind) ? 1 : 0,
                  Kiv::Gameplay::hasPipeline(Kiv::Gameplay::DamagePipeline::kHealKind) ? 1 : 0);
        registerGamePackets();
        traceLine("game 17 packet tables");
    }
    GamePingController::create();
    traceLine("game 18 ping controller");
    CFlexHexManager::create();
    mbFlexHexMade = true;
    traceLine("game 19 flex-hex manager");
    // The coordinator hangs its layers on the view's root node, so the node must exist by now and
    // must outlive it.
    mpCoordinator = new SolvaneClientCoordinator(mpRootNode);
    mpCoordinator->start();
    traceLine("game 20 coordinator %s", mpCoordinator->isStarted() ? "started" : "not started");
    LocalNotification::initialize();
    LocalNotification::clearAll();
    traceLine("game 21 notifications initialised and cleared");
    // Handled last because the coordinator has to exist: without one, handleUrl() deletes the
    // request without offering it to a flow.
    if (launchUrl) {
        traceLine("game 22 launch url");
        openUrl(launchUrl);
    } else {
        traceLine("game 22 no launch url");
    }
}

bool SolvaneClientGame::onFrameThread() const
{
    // With no application, or none running a frame thread, whichever thread calls does the frame's
    // work, so the URL can be handled at once.
    if (!mpApplication || !mpApplication->isFrameThreadRunning())
        return true;
    return std::this_thread::get_id() == mFrameThread.load();
}

void SolvaneClientGame::openUrl(const char* url)
{
    if (!onFrameThread()) {
        // The coordinator and the scene graph are the frame's: the URL waits
        // for the next posted-task pass.
        if (!Kiv::Composite::postTask(new OpenUrlTask(this, url)))
            KIV_LOG(Kiv::Base::kLogWarning, "SolvaneClientGame: an opened URL came while no frame runs; dropped");
        return;
    }
    handleUrl(url ? url : "");
}

void SolvaneClientGame::handleUrl(const std::string& url)
{
    // A URL from which no request can be made ends here, with a trace line as its only effect.
    Kiv::Composite::DeepLink* request = Kiv::Composite::createDeepLink(&SolvaneDeepLinkFactory::instance(), url);
    traceLine("game url %s", request ? "request" : "no request");
    if (!request)
        return;
    if (mpCoordinator)
        mpCoordinator->handleRequest(request);
    // The request belongs to this method. The coordinator keeps a clone when no flow takes it, so
    // deleting the original is right in either case.
    delete request;
}

void SolvaneClientGame::update(float rawDelta, float gameDelta)
{
    (void)gameDelta;
    // Stored anew each frame, so onFrameThread() follows the frame if it moves to another thread;
    // it is read from other threads, hence the atomic store.
    mFrameThread.store(std::this_thread::get_id());
    SolvaneClientNetworking::update(rawDelta);
    // The flag is cleared before layout() runs, so a request made meanwhile is kept for the next
    // frame. Running ahead of the display controller's update lets that update see the request in
    // the same frame.
    if (mbLayoutRequested) {
        mbLayoutRequested = false;
        layout();
    }
    if (mpDisplay)
        mpDisplay->update();
    if (mpCoordinator)
        mpCoordinator->update();
    SolvaneCompositeAudioEngine::update(rawDelta);
    if (mbWorldStarted)
        Kiv::Gameplay::ClientWorld::tick();
    if (mpPlayerTrace)
        mpPlayerTrace->frame();
    traceLine("game update networking view coordinator music world-tick");
}

void SolvaneClientGame::layout()
{
    ++mLayouts;
    if (mpDisplay)
        mpDisplay->requestLayout();
}

void SolvaneClientGame::pause()
{
    // In the background a pause is ignored, since the deeper suspension already covers it.
    if (mbPaused || mbInBackground)
        return;
    mbPaused = true;
    traceLine("game pause");
}

void SolvaneClientGame::resume()
{
    if (!mbPaused || mbInBackground)
        return;
    mbPaused = false;
    LocalNotification::clearAll();
    traceLine("game resume notifications cleared");
}

void SolvaneClientGame::enterBackground()
{
    if (mbInBackground)
        return;
    // Background replaces pause. A game paused and then sent to the background returns unpaused,
    // and a resume() that follows does nothing, because enterForeground() has cleared the
    // notifications itself.
    mbPaused = false;
    mbInBackground = true;
    // The flows are suspended while music, networking and the session record still exist;
    // enterForeground() mirrors this by making all three before it resumes the coordinator.
    if (mpCoordinator)
        mpCoordinator->onHardSuspend();
    LocalNotification::scheduleReminders(mbKiosk);
    SolvaneCompositeAudioEngine::destroy();
    SolvaneClientNetworking::destroy();
    destroyOnlineSessionRecord();
    traceLine("game background reminders %zu",
              Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().pendingNotificationRequests().size());
}

void SolvaneClientGame::enterForeground()
{
    if (!mbInBackground)
        return;
    mbInBackground = false;
    createOnlineSessionRecord();
    SolvaneClientNetworking::create();
    SolvaneCompositeAudioEngine::create();
    if (mpCoordinator)
        mpCoordinator->resume();
    LocalNotification::clearAll();
    traceLine("game foreground notifications cleared");
}

void SolvaneClientGame::shutdown()
{
    // Lets a second call, or a call on a game that is not the current one, pass without effect.
    if (!mbInitialised || gpCurrent != this)
        return;
    LocalNotification::scheduleReminders(mbKiosk);
    LocalNotification::resetPool();
    // The coordinator goes first among the objects: its layers sit on the root node, which is
    // released further down.
    delete mpCoordinator;
    mpCoordinator = nullptr;
    // Each provider is withdrawn only if it is still this game's, so one that somebody else has
    // set since stays in place.
    if (Kiv::UI::InputDeviceButtonImage::gamepadBindingProvider() == this)
        Kiv::UI::InputDeviceButtonImage::setGamepadBindingProvider(nullptr);
    if (Kiv::UI::InputDeviceButtonImage::keyboardBindingProvider() == &mKeyboardIntentProvider)
        Kiv::UI::InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
    Kiv::UI::InputDeviceButtonImage::setIdiomSource(nullptr);
    // Whatever waits for deferred release goes now, while the world, the display controller and
    // the document manager still exist.
    Kiv::Composite::flushDeferredReleases();
    if (mbFlexHexMade) {
        CFlexHexManager::destroy();
        mbFlexHexMade = false;
    }
    GamePingController::destroy();
    if (mbWorldStarted) {
        // Components are cleared before the role that runs their world is stopped.
        Kiv::Gameplay::clearAllComponents();
        stopRole(mbRoleHost ? GameRole::kHost : GameRole::kClient);
        mbWorldStarted = false;
    }
    // The controller was given the root node, so it is deleted before that node is released.
    delete mpDisplay;
    mpDisplay = nullptr;
    if (mpRootNode) {
        mpRootNode->releaseDeferred();
        // releaseDeferred() merely queues the node; this flush lets it go before the document
        // manager is destroyed.
        Kiv::Composite::flushDeferredReleases();
        mpRootNode = nullptr;
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    mpInputTrace.reset();
    mpPlayerTrace.reset();
    InputMap::destroy();
    // enterBackground() has already destroyed these three, so they are taken down here only when
    // the game shuts down from the foreground.
    if (!mbInBackground) {
        SolvaneCompositeAudioEngine::destroy();
        SolvaneClientNetworking::destroy();
        destroyOnlineSessionRecord();
    }
    ArenaChallengeSelection::destroy();
    DefaultPoolInitializer::reset();
    gpCurrent = nullptr;
    traceLine("game shutdown");
}

} // namespace Kiv::Solvane
