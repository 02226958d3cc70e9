// The themed markup page (Testing/MarkupThemedPage: a box layout holding a
// grid of pictures, a check box, a dropdown of three options, an image
// button and a hit trap) against the same node tree built in code, frame
// by frame (Benchmarks/MarkupPagePair). "markup_over_code" is the ratio.
#include "Benchmarks/MarkupPagePair.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupThemedPage.h"
#include "Testing/UiScenes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Kiv::Testing::UiHarness;

void BM_ThemedMarkupPageVersusCode(benchmark::State& state)
{
    Kiv::Benchmarks::runOnUiHarness(
        state, Kiv::Testing::kThemedPageWidth, Kiv::Testing::kThemedPageHeight, [&](UiHarness& harness) {
            Kiv::Testing::UiThemeAssets assets(harness);
            if (!assets.ok() || assets.registerTheme() == 0)
                return std::string("the theme did not register");
            Kiv::UI::registerUIMLCoreTypes();
            Kiv::Testing::ThemedMarkupPage markup;
            Kiv::Testing::ThemedCodePage code;
            if (!markup.ok())
                return std::string("the markup page was not built");
            return Kiv::Benchmarks::timeMarkupAgainstCode(state, harness, markup.root(), code.root(), 3);
        });
}

BENCHMARK(BM_ThemedMarkupPageVersusCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
