// The markup image page (Testing/MarkupImagePage) set up by its image
// elements, against the same image controls given the same looks in code,
// frame by frame (Benchmarks/MarkupPagePair). "markup_over_code" is the
// ratio.
#include "Benchmarks/MarkupPagePair.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupImagePage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Kiv::Testing::ImagePage;
using Kiv::Testing::UiHarness;

void BM_MarkupImagePageVersusCode(benchmark::State& state)
{
    Kiv::Benchmarks::runOnUiHarness(
        state, Kiv::Testing::kImagePageWidth, Kiv::Testing::kImagePageHeight, [&](UiHarness& harness) {
            Kiv::UI::registerUIMLCoreTypes();
            Kiv::Testing::addImagePageAtlas(harness);
            ImagePage markup(harness, true);
            ImagePage code(harness, false);
            return Kiv::Benchmarks::timeMarkupAgainstCode(state, harness, markup.root(), code.root(), 2);
        });
}

BENCHMARK(BM_MarkupImagePageVersusCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
