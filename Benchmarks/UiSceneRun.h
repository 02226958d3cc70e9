#pragma once
// Timing a UI scene built on a UI harness drawing on the Metal stand-in
// against raw Vulkan replaying the frame the renderer recorded (see
// UiScenesBench.cpp for what is measured and checked): a scene is a size, a
// frame rate, its builder and what it does before each frame.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawBatchReplay.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace Kiv::Benchmarks {

using Kiv::Testing::UiHarness;
using UiSceneClock = std::chrono::steady_clock;

struct UiScene {
    const char* mpName;
    uint32_t mWidth;
    uint32_t mHeight;
    // The frame rate of the timed steps; 0 holds the scene where its
    // builder left it (a transition part-way).
    float mFps;
    // Builds the scene on the harness (the theme and label font are set);
    // null when it cannot.
    std::shared_ptr<void> (*mpBuild)(UiHarness& harness);
    // Run before each frame on what the builder made; may be null.
    void (*mpBeforeFrame)(void* built);
};

inline bool anyLit(const Kiv::Testing::RgbaImage& image)
{
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2])
            return true;
    }
    return false;
}

// Runs the scene's frames against the replay once everything is set up;
// the error text when the two sides do not draw the same, else empty.
inline std::string timeScene(benchmark::State& state, const UiScene& scene, UiHarness& harness, void* built)
{
    Kiv::Composite::QuadRenderer* renderer = Kiv::Composite::QuadRenderer::getInstance();
    if (!renderer)
        return "no quad renderer";
    Kiv::Benchmarks::RawBatchReplay replay(scene.mWidth, scene.mHeight);
    std::string why;
    if (scene.mpBeforeFrame)
        scene.mpBeforeFrame(built);
    harness.step(1, scene.mFps);
    harness.beginDrawing();
    harness.recordDrawing();
    const bool recorded = replay.record(*renderer, why);
    harness.finishDrawing();
    if (!recorded)
        return why;
    const Kiv::Testing::RgbaImage composite = harness.presented();
    replay.draw();
    if (!anyLit(composite))
        return "the scene drew nothing";
    if (!replay.matches(composite))
        return "the scene's frame differs from the raw Vulkan replay";

    double frameSeconds = 0.0, rawSeconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        if (scene.mpBeforeFrame)
            scene.mpBeforeFrame(built);
        const UiSceneClock::time_point start = UiSceneClock::now();
        double cpu = Kiv::Benchmarks::threadSeconds();
        harness.step(1, scene.mFps);
        cpuSeconds += Kiv::Benchmarks::threadSeconds() - cpu;
        harness.beginDrawing();
        cpu = Kiv::Benchmarks::threadSeconds();
        harness.recordDrawing();
        cpuSeconds += Kiv::Benchmarks::threadSeconds() - cpu;
        harness.finishDrawing();
        const UiSceneClock::time_point middle = UiSceneClock::now();
        replay.draw();
        rawSeconds += std::chrono::duration<double>(UiSceneClock::now() - middle).count();
        frameSeconds += std::chrono::duration<double>(middle - start).count();
    }
    if (renderer->verticesUsed() != replay.vertexCount())
        return "the scene's vertices changed while it was timed";
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1e3 * frameSeconds / n;
    state.counters["raw_ms"] = 1e3 * rawSeconds / n;
    state.counters["frame_over_raw"] = rawSeconds > 0.0 ? frameSeconds / rawSeconds : 0.0;
    state.counters["scene_cpu_ms"] = 1e3 * cpuSeconds / n;
    state.counters["cpu_over_raw"] = rawSeconds > 0.0 ? cpuSeconds / rawSeconds : 0.0;
    state.counters["vertices"] = double(replay.vertexCount());
    state.counters["batches"] = double(replay.batchCount());
    state.counters["pipelines"] = double(replay.pipelineCount());
    return {};
}

inline void runScene(benchmark::State& state, const UiScene& scene)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    // A task system of the run's own, so that it outlives the harness and
    // the fonts.
    const bool tasks = !Kiv::Base::TaskSystem::exists() && Kiv::Base::TaskSystem::create(1 << 20);
    std::string error;
    {
        Kiv::Testing::UiSceneFonts fonts;
        auto harness = std::make_unique<UiHarness>(scene.mWidth, scene.mHeight, true);
        auto theme = std::make_unique<Kiv::Testing::UiSceneTheme>();
        if (!fonts.ok() || !harness->ok() || !theme->ok()) {
            error = !fonts.ok() ? "the label font did not load"
                                : !harness->ok() ? "the back end did not start" : "the scene theme is incomplete";
        } else if (std::shared_ptr<void> built = scene.mpBuild(*harness)) {
            error = timeScene(state, scene, *harness, built.get());
        } else {
            error = "the scene cannot be built";
        }
        theme.reset();
        harness.reset();
    }
    if (tasks)
        Kiv::Base::TaskSystem::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

} // namespace Kiv::Benchmarks
