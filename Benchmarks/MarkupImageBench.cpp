// The markup image page (Testing/MarkupImagePage) on a UI harness drawing on
// the Metal stand-in: a frame's CPU time (this thread's time over the step
// (update, layout) and the recording of the frame (draw items, quad
// vertices)) of the page set up by its image elements, against the same
// image controls given the same looks in code, both in the same run and in
// alternating frames. Before timing, the two pages must draw the same
// image, not blank. "markup_over_code" is the ratio.
#include "Benchmarks/FrameTiming.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/MarkupImagePage.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Kiv::Testing::ImagePage;
using Kiv::Testing::UiHarness;

// One frame of the page alone in the root; its CPU seconds.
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

void show(UiHarness& harness, ImagePage& shown, ImagePage& hidden)
{
    hidden.root().removeFromParent(false);
    if (!shown.root().mpParent)
        harness.add(shown.root());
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
    ImagePage markup(harness, true);
    ImagePage code(harness, false);
    show(harness, markup, code);
    harness.step(2);
    const Kiv::Testing::RgbaImage byMarkup = harness.snapshot();
    show(harness, code, markup);
    harness.step(2);
    const Kiv::Testing::RgbaImage byCode = harness.snapshot();
    if (!anyLit(byMarkup))
        return "the page drew nothing";
    if (byMarkup.rgba != byCode.rgba)
        return "the markup page and the page built in code differ";

    double markupSeconds = 0.0, codeSeconds = 0.0;
    for (auto _ : state) {
        show(harness, markup, code);
        markupSeconds += frameCpu(harness);
        show(harness, code, markup);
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

void BM_MarkupImagePageVersusCode(benchmark::State& state)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    const bool tasks = !Kiv::Base::TaskSystem::exists() && Kiv::Base::TaskSystem::create(1 << 20);
    std::string error;
    {
        auto harness = std::make_unique<UiHarness>(Kiv::Testing::kImagePageWidth, Kiv::Testing::kImagePageHeight, true);
        if (!harness->ok()) {
            error = "the back end did not start";
        } else {
            Kiv::UI::registerUIMLCoreTypes();
            Kiv::Testing::addImagePageAtlas(*harness);
            error = timePages(state, *harness);
        }
        harness.reset();
    }
    if (tasks)
        Kiv::Base::TaskSystem::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

BENCHMARK(BM_MarkupImagePageVersusCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
