// The controls' scenes on screen, each built as its image test builds it
// (Testing/UiScenes) on a UI harness drawing on the Metal stand-in:
// 1. Whole frames (the harness's step: input, update, layout; then the
//    frame drawn through the controls, the quad renderer and the stand-in,
//    submitted and waited for) against raw Vulkan replaying the frame the
//    renderer recorded (the same vertices, and per batch the same program,
//    blend, textures and constants) in the same loop: "frame_over_raw".
// 2. The scene's own CPU time per frame (this thread's CPU time over the
//    step and the recording and preparing of the frame: update, layout,
//    draw items, vertex writing; waits cost none) against that raw frame:
//    "cpu_over_raw".
// Before timing, the replay must cover every vertex the renderer wrote and
// both sides' images must be equal and not blank; after timing, the scene
// must still draw as many vertices. A scene is one entry of kScenes with
// its builder and, for a scene in motion, what it does before each frame
// (so that every frame is a frame of that motion from the same start, as
// the recorded one was).
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawBatchReplay.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Theme.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/PromptFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Kiv::Testing::UiHarness;
using Clock = std::chrono::steady_clock;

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

std::shared_ptr<void> buildImages(UiHarness& harness)
{
    return std::make_shared<Kiv::Testing::ImagesScene>(harness.root());
}

std::shared_ptr<void> buildButtons(UiHarness& harness)
{
    return std::make_shared<Kiv::Testing::ButtonsScene>(harness);
}

std::shared_ptr<void> buildPopups(UiHarness& harness)
{
    auto scene = std::make_shared<Kiv::Testing::PopupsScene>(harness);
    return scene->ok() ? scene : nullptr;
}

std::shared_ptr<void> buildToggles(UiHarness& harness)
{
    return std::make_shared<Kiv::Testing::TogglesScene>(harness);
}

// The motion scenes are checked once to move as they should before they
// are timed.
std::shared_ptr<void> buildList(UiHarness& harness)
{
    auto scene = std::make_shared<Kiv::Testing::ListScene>(harness);
    scene->coastAgain();
    harness.step();
    return scene->list().mScrollView.isCoasting() ? scene : nullptr;
}

void coastAgain(void* built)
{
    static_cast<Kiv::Testing::ListScene*>(built)->coastAgain();
}

std::shared_ptr<void> buildTextFields(UiHarness& harness)
{
    auto scene = std::make_shared<Kiv::Testing::TextFieldsScene>(harness);
    const Kiv::Base::WString before = scene->editing().text();
    if (!scene->typeLetter())
        return nullptr;
    harness.step(1, 30.0f);
    const bool typed = scene->editing().text().str() == before.str() + "s" &&
                       scene->editing().mInput.mCursorIndex == scene->editing().text().length();
    return typed ? scene : nullptr;
}

void typeLetter(void* built)
{
    static_cast<Kiv::Testing::TextFieldsScene*>(built)->typeLetter();
}

std::shared_ptr<void> buildBars(UiHarness& harness)
{
    auto scene = std::make_shared<Kiv::Testing::BarsScene>(harness);
    scene->keepTweening();
    const float before = scene->bar(0).progress();
    harness.step();
    return scene->bar(0).progress() != before && scene->switchAt(0).mTweenTarget.hasActions() ? scene : nullptr;
}

void keepTweening(void* built)
{
    static_cast<Kiv::Testing::BarsScene*>(built)->keepTweening();
}

std::shared_ptr<void> buildPrompts(UiHarness& harness)
{
    Kiv::Testing::addPromptAtlases(*harness.textures());
    Kiv::Testing::registerPromptStyle(Kiv::UI::findTheme(Kiv::UI::currentThemeId()), Kiv::Testing::kUiLabelFont);
    auto scene = std::make_shared<Kiv::Testing::PromptsScene>(harness);
    return scene->ok() ? scene : nullptr;
}

std::shared_ptr<void> buildChoices(UiHarness& harness)
{
    return std::make_shared<Kiv::Testing::ChoicesScene>(harness);
}

// The built-in theme's sheet: its assets outlive the scene.
struct ThemeSheet {
    explicit ThemeSheet(UiHarness& harness) : mAssets(harness) {}
    Kiv::Testing::UiThemeAssets mAssets;
    std::unique_ptr<Kiv::Testing::ThemeSheetScene> mpScene;
};

std::shared_ptr<void> buildThemeSheet(UiHarness& harness)
{
    auto sheet = std::make_shared<ThemeSheet>(harness);
    if (!sheet->mAssets.ok() || sheet->mAssets.registerTheme() == 0)
        return nullptr;
    sheet->mpScene = std::make_unique<Kiv::Testing::ThemeSheetScene>(harness);
    return sheet;
}

const UiScene kScenes[] = {
    {"images", 256, 128, 60.0f, &buildImages, nullptr},
    {"buttons", 256, 128, 60.0f, &buildButtons, nullptr},
    // Both popups 0.1 s into their 0.35 s show transitions.
    {"popups", 512, 256, 0.0f, &buildPopups, nullptr},
    {"toggles", 256, 128, 60.0f, &buildToggles, nullptr},
    // Every frame coasts on from where the scene left the list.
    {"list", 256, 128, 60.0f, &buildList, &coastAgain},
    // Every frame a letter is typed at the end of the editing field's text.
    {"text-fields", 256, 128, 30.0f, &buildTextFields, &typeLetter},
    // The switches' thumbs and the bars' progress slide all the time.
    {"bars", 256, 128, 60.0f, &buildBars, &keepTweening},
    // A HUD of 200 prompts watching a held pad button.
    {"prompts", 512, 256, 60.0f, &buildPrompts, nullptr},
    // An open dropdown and two tab navigators.
    {"choices", 512, 256, 60.0f, &buildChoices, nullptr},
    // Every control of the library in the built-in theme (the label font
    // stands in for its four fonts), held where the scene left its waiting
    // symbol's wave.
    {"theme-sheet", 512, 256, 0.0f, &buildThemeSheet, nullptr},
};

bool anyLit(const Kiv::Testing::RgbaImage& image)
{
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2])
            return true;
    }
    return false;
}

// Runs the scene's frames against the replay once everything is set up;
// the error text when the two sides do not draw the same, else empty.
std::string timeScene(benchmark::State& state, const UiScene& scene, UiHarness& harness, void* built)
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
        const Clock::time_point start = Clock::now();
        double cpu = Kiv::Benchmarks::threadSeconds();
        harness.step(1, scene.mFps);
        cpuSeconds += Kiv::Benchmarks::threadSeconds() - cpu;
        harness.beginDrawing();
        cpu = Kiv::Benchmarks::threadSeconds();
        harness.recordDrawing();
        cpuSeconds += Kiv::Benchmarks::threadSeconds() - cpu;
        harness.finishDrawing();
        const Clock::time_point middle = Clock::now();
        replay.draw();
        rawSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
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

void runScene(benchmark::State& state, const UiScene& scene)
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

const bool kRegistered = [] {
    for (const UiScene& scene : kScenes) {
        const std::string name = std::string("BM_UiSceneVersusRawVulkan/") + scene.mpName;
        benchmark::RegisterBenchmark(name.c_str(), [&scene](benchmark::State& state) { runScene(state, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
