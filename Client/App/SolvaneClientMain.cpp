#include "Client/App/SolvaneClientMain.h"

#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsEvents.h"
#include "Client/Analytics/AnalyticsNotificationsListener.h"

#include "Client/App/SolvaneClientLocalization.h"

#include "Client/App/DefinitionReport.h"
#include "Client/App/HostHooks.h"
#include "Client/App/OnlineModes.h"
#include "Client/App/RoleStartup.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"
#include "KivComposite/Root/CompositeQueue.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleSystem.h"
#include "KivPlatform2/SimpleHttpClient.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputModule.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/PreloadSets.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Modules/WorldModule.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Presentation/PresentationModule.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivServices/Services.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Foundation/HostProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace Kiv::Solvane {

using Kiv::GameEntry::ApplicationMessage;

namespace {

constexpr char kAppDataScheme[] = "appdata";
constexpr char kBuildScheme[] = "build";

// Each service the start made, among the lines of start-up step 19, and
// each the stop ended, before shutdown step 7's own line.
void traceServiceStep(bool start, const char* service)
{
    if (start)
        traceLine("startup 19 service started %s", service);
    else
        traceLine("service stopped %s", service);
}

// The phase callbacks that ran in the current frame, as index digits. Only
// the thread running the frame touches it.
char gCallbacksRun[Kiv::Gameplay::kPhaseCallbackCount + 1];
uint32_t gCallbackCount = 0;

// Every phase callback flushes the action queue.
void flushActions(uint32_t index, float)
{
    Kiv::Gameplay::ActionQueue::flush();
    if (gCallbackCount < Kiv::Gameplay::kPhaseCallbackCount && index < 10)
        gCallbacksRun[gCallbackCount++] = char('0' + index);
}

// After phases 2 to 5: client networking pumps its connection (the
// keep-alive, then the send buffer), then the online mode.
void afterWorldPhases(void* online)
{
    gCallbacksRun[gCallbackCount] = '\0';
    SolvaneClientNetworking::pump();
    if (online)
        static_cast<OnlineMode*>(online)->pump();
    traceLine("step 14 network pump");
}

// Between the frame's queued actions and its late phase: silent peers
// time out.
void beforeLatePhase(void*)
{
    traceLine("step 15 timers");
    traceLine("step 16 action flush");
    Kiv::Gameplay::networkUpdate();
    traceLine("step 17 peers");
}

void traceModuleStep(void*, const char* step, const Kiv::Base::EngineModule& module)
{
    traceLine("module %s %u", step, module.kind());
}

// Which of the renderer's light and mesh services are live.
void traceRendererServices(const char* when)
{
    const Kiv::Rasterizer::StaticMeshGeometryEngine* staticEngine = Kiv::Rasterizer::getStaticMeshEngine();
    const Kiv::Rasterizer::SkinnedMeshGeometryEngine* skinnedEngine = Kiv::Rasterizer::getSkinnedMeshEngine();
    traceLine("renderer %s lights %d meshes %d engines %s %s", when, Kiv::Rasterizer::getLightManager() ? 1 : 0,
              Kiv::Rasterizer::getMeshManager() ? 1 : 0, staticEngine ? staticEngine->getName() : "none",
              skinnedEngine ? skinnedEngine->getName() : "none");
    const Kiv::Rasterizer::TerrainBasicGeometryEngine* basicTerrain = Kiv::Rasterizer::getTerrainBasicEngine();
    const Kiv::Rasterizer::TerrainClipmapsGeometryEngine* clipmapTerrain = Kiv::Rasterizer::getTerrainClipmapsEngine();
    traceLine("terrain %s engines %s %s", when, basicTerrain ? basicTerrain->getName() : "none",
              clipmapTerrain ? clipmapTerrain->getName() : "none");
    traceLine("shadow views %s %s", when, Kiv::Gameplay::shadowViewTableLive() ? "live" : "none");
    traceLine("fog of war %s %s queue %s", when, Kiv::Rasterizer::FogOfWar::getState() ? "live" : "none",
              Kiv::Rasterizer::FogOfWar::getFogQueue().isCreated() ? "created" : "none");
}

// The effects the game asks for by name, with the serial each instance took
// (-1: the effect could not be read, no instance).
void traceEffectRequest(const char* name, int32_t serial) { traceLine("effect %s serial %d", name, serial); }

} // namespace

