#include "Client/App/SolvaneClientMain.h"

#include "Client/App/DefinitionReport.h"
#include "Client/App/HostHooks.h"
#include "Client/App/OnlineModes.h"
#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientGame.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"
#include "KivComposite/Root/CompositeQueue.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputModule.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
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
#include <cstring>
#include <string>

namespace Kiv::Solvane {

using Kiv::GameEntry::ApplicationMessage;

namespace {

constexpr char kAppDataScheme[] = "appdata";
constexpr char kBuildScheme[] = "build";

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

// Between the frame's queued actions and its late phase: closes the list of
// callbacks run, then the online session sends what the frame produced.
void beforeLatePhase(void* online)
{
    gCallbacksRun[gCallbackCount] = '\0';
    if (online)
        static_cast<OnlineMode*>(online)->pump();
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
    device.setTitleId(kTitleId);

    Kiv::VFS::createFileSystem(false);
    uint32_t threads = std::clamp(device.getCpuCores(), 1u, 8u);
    mbDispatchStarted = Kiv::Base::initDispatch(threads, kDispatchJobNodes, nullptr);
    if (!mbDispatchStarted)
        KIV_LOG(Kiv::Base::kLogError, "Solvane: the dispatch system did not start");
    mbTasksStarted = Kiv::Base::TaskSystem::create(kTaskPayloadHeapSize);
    if (!mbTasksStarted)
        KIV_LOG(Kiv::Base::kLogError, "Solvane: the task system did not start");
    Kiv::GameEntry::createMainQueue();
    mountFolders();
    startEngineModules();
    setAllowedOrientations(kAllowedOrientations);

    // The start-up setting "kiosk" comes from the command line until the
    // game's settings exist.
    mbKiosk = device.hasArgument("--kiosk");
    if (launchUrl && *launchUrl) {
        mClientUrls.emplace_back(launchUrl);
        traceLine("client url %zu", mClientUrls.back().size());
    }

    const int32_t rate = tickRateFromArguments();
    mbLockstep = rate == 0;
    setTickRate(rate);
    Kiv::Services::servicesStart(mbKiosk ? kServiceFlagsKiosk : kServiceFlags);
    mServicesTrace.attach();
    startTick();
    mbInitialized = true;
    mbSuspended = false;
    mpGame = std::make_unique<SolvaneClientGame>();
    mpGame->init(this, launchUrl);
    startFrameThread();
}

void SolvaneClientMain::shutdown()
{
    traceLine("shutdown");
    stopTick();
    stopFrameThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    if (!mbInitialized)
        return;
    mServicesTrace.detach();
    Kiv::Services::servicesStop();
    mpOnline.reset();
    if (mpGame) {
        mpGame->shutdown();
        mpGame.reset();
    }
    stopEngineModules();
    Kiv::GameEntry::destroyMainQueue();
    if (mbTasksStarted)
        Kiv::Base::TaskSystem::destroy();
    if (mbDispatchStarted)
        Kiv::Base::shutdownDispatch();
    // The data core takes the file system with it; this catches a start-up
    // that never got that far.
    Kiv::VFS::destroyFileSystem();
    mbTasksStarted = false;
    mbDispatchStarted = false;
    mbInitialized = false;
}

void SolvaneClientMain::mountFolders()
{
    char folder[1024];
    if (Kiv::Base::gDeviceInfo.getPath(Kiv::Platform::kFolderApplicationSupport, folder, sizeof folder))
        Kiv::VFS::mount(kAppDataScheme, folder, false);
    if (!Kiv::Base::gDeviceInfo.getPath(Kiv::Platform::kFolderExecutable, folder, sizeof folder))
        return;
    // Packed data beside the executable wins over the loose folder.
    const std::string pack = std::string(folder) + "Pack";
    if (Kiv::Base::isDirectory(pack.c_str())) {
        Kiv::VFS::mount(kBuildScheme, pack.c_str(), true);
        return;
    }
    const std::string data = std::string(folder) + "Data";
    if (!Kiv::Base::isDirectory(data.c_str()))
        KIV_LOG(Kiv::Base::kLogWarning, "Solvane: neither Pack nor Data beside the executable in %s", folder);
    Kiv::VFS::mount(kBuildScheme, data.c_str(), false);
}

void SolvaneClientMain::startEngineModules()
{
    // Every data type, in registry order, before the first definition blob.
    registerStartupTypes();
    Kiv::Base::setModuleStepListener(&traceModuleStep, nullptr);
    Kiv::DataMgr::createDataCoreModule(false);
    Kiv::Input::createInputModule();
    // The renderer start makes the shadow view table through these steps.
    Kiv::Gameplay::installShadowing();
    Kiv::Rasterizer::createPresentationModule(kSoundMemorySize, 0, nullptr);
    Kiv::Gameplay::createWorldModule(kWorldBlockSize, &registerComponentTypes, kWorldFlags,
                                     kWorldReservedBytes, kDefinitionPoolBytes);
    Kiv::Base::createEmptyModule();
    Kiv::Base::startModules();
    traceRendererServices("started");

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

    for (uint32_t index = 0; index < Kiv::Gameplay::kPhaseCallbackCount; ++index)
        Kiv::Gameplay::setPhaseCallback(index, &flushActions);
    mClock = Kiv::Base::FrameClock();
    mClock.setMaxDelta(kMaxFrameDelta);

    // The engine's definitions: every document of the ROOT bundle.
    const int32_t pool = Kiv::Gameplay::getFirstDefinitionPoolIndex();
    const bool loaded = Kiv::Gameplay::loadDefinitions(pool, nullptr, nullptr);
    traceLine("definitions load pool %d %s", pool, loaded ? "done" : "failed");
    if (mpDataCoreModule)
        traceDefinitionReport(mpDataCoreModule->bundleTable(), Kiv::Gameplay::getDefinitionPools(), pool);

    if (Kiv::DataMgr::Scheduler* jobs = scheduler())
        jobs->flush();
    // The frame thread takes the update queue while it runs.
    mFrameThread.addFrameQueue(Kiv::Gameplay::getWorldUpdateQueue());
}

void SolvaneClientMain::stopEngineModules()
{
    mFrameThread.removeFrameQueue(Kiv::Gameplay::getWorldUpdateQueue());
    Kiv::Base::endModules();
    Kiv::Base::shutdownModules();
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
    if (mpGame)
        mpGame->pause();
    stopTick();
    stopFrameThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    Kiv::Rasterizer::Backend::prepareSuspend();
    Kiv::Rasterizer::Backend::suspend();
    mbSuspended = true;
}

void SolvaneClientMain::suspendHard()
{
    traceLine("suspendHard");
    stopTick();
    stopFrameThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
    if (mpGame)
        mpGame->enterBackground();
    mbSuspended = true;
}

void SolvaneClientMain::resume()
{
    traceLine("resume");
    if (!mbInitialized)
        return;
    Kiv::Rasterizer::Backend::resume();
    startFrameThread();
    startTick();
    mbSuspended = false;
    if (mpGame)
        mpGame->resume();
}

void SolvaneClientMain::resumeFromHard()
{
    traceLine("resumeFromHard");
    if (!mbInitialized)
        return;
    if (mpGame)
        mpGame->enterForeground();
    startFrameThread();
    startTick();
    mbSuspended = false;
}

void SolvaneClientMain::onMessage(ApplicationMessage code, const void* payload)
{
    switch (code) {
    case Kiv::GameEntry::kMessageCallIncoming:
    case Kiv::GameEntry::kMessageCallDialing:
    case Kiv::GameEntry::kMessageCallConnected: {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        mFrameMessages.push_back(int32_t(code));
        break;
    }
    case Kiv::GameEntry::kMessageOpenUrl: {
        if (!payload)
            break;
        const char* text = static_cast<const char*>(payload);
        mClientUrls.emplace_back(text, strnlen(text, Kiv::GameEntry::kOpenUrlSize));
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
        // Unpaced ticks (rate 0: the host runs without sleeping) wait for
        // their frame, so every tick runs exactly one.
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
}

void SolvaneClientMain::runFrame()
{
    uint64_t frame = ++mFrames;
    // Game time runs at the simulation speed and stops in the menu pause.
    mClock.setTimeScale(Kiv::Solvane::getTimeScale());
    const Kiv::Base::FrameTick tick = mClock.tick(-1);
    Kiv::Gameplay::beginWorldFrame(mClock.scaledDeltaMs(), mClock.steppedDeltaMs(), mClock.frameCount(),
                                   float(mClock.rawDelta()), float(tick.mScaledDelta));
    {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        for (int32_t code : mFrameMessages) {
            mHandledMessages.push_back(code);
            traceLine("frame %llu message %d", (unsigned long long)frame, code);
        }
        mFrameMessages.clear();
    }
    if (mbResizePending.exchange(false)) {
        ++mResizesHandled;
        float width = 0.0f, height = 0.0f;
        {
            std::lock_guard<std::mutex> lock(mApplicationMutex);
            width = mResizeWidth;
            height = mResizeHeight;
        }
        // The drawable's size; the root rescales the tree at its next update.
        Kiv::Composite::setScreenSize(width, height);
        // The game view's margins go with every resize; the glares add
        // them to the view's size.
        Kiv::Gameplay::setGameViewMargins(mGameViewMargins);
        traceLine("frame %llu resize", (unsigned long long)frame);
    }
    // The results the services' platform callbacks queued reach their
    // listeners.
    Kiv::Services::servicesTick();
    Kiv::Input::updateInput();
    traceLine("input frame %llu kinds %u touches %u", (unsigned long long)frame,
              unsigned(Kiv::Input::getInputKindsThisFrame()), unsigned(Kiv::Input::getTouchCount()));
    // The scene graph routes this poll's pointers and runs its update.
    Kiv::Composite::update(float(mClock.rawDelta()));
    if (mpGame)
        mpGame->update(float(mClock.rawDelta()), float(tick.mScaledDelta));

    Kiv::Gameplay::drainUpdateQueue();
    if (!mbOnlineChecked) {
        mbOnlineChecked = true;
        mpOnline = OnlineMode::createOrEndRun(OnlineOptions::fromArguments());
    }
    if (mpOnline)
        mpOnline->update(float(mClock.rawDelta()));
    // The simulation step: the session services (the 2D collision world,
    // where shots and bodies touch, then the peer manager), the world's
    // phases, the queued actions, the online send, the late phase.
    gCallbackCount = 0;
    Kiv::Gameplay::WorldFrameHooks hooks;
    hooks.beforeLate = &beforeLatePhase;
    hooks.context = mpOnline.get();
    hooks.sessionStepDone = mpGame && mpGame->startedWorld();
    Kiv::Gameplay::runWorldFrame(hooks);
    // The fog textures are drawn, and the level fog publishes its shader
    // inputs, before the world that samples them.
    Kiv::Rasterizer::FogOfWar::update(Kiv::Rasterizer::getRenderFrame());
    Kiv::Gameplay::ClientFogOfWar::publishShaderParams();
    traceLine("fog update frame %llu", (unsigned long long)frame);
    // The shaders' clock follows game time once the frame's tasks are recorded.
    Kiv::Rasterizer::setWorldTime(Kiv::Gameplay::getFrameDelta());
    traceLine("shader time frame %llu", (unsigned long long)frame);
    // What plays moves on by the frame.
    Kiv::Sound::update(float(mClock.rawDelta()));
    Kiv::Gameplay::waitForDefaultQueue();
    traceLine("world frame %llu callbacks %s", (unsigned long long)frame, gCallbacksRun);
    // The scene graph's layout, then its render tasks (on the composite
    // queue when it exists; the renderer's frame preparation waits for them).
    Kiv::Composite::runLayoutPass(float(mClock.rawDelta()));
    Kiv::Composite::recordRenderTasks(Kiv::Rasterizer::getRenderFrame());

    // The renderer's present step; it reports the drawable's size after a layout.
    swapBuffers();
    traceLine("present frame %llu", (unsigned long long)frame);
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
    if (render) {
        render->submit();
        traceLine("render frame %llu submit tasks %u", (unsigned long long)frame, render->lastExecutedCount());
    }
    Kiv::Rasterizer::Backend::endFrame();
    traceLine("render frame %llu endFrame", (unsigned long long)frame);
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
    // Stopping binds the update queue back to this thread; the scheduler follows.
    mFrameThread.stop();
    if (Kiv::DataMgr::Scheduler* jobs = scheduler())
        jobs->bindToCurrentThread();
    grabGraphicsContext();
}

} // namespace Kiv::Solvane
