// The markup image page read from its markup document
// (Testing/MarkupImagePage: thirteen image elements in a stacked layout)
// and instantiated into a view controller, against the same node tree built
// in code, frame by frame (Benchmarks/MarkupPagePair). Before timing, the
// document's page must draw what the image golden's page draws, and the
// page built in code the same. "markup_over_code" is the ratio.
#include "Benchmarks/MarkupPagePair.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupImagePage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Kiv::Testing::UiHarness;

void BM_MarkupImagePageVersusCode(benchmark::State& state)
{
    Kiv::Benchmarks::runOnUiHarness(
        state, Kiv::Testing::kImagePageWidth, Kiv::Testing::kImagePageHeight, [&](UiHarness& harness) {
            Kiv::UI::registerUIMLCoreTypes();
            Kiv::Testing::addImagePageAtlas(harness);
            Kiv::Testing::RgbaImage golden;
            {
                Kiv::Testing::ImagePage page(harness, true);
                harness.step(2);
                golden = harness.snapshot();
            }
            Kiv::Testing::ImageMarkupPage markup;
            Kiv::Testing::ImageCodePage code;
            if (!markup.ok())
                return std::string("the markup page was not built");
            harness.add(markup.root());
            harness.step(2);
            const bool asGolden = harness.snapshot().rgba == golden.rgba;
            markup.root().removeFromParent(false);
            if (!asGolden)
                return std::string("the markup document's page differs from the golden's page");
            return Kiv::Benchmarks::timeMarkupAgainstCode(state, harness, markup.root(), code.root(), 2);
        });
}

BENCHMARK(BM_MarkupImagePageVersusCode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
