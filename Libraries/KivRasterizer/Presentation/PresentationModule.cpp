/*
 * Brings the presentation services up in init, one after another over a shared frame memory, and
 * takes them down in shutdown. Connecting is a separate step that needs the data core: it makes
 * four loaders, installs them in the resource managers and adds the matching stores to the
 * scheduler. The module owns the loaders and both memory blocks, and its destructor releases
 * whichever of them are left.
 */
#include "KivRasterizer/Presentation/PresentationModule.h"

#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/DataMgr/Stores/TextureStore.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivComposite/Root/Library.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivRasterizer/ResourceManagers.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/GlobalRecord.h"
#include "KivUI/Theme.h"

namespace Kiv::Rasterizer {

PresentationModule::~PresentationModule()
{
    releaseLoaders();
    releaseMemory();
}

void PresentationModule::init()
{
    releaseMemory();
    mpFrameMemory = new FrameArenas();
    // A size of 0 means that no sound memory is wanted. A failed allocation is only logged, and
    // init carries on without the block.
    if (mSoundMemorySize != 0) {
        mpSoundMemory = Kiv::Base::memAllocArray(mSoundMemorySize);
        if (!mpSoundMemory)
            KIV_LOG(Kiv::Base::kLogError, "Presentation: no sound memory of %u bytes", mSoundMemorySize);
    }
    startBackend();
    initRenderThread(mpFrameMemory);

    createLightManager();
    // The callback runs before initFrontEnd because its answer goes there as 1 or 0, and later to
    // the particle system. Without a callback the answer is true.
    const bool shaderSetupOk = mpStartup ? mpStartup(getLightSets()) : true;
    // Passes, texture manager, global parameters and the shader list.
    initFrontEnd(shaderSetupOk ? 1 : 0);

    ShaderManager* shaders = ShaderManager::getInstance();
    // Needs the render frame, so it has to come after initRenderThread, which makes it.
    Kiv::Composite::initialize(getRenderFrame());
    AnimationManager::create();
    createGeometryEngines(mpFrameMemory, shaders);
    Kiv::Particles::ParticleSystem::init(mpFrameMemory, shaders, shaderSetupOk);
    FogOfWar::start();
    createShadowParamTable();
    createMeshGeometryEngines(mpFrameMemory);
    // The size is passed as 0 when there is no block, so a failed allocation of 4096 bytes reaches
    // the sound layer as null and 0, not as null and 4096.
    Kiv::Sound::init(mpSoundMemory, mpSoundMemory ? mSoundMemorySize : 0, mSoundFlags);
    Kiv::UI::createGlobalRecord();
    Kiv::UI::createThemeRegistry();
}

void PresentationModule::shutdown()
{
    // Roughly init backwards, but not strictly: the mesh geometry engines, made after the render
    // thread, are destroyed after it has stopped.
    Kiv::UI::destroyThemeRegistry();
    Kiv::UI::destroyGlobalRecord();
    Kiv::Sound::shutdown();
    Kiv::Composite::shutdown();
    FogOfWar::stop();
    Kiv::Particles::ParticleSystem::shutdown();
    destroyGeometryEngines();
    AnimationManager::destroy();
    destroyShadowParamTable();
    destroyLightManager();
    shutdownFrontEnd();
    shutdownRenderThread();
    destroyMeshGeometryEngines();
    // Frees the pooled render targets, then shuts the back end down.
    releasePooledTargets();
    // The table is emptied with the stop: a later start in the same process
    // (a headless world) finds no back end to call into.
    gBackendTable = {};
    // Has to follow shutdownRenderThread, which still resets these arenas through the render
    // frame. Freed earlier, they would be used after deletion.
    releaseMemory();
}

bool PresentationModule::connect()
{
    mpUnusedModule = Kiv::Base::findModule(Kiv::Base::kModuleUnused);
    mpDataCore = Kiv::DataMgr::findDataCoreModule();
    Kiv::DataMgr::Scheduler* scheduler = mpDataCore ? mpDataCore->scheduler() : nullptr;
    // This return comes before releaseLoaders, so loaders from an earlier successful connect stay
    // installed.
    if (!scheduler) {
        KIV_LOG(Kiv::Base::kLogWarning, "Presentation: no data core to connect to; no stores made");
        return false;
    }
    // On a repeated connect the managers let go of the old loaders here, before the member
    // pointers to them are overwritten.
    releaseLoaders();
    mpShaderLoader = new Kiv::DataMgr::ShaderLoader(scheduler);
    mpTextureLoader = new Kiv::DataMgr::TextureLoader(scheduler);
    mpMeshLoader = new Kiv::DataMgr::MeshLoader(scheduler);
    mpAnimLoader = new Kiv::DataMgr::AnimLoader(scheduler);
    ShaderManager::getInstance()->setLoader(mpShaderLoader);
    ResourceManager::getInstance()->setLoader(mpTextureLoader);
    MeshManager::getInstance()->setLoader(mpMeshLoader);
    // The animation manager exists only between init and shutdown, so it may be null here.
    if (AnimationManager* animation = AnimationManager::getInstance())
        animation->setLoader(mpAnimLoader);

    // The scheduler lists the stores in the order they are added.
    scheduler->addStore(new Kiv::DataMgr::AnimStore());
    scheduler->addStore(new Kiv::DataMgr::MeshStore(MeshManager::getInstance()));
    scheduler->addStore(new Kiv::DataMgr::ShaderStore(ShaderManager::getInstance()));
    scheduler->addStore(new Kiv::DataMgr::TextureStore(ResourceManager::getInstance()));
    return true;
}

void PresentationModule::disconnect() { releaseLoaders(); }

void PresentationModule::releaseLoaders()
{
    // A manager keeps a loader only while it is this module's.
    AnimationManager* animation = AnimationManager::getInstance();
    if (mpAnimLoader && animation && animation->getLoader() == mpAnimLoader)
        animation->clearLoader();
    if (mpMeshLoader && MeshManager::getInstance()->getLoader() == mpMeshLoader)
        MeshManager::getInstance()->detachLoader();
    if (mpTextureLoader && ResourceManager::getInstance()->getLoader() == mpTextureLoader)
        ResourceManager::getInstance()->setLoader(nullptr);
    if (mpShaderLoader && ShaderManager::getInstance()->getLoader() == mpShaderLoader)
        ShaderManager::getInstance()->setLoader(nullptr);
    // Deleted only after the managers have let go of them, so no manager is left pointing at a
    // deleted loader. Setting the members to null makes a second call, such as the destructor's
    // after disconnect, do nothing.
    delete mpAnimLoader;
    delete mpMeshLoader;
    delete mpTextureLoader;
    delete mpShaderLoader;
    mpAnimLoader = nullptr;
    mpMeshLoader = nullptr;
    mpTextureLoader = nullptr;
    mpShaderLoader = nullptr;
}

void PresentationModule::releaseMemory()
{
    // Both pointers end up null, so the destructor can call this again after shutdown without
    // freeing anything twice.
    if (mpSoundMemory) {
        Kiv::Base::memFreeArray(mpSoundMemory);
        mpSoundMemory = nullptr;
    }
    delete mpFrameMemory;
    mpFrameMemory = nullptr;
}

PresentationModule* createPresentationModule(uint32_t soundMemorySize, uint32_t soundFlags,
                                             PresentationStartupCallback callback)
{
    auto* module = new PresentationModule(soundMemorySize, soundFlags, callback);
    // Registering does not start the services; init still has to run, either called directly or
    // through startModules.
    Kiv::Base::registerModule(module);
    return module;
}

} // namespace Kiv::Rasterizer