Kiv::GameEntry::Application* SolvaneClientMain::create() { return new SolvaneClientMain(); }

SolvaneClientMain::SolvaneClientMain() = default;

SolvaneClientMain::~SolvaneClientMain()
{
    // The shell shuts down first; this only guards a frame thread left running.
    mFrameThread.stop();
}

int32_t SolvaneClientMain::tickRateFromArguments()
{
    const char* text = Kiv::Base::gDeviceInfo.getArgumentValue("--fps");
    if (!text || !*text || std::strlen(text) > 4)
        return kDefaultTickRate;
    int32_t rate = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return kDefaultTickRate;
        rate = rate * 10 + (*p - '0');
    }
    return rate <= 1000 ? rate : kDefaultTickRate;
}

void SolvaneClientMain::init(const char* launchUrl)
{
    traceLine("init");
    Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    // 1-3: the title id (one set before stays), the file system without
    // mounts, the text registry.
    device.setTitleId(kTitleId);
    traceLine("startup 1 title id %s", device.mTitleId);
    Kiv::VFS::createFileSystem(false);
    traceLine("startup 2 file system");
    Kiv::Base::Localization::init();
    traceLine("startup 3 text registry");
    // 4-6: dispatch, tasks, the main queue.
    const uint32_t threads = std::clamp(device.getCpuCores(), 1u, 8u);
    mbDispatchStarted = Kiv::Base::initDispatch(threads, kDispatchJobNodes, nullptr);
    if (!mbDispatchStarted)
        KIV_LOG(Kiv::Base::kLogError, "SolvaneClientMain: the dispatch system did not start");
    traceLine("startup 4 dispatch threads %u jobs %u", threads, kDispatchJobNodes);
    mbTasksStarted = Kiv::Base::TaskSystem::create(kTaskPayloadHeapSize);
    if (!mbTasksStarted)
        KIV_LOG(Kiv::Base::kLogError, "SolvaneClientMain: the task system did not start");
    traceLine("startup 5 tasks %u", kTaskPayloadHeapSize);
    Kiv::GameEntry::createMainQueue();
    traceLine("startup 6 main queue %s",
              Kiv::GameEntry::getMainQueue() ? Kiv::GameEntry::getMainQueue()->name() : "none");
    // 7-8: the screen may dim as usual; both landscapes.
    if (Kiv::GameEntry::ApplicationPlatform* platform = getPlatform())
        platform->setIdleTimerEnabled(true);
    traceLine("startup 7 idle timer enabled");
    setAllowedOrientations(kAllowedOrientations);
    traceLine("startup 8 orientations %d", kAllowedOrientations);
    // 9: appdata and build.
    mountFolders();
    // 10-15: the stores, the sockets, the data manager's start,
    // the phase callbacks.
    startEngineModules();

    // 16: start-up settings, kiosk record, language, the preference store.
    StartupSettings::resetAndLoad();
    ClientSettings::initKiosk();
    mbKiosk = ClientSettings::isKioskMode();
    SolvaneClientLocalization::selectAndLoad(device.getPreferredLanguages());
    ClientSettings::start();
    traceLine("startup 16 settings kiosk %d language %s first run", mbKiosk ? 1 : 0,
              Kiv::Base::languageCode(Kiv::Base::getLanguage()));
    // 17: the tick rate of the player's setting (0: the display's own rate);
    // each tick waits for its frame when the host runs unpaced.
    mbLockstep = tickRateFromArguments() == 0;
    setTickRate(ClientSettings::targetFps());
    startTick();
    traceLine("startup 17 tick rate %d", getTickRate());
    // 18: the first definitions.
    waitForDefinitions();
    // 19: the services; no cloud storage in kiosk mode.
    const uint32_t serviceFlags = mbKiosk ? kServiceFlagsKiosk : kServiceFlags;
    traceLine("startup 19 services 0x%x", serviceFlags);
    Kiv::Services::setServicesStepReport(&traceServiceStep);
    Kiv::Services::servicesStart({serviceFlags});
    mServicesTrace.attach();
    // 20: analytics, only when enabled.
    mbAnalytics = Kiv::Services::serviceAnalyticsSwitchIsStarted();
    if (mbAnalytics) {
        Analytics::start(kAnalyticsProvider);
        traceLine("analytics start 0x%x", kAnalyticsProvider);
        AnalyticsNotificationsListener::create();
        traceLine("analytics listener create");
        AnalyticsEvents::markSessionStart();
        traceLine("analytics session start");
    }
    traceLine("startup 20 analytics %s", mbAnalytics ? "on" : "off");
    // 21: the platform modules.
    SolvaneClientPlatform::setupPlatform();
    traceLine("startup 21 platform modules");
    SolvaneClientPlatform::notifyStatusCode(4);
    SolvaneClientPlatform::notifyStatus(9, "$Startup");
    // 22: the client game (none in a dedicated server: one process is one
    // peer) and the frame hook.
    mbDedicatedServer = OnlineOptions::fromArguments().mMode == OnlineOptions::Mode::kServer;
    if (!mbDedicatedServer) {
        mpGame = std::make_unique<SolvaneClientGame>();
        mpGame->init(this, launchUrl);
    }
    mpFrameHook.reset(SolvaneClientPlatform::frameHook());
    if (launchUrl && *launchUrl) {
        mClientUrls.emplace_back(launchUrl);
        traceLine("client url %zu", mClientUrls.back().size());
    }
    traceLine("startup 22 client game %s", mpGame ? "made" : "none");
    // 23: the client start-up event.
    Kiv::Base::gClientEventBus.publish(kClientStartupEvent);
    traceLine("startup 23 event 0x%x", kClientStartupEvent);
    mbInitialized = true;
    mbSuspended = false;
    mbHardSuspended = false;
    // 24: last, the frame thread.
    const bool threaded = startFrameThread();
    traceLine("startup 24 frame thread %s", threaded ? "started" : "inline");
}

