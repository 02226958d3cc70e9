/*
 * Runs the presentation module against the real services and checks the globals they expose. One
 * test follows init and shutdown through every service, one leaves out the optional inputs, and
 * two cover connect with and without a data core. The fixture clears the callback's record before
 * each test and shuts the registered modules down after it, because modules and services are
 * process-wide and would otherwise carry over.
 */
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Root/Library.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Presentation/PresentationModule.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivRasterizer/ResourceManagers.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/GlobalRecord.h"
#include "KivUI/Theme.h"
#include "KivVFS/FileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

// The startup callback is a plain function pointer and cannot capture anything, so it leaves what
// it saw in these globals.
LightSets* gAskedWith = nullptr;
int gAsked = 0;

// Answers false because a missing callback counts as true: only a false seen in the particle
// system proves that the answer was passed on.
bool refuseShaderSetup(LightSets* lightSets)
{
    gAskedWith = lightSets;
    ++gAsked;
    return false;
}

// Reads the names in the scheduler's own order, so a comparison also checks the order in which
// stores were added.
std::vector<std::string> storeNames(Kiv::DataMgr::Scheduler* scheduler)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < scheduler->storeCount(); ++i)
        names.emplace_back(scheduler->store(i)->name());
    return names;
}

class PresentationModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAskedWith = nullptr;
        gAsked = 0;
    }
    // Runs after a failed ASSERT too, so a test that stops halfway does not leave its module
    // registered for the next one.
    void TearDown() override { Kiv::Base::shutdownModules(); }
};

// Checks in the first half that the services exist and share the module's objects, and in the
// second that shutdown leaves none of the checked ones behind. Pointers are compared, not just
// tested for null, to show that each service was given this module's memory or the current render
// frame.
TEST_F(PresentationModuleTest, InitStartsEveryServiceOverTheFrameMemoryShutdownStopsThem)
{
    // The 4096 and 5 come back below as the sound system's mMemorySize and mFlags, which shows
    // that both travel through init unchanged.
    PresentationModule* presentation = createPresentationModule(4096, 5, &refuseShaderSetup);
    EXPECT_EQ(presentation->kind(), uint32_t(Kiv::Base::kModulePresentation));
    presentation->init();

    FrameMemory* memory = presentation->frameMemory();
    // An ASSERT, since the lines below dereference the pointer; a plain EXPECT would go on and
    // crash.
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->mArenas[0].minimumBlockSize(), 131072u);
    EXPECT_EQ(memory->mArenas[1].minimumBlockSize(), 131072u);
    EXPECT_NE(memory->mArenas[0].allocate(64, 16), nullptr); // from the heap
    ASSERT_NE(presentation->soundMemory(), nullptr);
    // The back-end table is filled only when the back end is Metal. Comparing the two conditions
    // lets the same test pass on machines with and without it.
    const bool bound = Kiv::Rasterizer::gBackendTable.mpInit != nullptr;
    EXPECT_EQ(bound, Kiv::Rasterizer::getBackendKind() == Kiv::Rasterizer::kBackendMetal);

    EXPECT_NE(getRenderFrame(), nullptr);
    ASSERT_NE(getLightSets(), nullptr);
    // Exactly one call is expected, and with the same light sets the renderer still answers after
    // init.
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(gAskedWith, getLightSets());
    ASSERT_TRUE(Kiv::Composite::isRunning());
    EXPECT_NE(Kiv::Composite::getRoot(), nullptr);
    ASSERT_NE(Kiv::Composite::QuadRenderer::getInstance(), nullptr);
    EXPECT_EQ(Kiv::Composite::QuadRenderer::getInstance()->renderFrame(), getRenderFrame());
    // The scene graph's action pool and posted-task list start with it.
    EXPECT_TRUE(Kiv::Composite::ActionPool::exists());
    // One action is taken and given straight back, so the taken count has to return to 0; a pool
    // that lost track of it would show 1.
    Kiv::Composite::Action::release(Kiv::Composite::DelayAction::create(1.0f));
    EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u);
    Kiv::Composite::Callable none;
    // Posted and deliberately left pending, so that shutdown has a task to dispose of. The count
    // of 0 checked after shutdown would prove nothing with an empty list.
    EXPECT_NE(Kiv::Composite::postTask(new Kiv::Composite::CallableTask(none)), nullptr);
    Kiv::Particles::ParticleSystem* particles = Kiv::Particles::ParticleSystem::getInstance();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->frameMemory(), memory);
    EXPECT_EQ(particles->shaderManager(), ShaderManager::getInstance());
    EXPECT_FALSE(particles->shaderSetupOk()); // the callback's answer
    Kiv::Sound::SoundSystem* sound = Kiv::Sound::getSoundSystem();
    ASSERT_NE(sound, nullptr);
    // The sound system works in the module's own block, not in a copy, which is why the block may
    // be freed only after sound has stopped.
    EXPECT_EQ(sound->mpMemory, presentation->soundMemory());
    ASSERT_NE(AnimationManager::getInstance(), nullptr);
    EXPECT_EQ(AnimationManager::getInstance()->freeResources(), 1024u);
    EXPECT_EQ(sound->mMemorySize, 4096u);
    EXPECT_EQ(sound->mFlags, 5u);
    EXPECT_NE(Kiv::UI::getGlobalRecord(), nullptr);
    EXPECT_NE(Kiv::UI::getThemeRegistry(), nullptr);
    EXPECT_EQ(Kiv::UI::currentThemeId(), 0u);
    EXPECT_NE(getLightManager(), nullptr);
    EXPECT_NE(getMeshManager(), nullptr);
    ASSERT_NE(getStaticMeshEngine(), nullptr);
    ASSERT_NE(getSkinnedMeshEngine(), nullptr);
    EXPECT_EQ(getStaticMeshEngine()->arenas(), memory);

    // Called directly, not through the registry, so that the module object is still there for the
    // checks on its memory pointers.
    presentation->shutdown();
    EXPECT_EQ(Kiv::UI::getGlobalRecord(), nullptr);
    EXPECT_EQ(Kiv::UI::getThemeRegistry(), nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem(), nullptr);
    EXPECT_FALSE(Kiv::Composite::isRunning());
    EXPECT_EQ(Kiv::Composite::getRoot(), nullptr);
    EXPECT_FALSE(Kiv::Composite::ActionPool::exists());
    EXPECT_EQ(Kiv::Composite::getPostedTaskCount(), 0u); // deleted, not run
    EXPECT_EQ(Kiv::Particles::ParticleSystem::getInstance(), nullptr);
    EXPECT_EQ(getLightSets(), nullptr);
    EXPECT_EQ(getLightManager(), nullptr);
    EXPECT_EQ(getMeshManager(), nullptr);
    EXPECT_EQ(getStaticMeshEngine(), nullptr);
    EXPECT_EQ(getSkinnedMeshEngine(), nullptr);
    EXPECT_EQ(getRenderFrame(), nullptr);
    EXPECT_EQ(AnimationManager::getInstance(), nullptr);
    // The back end's table is empty again: nothing after the stop calls into
    // the shut-down back end.
    EXPECT_EQ(Kiv::Rasterizer::gBackendTable.mpInit, nullptr);
    EXPECT_EQ(Kiv::Rasterizer::gBackendTable.mpBeginFrame, nullptr);
    EXPECT_EQ(Kiv::Rasterizer::gBackendTable.mpTextureConstruct, nullptr);
    // Memory and arenas went back (the leak check would say otherwise).
    EXPECT_EQ(presentation->frameMemory(), nullptr);
    EXPECT_EQ(presentation->soundMemory(), nullptr);
}

