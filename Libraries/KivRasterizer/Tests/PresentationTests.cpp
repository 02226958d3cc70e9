/*
 * Checks how the renderer's global objects come and go: the Metal layer, device and command queue,
 * the render frame, the light manager, and the resource managers with their loaders. The state is
 * process-wide, so the tests rely on getters returning null outside a create and destroy pair, and
 * they undo what they set up before returning. The last test calls the base loader operations with
 * null arguments and expects them to return quietly.
 */
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivRasterizer/ResourceManagers.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Rasterizer;

namespace {

TEST(MetalBackend, AttachKeepsLayerAndLabelsQueue)
{
    // Asked twice so that a repeated query is shown to give the same answer as the first.
    EXPECT_TRUE(isMetalAvailable());
    EXPECT_TRUE(isMetalAvailable());

    Kiv::Platform::CAMetalLayer layer;
    attachMetalLayer(&layer);
    ASSERT_NE(getMetalDevice(), nullptr);
    EXPECT_EQ(getMetalDevice(), Kiv::Platform::MTLCreateSystemDefaultDevice());
    EXPECT_EQ(layer.device(), getMetalDevice());
    ASSERT_NE(getMainCommandQueue(), nullptr);
    EXPECT_EQ(getMainCommandQueue()->label(), "Main Command Queue");
    EXPECT_EQ(getMetalLayer(), &layer);

    // Detaching drops both the layer and the queue. It comes before the local layer leaves scope,
    // so the global pointer does not outlive it.
    detachMetalLayer();
    EXPECT_EQ(getMetalLayer(), nullptr);
    EXPECT_EQ(getMainCommandQueue(), nullptr);
}

TEST(RenderSteps, RenderFrameLivesBetweenInitAndShutdown)
{
    EXPECT_EQ(getRenderFrame(), nullptr);
    initRenderThread(nullptr);
    RenderFrame* frame = getRenderFrame();
    EXPECT_NE(frame, nullptr);
    // A second init keeps the existing frame and is not counted: the single shutdown below is
    // enough to bring the getter back to null.
    initRenderThread(nullptr);
    EXPECT_EQ(getRenderFrame(), frame);
    shutdownRenderThread();
    EXPECT_EQ(getRenderFrame(), nullptr);

    createLightManager();
    EXPECT_NE(getLightSets(), nullptr);
    destroyLightManager();
    EXPECT_EQ(getLightSets(), nullptr);
}

TEST(ResourceManagers, SingletonsHoldTheirLoader)
{
    EXPECT_EQ(MeshManager::getInstance(), MeshManager::getInstance());
    AnimationManager::create();
    // Calling create while a manager exists hands back that same manager, and one destroy at the
    // end removes it.
    EXPECT_EQ(AnimationManager::getInstance(), AnimationManager::create());

    // The loaders are the data manager's; only their addresses matter here.
    int objects[4];
    auto* meshLoader = reinterpret_cast<MeshLoaderExtras*>(&objects[0]);
    auto* shaderLoader = reinterpret_cast<ShaderLoaderExtras*>(&objects[1]);
    auto* textureLoader = reinterpret_cast<TextureRequests*>(&objects[2]);
    auto* animLoader = reinterpret_cast<AnimClipLoader*>(&objects[3]);
    MeshManager::getInstance()->setLoader(meshLoader);
    ShaderManager::getInstance()->setLoader(shaderLoader);
    ResourceManager::getInstance()->setLoader(textureLoader);
    AnimationManager::getInstance()->setLoader(animLoader);
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), meshLoader);
    EXPECT_EQ(ShaderManager::getInstance()->getLoader(), shaderLoader);
    EXPECT_EQ(ResourceManager::getInstance()->getLoader(), textureLoader);
    EXPECT_EQ(AnimationManager::getInstance()->getLoader(), animLoader);
    // These singletons are not destroyed here, so their loader pointers must be cleared before the
    // stack array they point into goes away.
    MeshManager::getInstance()->detachLoader();
    ShaderManager::getInstance()->setLoader(nullptr);
    ResourceManager::getInstance()->setLoader(nullptr);
    AnimationManager::getInstance()->clearLoader();
    EXPECT_EQ(MeshManager::getInstance()->getLoader(), nullptr);
    EXPECT_EQ(AnimationManager::getInstance()->getLoader(), nullptr);
    AnimationManager::destroy();
    EXPECT_EQ(AnimationManager::getInstance(), nullptr);
}

TEST(LoaderExtras, DefaultOperationsDoNothing)
{
    MeshLoaderExtras meshExtras;
    ShaderLoaderExtras shaderExtras;
    // The mesh slots leave a mesh without a decode context alone.
    meshExtras.onMeshDecoded(nullptr, nullptr, nullptr);
    EXPECT_FALSE(meshExtras.uploadMesh(nullptr, nullptr));
    shaderExtras.requestExtra(nullptr);
    shaderExtras.releaseExtra(nullptr);
}

} // namespace