void SolvaneClientMain::waitForDefinitions()
{
    // The engine's definitions: every document of the ROOT bundle.
    const int32_t pool = Kiv::Gameplay::getFirstDefinitionPoolIndex();
    const bool loaded = Kiv::Gameplay::loadDefinitions(pool, nullptr, nullptr);
    traceLine("definitions load pool %d %s", pool, loaded ? "done" : "failed");
    if (mpDataCoreModule)
        traceDefinitionReport(mpDataCoreModule->bundleTable(), Kiv::Gameplay::getDefinitionPools(), pool);
    if (Kiv::DataMgr::Scheduler* jobs = scheduler())
        jobs->flush();
    traceLine("startup 18 definitions %s", loaded ? "loaded" : "missing");
}

void SolvaneClientMain::shutdown()
{
    traceLine("shutdown");
    if (!mbInitialized) {
        stopTick();
        stopFrameThread();
        return;
    }
    // 1: the analytics session ends.
    if (mbAnalytics) {
        AnalyticsEvents::sessionEnd();
        traceLine("shutdown 1 analytics session end");
        Analytics::stop(kAnalyticsProvider);
        traceLine("analytics stop 0x%x", kAnalyticsProvider);
    }
    // 2: the frame thread (already stopped when hard-suspended).
    stopTick();
    if (!mbHardSuspended)
        stopFrameThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    traceLine("shutdown 2 frame thread %s", mFrameThread.isRunning() ? "running" : "stopped");
    // 3: the online mode and the client game.
    mpOnline.reset();
    if (mpGame) {
        mpGame->shutdown();
        mpGame.reset();
    }
    traceLine("shutdown 3 client game");
    // 4: the client's preload sets let their assets go.
    Kiv::Gameplay::PreloadSets::clear();
    traceLine("shutdown 4 preloads");
    // 5: platform modules, the simple HTTP client, last run, start-up
    // settings, kiosk record.
    SolvaneClientPlatform::shutdownPlatform();
    Kiv::Platform::SimpleHttpClient::destroy();
    ClientSettings::recordLastRunTime();
    StartupSettings::reset();
    ClientSettings::releaseKiosk();
    traceLine("shutdown 5 settings");
    // 6: the text registry.
    Kiv::Base::Localization::shutdown();
    traceLine("shutdown 6 text registry");
    // 7: the services.
    mServicesTrace.detach();
    Kiv::Services::servicesStop();
    Kiv::Services::setServicesStepReport(nullptr);
    traceLine("shutdown 7 services");
    // 8: the analytics listener.
    if (mbAnalytics) {
        AnalyticsNotificationsListener::destroy();
        traceLine("shutdown 8 analytics listener destroy");
    }
    // 9: stores, sockets, data manager, main queue, tasks, dispatch,
    // the engine's event bus.
    stopEngineModules();
    if (mbSocketsStarted)
        Kiv::Gameplay::shutdownSockets();
    mbSocketsStarted = false;
    Kiv::GameEntry::destroyMainQueue();
    if (mbTasksStarted)
        Kiv::Base::TaskSystem::destroy();
    if (mbDispatchStarted)
        Kiv::Base::shutdownDispatch();
    // The data core takes the file system with it; this catches a start-up
    // that never got that far.
    Kiv::VFS::destroyFileSystem();
    Kiv::Base::gEngineEventBus.clear();
    traceLine("shutdown 9 engine");
    // 10: the uploader.
    if (mbAnalytics) {
        Analytics::shutdown(kAnalyticsProvider);
        traceLine("shutdown 10 analytics shutdown 0x%x", kAnalyticsProvider);
    }
    // 11: the frame hook.
    mpFrameHook.reset();
    traceLine("shutdown 11 frame hook");
    mbTasksStarted = false;
    mbDispatchStarted = false;
    mbInitialized = false;
    mbAnalytics = false;
}

