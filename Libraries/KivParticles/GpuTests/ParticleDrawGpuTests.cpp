// Particle draw records executed on the device through the render harness.
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kiv::Particles;
namespace R = Kiv::Rasterizer;

// Puts one red quad straight into the particle store, draws it through the geometry engine and
// reads pixels back. No emitter step runs, so the test fills the render fields itself. The engine
// builds the draw record between its own beginFrame and endFrame; the record executes after that
// but still inside the harness frame, and the image is read once that frame has ended.
TEST(ParticleDrawGpu, AnOpaqueRedQuadOfTheDefaultProgramIsRed)
{
    Kiv::Testing::RenderHarness harness(64, 32);
    ASSERT_TRUE(harness.ok());
    R::FrameArenas arenas;
    ParticleSystem::init(&arenas, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    system->setThreaded(false);
    ParticleGeometryEngine* engine = system->getGeometryEngine();

    EffectInstance instance;
    instance.reset();
    Emitter emitter;
    emitter.reset();
    // Keeps only the segment bits that reset left, so facing, blend, space and the high option
    // bits all become 0.
    emitter.mRenderFlags = (emitter.mRenderFlags & Emitter::kSegmentMask) | 1u; // a quad, blend 0, world space
    instance.addEmitter(&emitter);
    uint16_t index;
    ASSERT_EQ(system->store().take(&index, 1), 1u);
    std::memset(system->store().mRenderPosition[index], 0, 3 * sizeof(float));
    // A width of 1.8 centred on 0 spans -0.9 to 0.9, which is columns 3.2 to 60.8 of 64.
    system->store().mRenderSize[index][0] = system->store().mRenderSize[index][1] = 1.8f; // 0.9 of the view each way
    system->store().mRotation[index] = 0.0f;
    const float red[4] = {1, 0, 0, 1};
    std::memcpy(system->store().mColour[index], red, sizeof red);
    emitter.mParticles[emitter.mParticleCount++] = index;

    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    harness.beginFrame();
    R::Backend::setViewport(0, 0, int32_t(harness.width()), int32_t(harness.height()));
    R::Backend::setScissor(0, 0, int32_t(harness.width()), int32_t(harness.height()));
    R::Backend::setRenderState(R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha |
                                   uint64_t(R::kCompareAlways) << R::kStateDepthCompareShift |
                                   uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift,
                               0);
    // With identity matrices the store's positions are clip-space positions already.
    for (uint32_t kind = 0; kind < 3; ++kind)
        R::Backend::setMatrix(kind, kIdentity);
    engine->beginFrame();
    R::DrawList list;
    ParticleDrawRecord* record = engine->drawInstance(&instance, kIdentity, nullptr, 0, list);
    ASSERT_NE(record, nullptr);
    engine->endFrame();
    record->execute();
    harness.endFrame();

    const Kiv::Testing::RgbaImage image = harness.presented();
    ASSERT_EQ(image.width, 64u);
    auto pixel = [&image](uint32_t x, uint32_t y) {
        // Four bytes per pixel, row by row: pixel (10, 10) starts at byte (10 * 64 + 10) * 4 =
        // 2600. Alpha is not compared.
        const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(32, 16), (std::vector<int>{255, 0, 0})) << "the quad covers the centre";
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0}));
    // The centre of column 1 lies at 1.5 / 64 * 2 - 1 = -0.953, just outside the quad's edge at
    // -0.9.
    EXPECT_NE(pixel(1, 1), (std::vector<int>{255, 0, 0})) << "the corner stays clear";
    ParticleSystem::shutdown();
}
