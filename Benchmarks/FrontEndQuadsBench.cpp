// The renderer's own CPU time for a frame of the two managed textures drawn
// as quads (a WebP and an RGBA texture loaded by name through the "texData"
// store; each quad applies a 16-entry parameter block with 4 overrides),
// on the frame thread, against the frame's GPU time (commit to
// completion). The frame is checked once against its golden before timing.
#include "Benchmarks/FrameTiming.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/TextureStore.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/PackWriter.h"
#include "Testing/RenderHarness.h"
#include "Testing/TempDir.h"
#include "Testing/WebpWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace Kiv::Rasterizer;

namespace {

using Kiv::Benchmarks::threadSeconds;

constexpr const char* kPaths[2] = {"build://Textures/webp.tex", "build://Textures/plain.tex"};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void BM_FrontEndManagedTextureFrameCpuVersusGpu(benchmark::State& state)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    Kiv::Testing::RenderHarness harness(64, 32);
    if (!harness.ok()) {
        state.SkipWithError("the back end did not start");
        return;
    }
    Kiv::Base::TaskSystem::create(1 << 20);
    Kiv::VFS::createFileSystem(false);
    Kiv::Testing::TempDir dir;
    const std::string plain = Kiv::Testing::textureData(1, 1, 4, 4, 0, [] {
        const std::vector<uint8_t> pixels = Kiv::Testing::rgbaPattern(4, 4);
        return std::string(pixels.begin(), pixels.end());
    }());
    const std::string webp = Kiv::Testing::textureData(
        1, 17, 8, 8, 0,
        Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(Kiv::Testing::rgbaPattern(8, 8), 8, 8)));
    std::filesystem::create_directories(dir.file("build/Textures"));
    Kiv::Testing::writeWholeFile(dir.file("build/Textures/webp.tex"), webp);
    Kiv::Testing::writeWholeFile(dir.file("build/Textures/plain.tex"), plain);
    Kiv::VFS::mount("build", dir.file("build").c_str(), false);
    FrameArenas arenas;
    initRenderThread(&arenas);
    Kiv::DataMgr::Scheduler scheduler;
    scheduler.addStore(new Kiv::DataMgr::TextureStore(ResourceManager::getInstance()));
    Kiv::DataMgr::TextureLoader loader(&scheduler);
    ResourceManager* textures = ResourceManager::getInstance();
    textures->reset();
    textures->setLoader(&loader);

    ShaderParamBlock* blocks[2] = {};
    ShaderParamBlock* overrides[2] = {};
    const float tints[2][4] = {{1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}};
    for (int i = 0; i < 2; ++i) {
        textures->requestTexture(kPaths[i], 0);
        ShaderParamTable* table = ShaderParamTable::create();
        table->bindTexture(0, textures->getTexture(kPaths[i], 0, 0, 0), "Texture");
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        table->setValueByName(0, grey, 4, true, "Tint");
        for (uint32_t slot = 1; slot <= 14; ++slot) {
            const float pad[4] = {float(slot), 0, 0, 0};
            table->setValueByName(slot, pad, 4, true, ("Pad" + std::to_string(slot)).c_str());
        }
        blocks[i] = table->compile();
        ShaderParamTable::destroy(&table);
        ShaderParamTable* extra = ShaderParamTable::create();
        extra->setValueByName(99, tints[i], 4, true, "Tint");
        for (uint32_t slot = 1; slot <= 3; ++slot) {
            const float pad[4] = {0, float(slot), 0, 0};
            extra->setValueByName(98, pad, 4, true, ("Pad" + std::to_string(slot)).c_str());
        }
        overrides[i] = extra->compile();
        ShaderParamTable::destroy(&extra);
    }
    const uint64_t stateWord = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
                               (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
                               (uint64_t(kCompareAlways) << kStateStencilCompareShift) |
                               (uint64_t(kBlendOne) << kStateSourceColorShift) |
                               (uint64_t(kBlendOne) << kStateSourceAlphaShift);
    const auto frame = [&] {
        const double start = threadSeconds();
        Backend::beginFrame(0);
        Backend::setViewport(0, 0, 64, 32);
        Backend::setScissor(0, 0, 64, 32);
        Backend::setRenderState(stateWord, 0);
        Backend::setCullMode(kCullNone);
        Backend::setMatrix(kMatrixView, kIdentity);
        Backend::setMatrix(kMatrixProjection, kIdentity);
        for (int i = 0; i < 2; ++i) {
            float model[16];
            std::memcpy(model, kIdentity, sizeof model);
            model[0] = 0.45f;
            model[5] = 0.9f;
            model[12] = i == 0 ? -0.5f : 0.5f;
            Backend::useBuiltinProgram(6);
            Backend::setMatrix(kMatrixModel, model);
            blocks[i]->apply(overrides[i]);
            Backend::draw(kPrimitiveTriangles, getFullscreenQuad(), 0, 6, 0xfff, 0);
        }
        getRenderFrame()->submit();
        Backend::endFrame();
        return threadSeconds() - start;
    };
    frame();
    harness.waitIdle();
    if (!harness.matchPresented("frontend/managed-textures").empty()) {
        state.SkipWithError("the frame is not the golden");
    } else {
        double cpu = 0.0, gpu = 0.0;
        for (auto _ : state) {
            cpu += frame();
            gpu += Kiv::Benchmarks::gpuWaitSeconds(harness);
        }
        Kiv::Benchmarks::setCpuGpuCounters(state, cpu, gpu);
    }
    for (int i = 0; i < 2; ++i) {
        blocks[i]->release();
        delete blocks[i];
        overrides[i]->release();
        delete overrides[i];
    }
    textures->reset();
    textures->setLoader(nullptr);
    shutdownRenderThread();
    Kiv::VFS::destroyFileSystem();
    Kiv::Base::TaskSystem::destroy();
}
BENCHMARK(BM_FrontEndManagedTextureFrameCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