void SolvaneClientMain::mountFolders()
{
    // F: the folder of the executable (it ends with a separator).
    char folder[1024];
    if (!Kiv::Base::gDeviceInfo.getPath(Kiv::Platform::kFolderExecutable, folder, sizeof folder)) {
        KIV_LOG(Kiv::Base::kLogWarning, "SolvaneClientMain: no folder of the executable; nothing mounted");
        return;
    }
    std::string base(folder);
    if (!base.empty() && base.back() != '/')
        base += '/';
    const std::string data = base + "Data";
    const std::string pack = base + "Pack";
    // Packed data beside the executable wins over the loose folder; a file
    // named "Pack" is no pack.
    const bool packed = Kiv::Base::isDirectory(pack.c_str());
    const std::string& chosen = packed ? pack : data;
    char line[1200];
    Kiv::VFS::mount(kAppDataScheme, base.c_str(), false);
    std::snprintf(line, sizeof line, "Mount 'appdata' : '%s'", base.c_str());
    KIV_LOG(Kiv::Base::kLogInfo, "%s", line);
    traceLine("startup 9 %s", line);
    Kiv::VFS::mount(kBuildScheme, chosen.c_str(), packed);
    std::snprintf(line, sizeof line, "Mount 'build'   : '%s'", chosen.c_str());
    KIV_LOG(Kiv::Base::kLogInfo, "%s", line);
    traceLine("startup 9 %s", line);
    traceLine("startup 9 build device %s", packed ? "pack" : "disk");
}

