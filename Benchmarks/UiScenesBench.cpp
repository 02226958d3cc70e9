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
#include "Benchmarks/UiSceneRun.h"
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
using Kiv::Benchmarks::UiScene;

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

const bool kRegistered = [] {
    for (const UiScene& scene : kScenes) {
        const std::string name = std::string("BM_UiSceneVersusRawVulkan/") + scene.mpName;
        benchmark::RegisterBenchmark(name.c_str(), [&scene](benchmark::State& state) { Kiv::Benchmarks::runScene(state, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
