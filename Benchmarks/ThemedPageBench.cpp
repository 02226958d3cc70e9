// The themed markup page (Testing/MarkupThemedPage: a box layout holding a
// grid of pictures, a check box, a dropdown of three options, an image
// button and a hit trap) on a UI harness drawing on the Metal stand-in: the
// renderer's CPU time of a frame (this thread's time over the step (update,
// layout) and the recording of the frame (draw items, quad vertices)) of
// the page instantiated from its markup, against the same node tree built
// in code, both in the same run and in alternating frames. Before timing,
// the two pages must draw the same image, not blank. "markup_over_code" is
// the ratio.
#include "Benchmarks/FrameTiming.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/MarkupThemedPage.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Kiv::Testing::UiHarness;

double frameCpu(UiHarness& harness)
{
    double cpu = Kiv::Benchmarks::threadSeconds();
    harness.step(1, 60.0f);
    double spent = Kiv::Benchmarks::threadSeconds() - cpu;
    harness.beginDrawing();
    cpu = Kiv::Benchmarks::threadSeconds();
    harness.recordDrawing();
    spent += Kiv::Benchmarks::threadSeconds() - cpu;
    harness.finishDrawing();
    return spent;
}

void show(UiHarness& harness, Kiv::Composite::Node& shown, Kiv::Composite::Node& hidden)
{
    hidden.removeFromParent(false);
    if (!shown.mpParent)
        harness.add(shown);
}

bool anyLit(const Kiv::Testing::RgbaImage& image)
{
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2])
            return true;
    return false;
}

std::string timePages(benchmark::State& state, UiHarness& harness)
{
    Kiv::Testing::ThemedMarkupPage markup;
    Kiv::Testing::ThemedCodePage code;
    if (!markup.ok())
        return "the markup page was not built";
    show(harness, markup.root(), code.root());
    harness.step(3);
    const Kiv::Testing::RgbaImage byMarkup = harness.snapshot();
    show(harness, code.root(), markup.root());
    harness.step(3);
    const Kiv::Testing::RgbaImage byCode = harness.snapshot();
    if (!anyLit(byMarkup))
        return "the page drew nothing";
    if (byMarkup.rgba != byCode.rgba)
        return "the markup page and the page built in code differ";

    double markupSeconds = 0.0, codeSeconds = 0.0;
    for (auto _ : state) {
        show(harness, markup.root(), code.root());
        markupSeconds += frameCpu(harness);
        show(harness, code.root(), markup.root());
        codeSeconds += frameCpu(harness);
    }
    const double n = double(state.iterations());
    state.counters["markup_cpu_ms"] = 1e3 * markupSeconds / n;
    state.counters["code_cpu_ms"] = 1e3 * codeSeconds / n;
    state.counters["markup_over_code"] = codeSeconds > 0.0 ? markupSeconds / codeSeconds : 0.0;
    code.root().removeFromParent(false);
    markup.root().removeFromParent(false);
    return {};
}

void BM_ThemedMarkupPageVersusCode(benchmark::State& state)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    const bool tasks = !Kiv::Base::TaskSystem::exists() && Kiv::Base::TaskSystem::create(1 << 20);
    std::string error;
    {
        auto harness =
            std::make_unique<UiHarness>(Kiv::Testing::kThemedPageWidth, Kiv::Testing::kThemedPageHeight, true);
        if (!harness->ok()) {
            error = "the back end did not start";
        } else {
            auto assets = std::make_unique<Kiv::Testing::UiThemeAssets>(*harness);
            if (!assets->ok() || assets->registerTheme() == 0) {
                error = "the theme did not register";
            } else {
                Kiv::UI::registerUIMLCoreTypes();
                error = timePages(state, *harness);
            }
        }
        harness.reset();
    }
    if (tasks)
        Kiv::Base::TaskSystem::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

BENCHMARK(BM_ThemedMarkupPageVersusCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