void SolvaneClientMain::startEngineModules()
{
    // Every data type, in registry order, before the first definition blob.
    registerStartupTypes();
    Kiv::Base::setModuleStepListener(&traceModuleStep, nullptr);
    Kiv::DataMgr::createDataCoreModule(false);
    traceLine("startup 10 store 1 flags 0");
    Kiv::Input::createInputModule();
    traceLine("startup 10 store 5");
    // The renderer start makes the shadow view table through these steps.
    Kiv::Gameplay::installShadowing();
    Kiv::Rasterizer::createPresentationModule(kSoundMemorySize, 0, nullptr);
    traceLine("startup 10 store 4 budget %u", kSoundMemorySize);
    Kiv::Gameplay::createWorldModule(kWorldBlockSize, &registerComponentTypes, kWorldFlags,
                                     kWorldReservedBytes, kDefinitionPoolBytes);
    traceLine("startup 10 store 3 block %u reserved %u pool %u flags %u", kWorldBlockSize, kWorldReservedBytes,
              kDefinitionPoolBytes, kWorldFlags);
    Kiv::Base::createEmptyModule();
    traceLine("startup 10 store 0");
    // 11: the socket layer (broken pipes are ignored from here on).
    Kiv::Gameplay::initSockets();
    mbSocketsStarted = true;
    traceLine("startup 11 sockets");
    // 12: the simple HTTP client (the platform's kernel starts with the
    // platform, 21).
    const bool simpleHttp = Kiv::Platform::SimpleHttpClient::create();
    traceLine("startup 12 simple http client %s", simpleHttp ? "made" : "none");
    // 13: every module's start, then every module's second step.
    Kiv::Base::startModules();
    traceRendererServices("started");
    Kiv::Particles::setEffectTraceSink(&traceEffectRequest);

    mpWorldModule = Kiv::Base::findModule(Kiv::Base::kModuleGameplayWorld);
    mpPresentationModule = Kiv::Base::findModule(Kiv::Base::kModulePresentation);
    mpDataCoreModule = Kiv::DataMgr::findDataCoreModule();
    mpUnusedModule = Kiv::Base::findModule(Kiv::Base::kModuleUnused);
    if (!mpUnusedModule)
        traceLine("module 2 none");
    if (Kiv::DataMgr::Scheduler* jobs = scheduler()) {
        std::string names;
        for (uint32_t i = 0; i < jobs->storeCount(); ++i)
            names.append(" ").append(jobs->store(i)->name());
        traceLine("stores%s", names.c_str());
    }
    Kiv::Base::beginModules();
    traceLine("startup 13 data manager started");
    // 14: the modules kept, then one update step.
    if (Kiv::DataMgr::Scheduler* jobs = scheduler())
        jobs->flush();
    traceLine("startup 14 kept world %d presentation %d definitions %d", mpWorldModule ? 1 : 0,
              mpPresentationModule ? 1 : 0, mpDataCoreModule ? 1 : 0);

    // 15: every phase callback flushes the action queue.
    for (uint32_t index = 0; index < Kiv::Gameplay::kPhaseCallbackCount; ++index)
        Kiv::Gameplay::setPhaseCallback(index, &flushActions);
    traceLine("startup 15 phase callbacks %u", unsigned(Kiv::Gameplay::kPhaseCallbackCount));
    mClock = Kiv::Base::FrameClock();
    mClock.setMaxDelta(kMaxFrameDelta);
    // The frame thread takes the update queue while it runs.
    mFrameThread.addFrameQueue(Kiv::Gameplay::getWorldUpdateQueue());
}

void SolvaneClientMain::stopEngineModules()
{
    mFrameThread.removeFrameQueue(Kiv::Gameplay::getWorldUpdateQueue());
    Kiv::Base::endModules();
    Kiv::Base::shutdownModules();
    Kiv::Particles::setEffectTraceSink(nullptr);
    traceRendererServices("stopped");
    Kiv::Base::setModuleStepListener(nullptr, nullptr);
    mpWorldModule = nullptr;
    mpPresentationModule = nullptr;
    mpDataCoreModule = nullptr;
    mpUnusedModule = nullptr;
}

Kiv::DataMgr::Scheduler* SolvaneClientMain::scheduler() const
{
    return mpDataCoreModule ? mpDataCoreModule->scheduler() : nullptr;
}

void SolvaneClientMain::suspend()
{
    if (mbKiosk) {
        suspendHard();
        return;
    }
    traceLine("suspend");
    if (mbHardSuspended || mbSuspended)
        return;
    mbSuspended = true;
    if (mpGame)
        mpGame->pause();
    stopFrameThread();
    stopTick();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    Kiv::Rasterizer::Backend::prepareSuspend();
    Kiv::Rasterizer::Backend::suspend();
    Kiv::Sound::suspend();
}

void SolvaneClientMain::suspendHard()
{
    traceLine("suspendHard");
    if (mbHardSuspended)
        return;
    // The steps run in full whether or not a suspend came first.
    const bool wasSuspended = mbSuspended;
    mbHardSuspended = true;
    mbSuspended = false;
    if (mbAnalytics) {
        AnalyticsEvents::sessionEnd();
        traceLine("analytics session end");
        Analytics::endSession(kAnalyticsProvider);
        traceLine("analytics end session 0x%x", kAnalyticsProvider);
    }
    stopFrameThread();
    stopTick();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    if (mpGame)
        mpGame->enterBackground();
    SolvaneClientPlatform::suspendModules();
    if (!wasSuspended) {
        Kiv::Rasterizer::Backend::prepareSuspend();
        Kiv::Rasterizer::Backend::suspend();
    }
    Kiv::Sound::suspend();
    if (mbAnalytics) {
        traceLine("analytics flush");
        Analytics::shutdown(kAnalyticsProvider);
        traceLine("analytics shutdown uploader 0x%x", kAnalyticsProvider);
    }
}

