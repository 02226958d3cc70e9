#pragma once
// A page instantiated from markup against the same page built in code, on a
// UI harness drawing on the Metal stand-in: the renderer's CPU time of a
// frame (this thread's time over the step (update, layout) and the
// recording of the frame (draw items, quad vertices)), the two pages shown
// in alternating frames of one run. Before timing, the two must draw the
// same image, not blank. Counters "markup_cpu_ms", "code_cpu_ms" and
// "markup_over_code".
#include "Benchmarks/FrameTiming.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/Node.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace Kiv::Benchmarks {

// One frame of what the harness shows; its CPU seconds.
inline double uiFrameCpu(Kiv::Testing::UiHarness& harness)
{
    double cpu = threadSeconds();
    harness.step(1, 60.0f);
    double spent = threadSeconds() - cpu;
    harness.beginDrawing();
    cpu = threadSeconds();
    harness.recordDrawing();
    spent += threadSeconds() - cpu;
    harness.finishDrawing();
    return spent;
}

// `shown` alone in the harness's root.
inline void showAlone(Kiv::Testing::UiHarness& harness, Kiv::Composite::Node& shown, Kiv::Composite::Node& hidden)
{
    hidden.removeFromParent(false);
    if (!shown.mpParent)
        harness.add(shown);
}

inline bool anyLit(const Kiv::Testing::RgbaImage& image)
{
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2])
            return true;
    return false;
}

// Compares the two pages' images after `settleSteps` frames each, then
// times them; both leave the root afterwards. Empty, or why nothing was
// timed.
inline std::string timeMarkupAgainstCode(benchmark::State& state, Kiv::Testing::UiHarness& harness,
                                         Kiv::Composite::Node& markup, Kiv::Composite::Node& code, int settleSteps)
{
    showAlone(harness, markup, code);
    harness.step(settleSteps);
    const Kiv::Testing::RgbaImage byMarkup = harness.snapshot();
    showAlone(harness, code, markup);
    harness.step(settleSteps);
    const Kiv::Testing::RgbaImage byCode = harness.snapshot();
    std::string error;
    if (!anyLit(byMarkup))
        error = "the page drew nothing";
    else if (byMarkup.rgba != byCode.rgba)
        error = "the markup page and the page built in code differ";

    if (error.empty()) {
        double markupSeconds = 0.0, codeSeconds = 0.0;
        for (auto _ : state) {
            showAlone(harness, markup, code);
            markupSeconds += uiFrameCpu(harness);
            showAlone(harness, code, markup);
            codeSeconds += uiFrameCpu(harness);
        }
        const double n = double(state.iterations());
        state.counters["markup_cpu_ms"] = 1e3 * markupSeconds / n;
        state.counters["code_cpu_ms"] = 1e3 * codeSeconds / n;
        state.counters["markup_over_code"] = codeSeconds > 0.0 ? markupSeconds / codeSeconds : 0.0;
    }
    code.removeFromParent(false);
    markup.removeFromParent(false);
    return error;
}

// Runs `body` (UiHarness&) -> std::string on a harness of the given size on
// the CPU Vulkan device, with a task system of the run's own that outlives
// the harness; a start-up failure or the body's error skips the benchmark.
template <typename Body>
void runOnUiHarness(benchmark::State& state, uint32_t width, uint32_t height, Body&& body)
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    const bool tasks = !Kiv::Base::TaskSystem::exists() && Kiv::Base::TaskSystem::create(1 << 20);
    std::string error;
    {
        auto harness = std::make_unique<Kiv::Testing::UiHarness>(width, height, true);
        error = harness->ok() ? body(*harness) : std::string("the back end did not start");
        harness.reset();
    }
    if (tasks)
        Kiv::Base::TaskSystem::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

} // namespace Kiv::Benchmarks
