// The level fog on the device: the fog scene of a level (two occluders, two
// revealing actors moving, the world started as the game starts it) run for
// 30 frames with the fog's frame drawn each time; the layer's output texture
// is then shown and compared with its golden.
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/LevelFogScene.h"

#include <gtest/gtest.h>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace Fog = Kiv::Rasterizer::FogOfWar;

constexpr uint32_t kSize = 256;

TEST(LevelFogGpuTest, ThirtyFramesOfTheLevelFogMatchTheGolden)
{
    Kiv::Testing::RenderHarness harness{kSize, kSize};
    ASSERT_TRUE(harness.ok());
    R::FrameArenas arenas;
    R::FrameResultCache cache;
    R::RenderFrame frame{&arenas, &cache, nullptr};
    Fog::start();
    {
        Kiv::Testing::LevelFogScene scene;
        ASSERT_TRUE(scene.build());
        const G::ClientFogOfWar* fog = G::ClientFogOfWar::get();
        ASSERT_NE(fog, nullptr);
        R::FogLayer* layer = Fog::getLayer(fog->mContext, fog->mLayer);
        ASSERT_NE(layer, nullptr);
        for (uint32_t i = 0; i < Kiv::Testing::LevelFogScene::kFrames; ++i) {
            harness.beginFrame();
            scene.step(i);
            Fog::update(&frame);
            if (i + 1 == Kiv::Testing::LevelFogScene::kFrames) {
                // The fog's output (red as grey) on the back buffer.
                R::FullscreenPassTask task;
                task.init(nullptr);
                task.setSize(kSize, kSize);
                task.setProgram(R::kPostProgramTextureR);
                task.setRenderState(R::kPostStateCopy);
                task.setInput(0, layer->mOutputIndex ? &layer->mTextureB : &layer->mTextureA);
                const float black[4] = {0, 0, 0, 1};
                task.setConstants(black, 4);
                R::RenderFrame::addTask(*frame.newCommandList(false), task, false);
            }
            frame.submit();
            harness.endFrame();
        }
        EXPECT_EQ(layer->mOutputIndex, 1u) << "the blur is on";
        EXPECT_EQ(harness.matchPresented("fog/level"), "");
    }
    harness.waitIdle();
    Fog::stop();
}

} // namespace