void SolvaneClientMain::resume()
{
    if (mbKiosk) {
        resumeFromHard();
        return;
    }
    traceLine("resume");
    if (!mbInitialized || !mbSuspended || mbHardSuspended)
        return;
    mbSuspended = false;
    Kiv::Sound::resume();
    Kiv::Rasterizer::Backend::resume();
    startFrameThread();
    startTick();
    if (mpGame)
        mpGame->resume();
}

void SolvaneClientMain::resumeFromHard()
{
    traceLine("resumeFromHard");
    if (!mbInitialized || !mbHardSuspended)
        return;
    mbHardSuspended = false;
    Kiv::Sound::resume();
    if (mbAnalytics) {
        Analytics::configureEndpoint(kAnalyticsProvider);
        traceLine("analytics configure endpoint 0x%x", kAnalyticsProvider);
        AnalyticsEvents::markSessionStart();
        traceLine("analytics session start");
    }
    Kiv::Rasterizer::Backend::resume();
    SolvaneClientPlatform::resumeModules();
    // The devices start afresh: touches and keys held when the background
    // came are no longer down.
    Kiv::Input::resetInput();
    traceLine("input devices reset");
    if (mpGame)
        mpGame->enterForeground();
    startFrameThread();
    startTick();
}

void SolvaneClientMain::onMessage(ApplicationMessage code, const void* payload)
{
    std::lock_guard<std::mutex> lock(mApplicationMutex);
    switch (code) {
    case Kiv::GameEntry::kMessageCallIncoming:
    case Kiv::GameEntry::kMessageCallDialing:
    case Kiv::GameEntry::kMessageCallConnected:
        mFrameMessages.push_back(kPhoneCallMessage);
        break;
    case Kiv::GameEntry::kMessageOpenUrl: {
        if (!payload)
            break;
        // The field holds at most kOpenUrlSize - 1 characters before its end.
        const char* text = static_cast<const char*>(payload);
        mClientUrls.emplace_back(text, strnlen(text, Kiv::GameEntry::kOpenUrlSize - 1));
        traceLine("client url %zu", mClientUrls.back().size());
        if (mpGame)
            mpGame->openUrl(mClientUrls.back().c_str());
        break;
    }
    default:
        break;
    }
}

void SolvaneClientMain::tick()
{
    ++mTicks;
    if (mFrameThread.isRunning()) {
        const uint64_t frame = mFrameThread.framesRun() + 1;
        mFrameThread.post();
        // Unpaced ticks (the host runs without sleeping) wait for their
        // frame, so every tick runs exactly one.
        if (mbLockstep)
            mFrameThread.waitForFrames(frame);
    } else {
        runFrame();
    }
    Kiv::GameEntry::drainMainQueue();
    traceLine("drain %llu", (unsigned long long)mTicks);
}

void SolvaneClientMain::step() { tick(); }

void SolvaneClientMain::onResize(float width, float height)
{
    {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        mResizeWidth = width;
        mResizeHeight = height;
    }
    mbResizePending = true;
    if (mpGame)
        mpGame->requestLayout();
}

namespace {

void phoneCallStarted()
{
    traceLine("client event onPhoneCallStarted");
    Kiv::Base::gClientEventBus.publish(SolvaneClientMain::kPhoneCallStartedEvent);
}

// The session step of the world frame is the end of the game's update;
// the update queue drains after it.
// A dedicated server runs no client game (frame thread only).
bool gbFrameHasGame = true;

void afterSessionStep(void*)
{
    if (gbFrameHasGame)
        traceLine("step 11 game update");
    Kiv::Gameplay::drainUpdateQueue();
    traceLine("step 12 update queue");
    traceLine("step 13 world phases");
}

} // namespace