// With size 0 nothing is allocated, so the sound system must still start, holding a null block and
// a size of 0.
TEST_F(PresentationModuleTest, NoSoundMemoryAndNoCallback)
{
    PresentationModule* presentation = createPresentationModule(0, 0, nullptr);
    presentation->init();
    EXPECT_EQ(presentation->soundMemory(), nullptr);
    ASSERT_NE(Kiv::Sound::getSoundSystem(), nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mpMemory, nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mMemorySize, 0u);
    // No callback counts as true.
    ASSERT_NE(Kiv::Particles::ParticleSystem::getInstance(), nullptr);
    EXPECT_TRUE(Kiv::Particles::ParticleSystem::getInstance()->shaderSetupOk());
    presentation->shutdown();
}

TEST_F(PresentationModuleTest, ConnectAddsFourStoresAndInstallsLoadersUntilDisconnect)
{
    Kiv::DataMgr::DataCoreModule* core = Kiv::DataMgr::createDataCoreModule(false);
    PresentationModule* presentation = createPresentationModule(0, 0, nullptr);
    // Stands in for separate init and connect calls: the animation manager checked below is made
    // by init, the loaders by connect.
    Kiv::Base::startModules();

    EXPECT_EQ(presentation->dataCore(), core);
    EXPECT_EQ(presentation->unusedModule(), nullptr); // kind 2 is never registered
    // The module adds the last four names, in the order of its addStore calls; bundleData is
    // already there before them.
    EXPECT_EQ(storeNames(core->scheduler()),
              (std::vector<std::string>{"bundleData", "animData", "meshData", "shaderData", "texData"}));
    EXPECT_NE(MeshManager::getInstance()->getLoader(), nullptr);
    EXPECT_NE(ShaderManager::getInstance()->getLoader(), nullptr);
    EXPECT_NE(ResourceManager::getInstance()->getLoader(), nullptr);
    EXPECT_NE(AnimationManager::getInstance()->getLoader(), nullptr);

    // Only the loaders go. Init's services keep running, which is why the managers can still be
    // asked afterwards.
    presentation->disconnect();
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), nullptr);
    EXPECT_EQ(ShaderManager::getInstance()->getLoader(), nullptr);
    EXPECT_EQ(ResourceManager::getInstance()->getLoader(), nullptr);
    ASSERT_NE(AnimationManager::getInstance(), nullptr); // until the module shuts down
    EXPECT_EQ(AnimationManager::getInstance()->getLoader(), nullptr);
    // The stores stay with the scheduler until the data core disconnects.
    EXPECT_EQ(core->scheduler()->storeCount(), 5u);

    // Called here, ahead of TearDown, so that the file system can be checked once the modules are
    // down.
    Kiv::Base::shutdownModules();
    EXPECT_FALSE(Kiv::VFS::fileSystemExists());
}

TEST_F(PresentationModuleTest, ConnectWithoutDataCoreMakesNothing)
{
    PresentationModule* presentation = createPresentationModule(0, 0, nullptr);
    // Connect is called without init or a data core. It finds no scheduler and returns false
    // before making any loader, so the managers keep none.
    EXPECT_FALSE(presentation->connect());
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), nullptr);
    EXPECT_EQ(AnimationManager::getInstance(), nullptr); // made by init, which did not run
}

} // namespace