void SolvaneClientMain::runFrame()
{
    uint64_t frame = ++mFrames;
    // 1: the queued messages, under the application mutex.
    {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        for (int32_t code : mFrameMessages) {
            mHandledMessages.push_back(code);
            traceLine("frame %llu message %d", (unsigned long long)frame, code);
            if (code == kPhoneCallMessage)
                phoneCallStarted();
        }
        mFrameMessages.clear();
    }
    traceLine("step 1 messages");
    // 2: a changed layout.
    const bool layoutChanged = hasLayoutChanged();
    if (mbResizePending.exchange(false) || layoutChanged) {
        ++mResizesHandled;
        float width = 0.0f, height = 0.0f;
        {
            std::lock_guard<std::mutex> lock(mApplicationMutex);
            width = mResizeWidth;
            height = mResizeHeight;
        }
        // The drawable's size; the root rescales the tree at its next update.
        if (width > 0.0f && height > 0.0f)
            Kiv::Composite::setScreenSize(width, height);
        // The game view's margins go with every resize; the glares add
        // them to the view's size.
        Kiv::Gameplay::setGameViewMargins(mGameViewMargins);
        if (mpGame)
            mpGame->layout();
        traceLine("frame %llu resize", (unsigned long long)frame);
    }
    traceLine("step 2 layout");
    // 3: the render frame.
    Kiv::Rasterizer::RenderFrame* render = Kiv::Rasterizer::getRenderFrame();
    traceLine("step 3 render frame");
    // 4: game time runs at the simulation speed and stops in the menu pause.
    mClock.setTimeScale(std::max(0.0f, float(Kiv::Solvane::getTimeScale())));
    traceLine("step 4 time scale");
    // 5: the frame hook.
    if (mpFrameHook)
        mpFrameHook->frame(float(mClock.timeScale()));
    traceLine("step 5 frame hook");
    // 6-7: the clock on real time, then the world's frame values.
    const Kiv::Base::FrameTick tick = mClock.tick(-1);
    traceLine("clock frame %llu", (unsigned long long)mClock.frameCount());
    traceLine("step 6 clock");
    Kiv::Gameplay::beginWorldFrame(mClock.scaledDeltaMs(), mClock.steppedDeltaMs(), mClock.frameCount(),
                                   float(mClock.rawDelta()), float(tick.mScaledDelta));
    traceLine("gameplay frame %llu", (unsigned long long)Kiv::Gameplay::getFrameNumber());
    traceLine("step 7 world frame");
    // 8: the services (their queued results reach their listeners), then
    // the platform (replies reach their requests' delegates).
    Kiv::Services::servicesTick();
    SolvaneClientPlatform::tickPlatform();
    traceLine("step 8 services");
    // 9: input, unless the dashboard is on screen.
    if (!Kiv::Services::serviceGameConnectIsShowingDashboard()) {
        Kiv::Input::updateInput();
        traceLine("input frame %llu kinds %u touches %u", (unsigned long long)frame,
                  unsigned(Kiv::Input::getInputKindsThisFrame()), unsigned(Kiv::Input::getTouchCount()));
        traceLine("step 9 input");
    }
    // 10-11: the scene graph routes this poll's pointers and runs its
    // update, then the client game's; a dedicated server has neither.
    if (!mbDedicatedServer) {
        const double compositeClock = Kiv::Composite::Scheduler::getClock();
        Kiv::Composite::update(float(mClock.rawDelta()));
        traceLine("composite clock %s", Kiv::Composite::Scheduler::getClock() > compositeClock ? "advanced" : "stopped");
        traceLine("step 10 composite update");
        if (mpGame)
            mpGame->update(float(mClock.rawDelta()), float(tick.mScaledDelta));
    }
    if (!mbOnlineChecked) {
        mbOnlineChecked = true;
        mpOnline = OnlineMode::createOrEndRun(OnlineOptions::fromArguments());
    }
    if (mpOnline)
        mpOnline->update(float(mClock.rawDelta()));
    // 11-18: the world tick, the update queue, phases 2 to 5, the
    // connection's pump, the timers, the queued actions, the peers, phase 6.
    gCallbackCount = 0;
    Kiv::Gameplay::WorldFrameHooks hooks;
    gbFrameHasGame = !mbDedicatedServer;
    hooks.afterSessionStep = &afterSessionStep;
    hooks.afterPhases = &afterWorldPhases;
    hooks.beforeLate = &beforeLatePhase;
    hooks.context = mpOnline.get();
    hooks.sessionStepDone = mpGame && mpGame->startedWorld();
    Kiv::Gameplay::runWorldFrame(hooks);
    traceLine("step 18 late phase");
    traceLine("world frame %llu callbacks %s", (unsigned long long)frame, gCallbacksRun);
    // 19: the scene graph's layout.
    Kiv::Composite::runLayoutPass(float(mClock.rawDelta()));
    traceLine("step 19 composite layout");
    // 20: the fog textures are drawn, and the level fog publishes its shader
    // inputs, before the world that samples them.
    Kiv::Rasterizer::FogOfWar::update(render);
    Kiv::Gameplay::ClientFogOfWar::publishShaderParams();
    traceLine("fog update frame %llu", (unsigned long long)frame);
    traceLine("step 20 fog of war");
    // 21: the scene graph's render tasks (on the composite queue when it
    // exists; the renderer's frame preparation waits for them).
    Kiv::Composite::recordRenderTasks(render);
    traceLine("step 21 composite render tasks");
    // 22: the shaders' clock follows game time.
    Kiv::Rasterizer::setWorldTime(Kiv::Gameplay::getFrameDelta());
    traceLine("shader time frame %llu", (unsigned long long)frame);
    traceLine("step 22 shader time");
    // 23: what plays moves on by the frame.
    Kiv::Sound::update(float(mClock.rawDelta()));
    traceLine("step 23 sound");
    // 24: the present; it reports the drawable's size after a layout.
    swapBuffers();
    traceLine("present frame %llu", (unsigned long long)frame);
    traceLine("step 24 present");
    // 25: the jobs pushed so far.
    Kiv::Gameplay::waitForDefaultQueue();
    traceLine("step 25 default queue");
    // 26-28: the renderer's frame.
    renderFrame(frame);
}

void SolvaneClientMain::renderFrame(uint64_t frame)
{
    Kiv::Rasterizer::RenderFrame* render = Kiv::Rasterizer::getRenderFrame();
    // The scene graph's recording jobs write into the render frame; they end
    // before the frame's preparation starts any renderer's beginFrame.
    Kiv::Composite::waitForCompositeQueue();
    traceLine("render frame %llu beginFrame", (unsigned long long)frame);
    Kiv::Rasterizer::Backend::beginFrame(0);
    traceLine("step 26 begin frame");
    if (render) {
        render->submit();
        traceLine("render frame %llu submit tasks %u", (unsigned long long)frame, render->lastExecutedCount());
    }
    // What the particle engine drew in the frame just submitted.
    Kiv::Particles::ParticleSystem* particles = Kiv::Particles::ParticleSystem::getInstance();
    const Kiv::Particles::ParticleGeometryEngine* particleEngine =
        particles ? particles->getGeometryEngine() : nullptr;
    traceLine("particles frame %llu items %u vertices %u", (unsigned long long)frame,
              particleEngine ? particleEngine->drawnThisFrame() : 0u, particleEngine ? particleEngine->verticesUsed() : 0u);
    traceLine("step 27 submit");
    Kiv::Rasterizer::Backend::endFrame();
    traceLine("render frame %llu endFrame", (unsigned long long)frame);
    traceLine("step 28 end frame");
}

void SolvaneClientMain::frameEntry(void* self) { static_cast<SolvaneClientMain*>(self)->runFrame(); }

void SolvaneClientMain::frameStarted(void* self)
{
    auto* game = static_cast<SolvaneClientMain*>(self);
    // Loads requested from here on complete on the frame thread.
    if (Kiv::DataMgr::Scheduler* jobs = game->scheduler())
        jobs->bindToCurrentThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    game->grabGraphicsContext();
}

void SolvaneClientMain::frameEnding(void* self) { static_cast<SolvaneClientMain*>(self)->releaseGraphicsContext(); }

bool SolvaneClientMain::startFrameThread()
{
    if (mFrameThread.isRunning())
        return true;
    releaseGraphicsContext();
    FrameThread::Callbacks callbacks;
    callbacks.mpFrame = &SolvaneClientMain::frameEntry;
    callbacks.mpStarted = &SolvaneClientMain::frameStarted;
    callbacks.mpEnding = &SolvaneClientMain::frameEnding;
    callbacks.mpContext = this;
    if (!mFrameThread.start(callbacks)) {
        // Frames then run inline on the main thread.
        grabGraphicsContext();
        return false;
    }
    return true;
}

void SolvaneClientMain::stopFrameThread()
{
    if (!mFrameThread.isRunning())
        return;
    ++mFrameThreadStops;
    traceLine("frame thread stop");
    // Stopping binds the update queue back to this thread; the scheduler follows.
    mFrameThread.stop();
    if (Kiv::DataMgr::Scheduler* jobs = scheduler())
        jobs->bindToCurrentThread();
    grabGraphicsContext();
}

} // namespace Kiv::Solvane
