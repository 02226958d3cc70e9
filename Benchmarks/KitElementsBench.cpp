// A page of 40 game element test gauges (Testing/Scenarios/GaugeElement.h),
// each with a literal level, caption and flag, instantiated from its markup
// document into a view and let go, against the same 40 widgets built in
// code into the same stack layout of a page node, given the same values and
// let go. Both pages are checked once, before timing, to hold 40 gauges with
// the same values. "markup_over_code" is the ratio of the two pages' times.
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/GaugeElement.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
using Kiv::Solvane::RecordingGauge;

constexpr int kGauges = 40;

int32_t levelOf(int i) { return i * 3 + 1; }
std::string captionOf(int i) { return "gauge " + std::to_string(i); }
bool litOf(int i) { return i % 2 == 0; }

std::string pageMarkup()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < kGauges; ++i)
        xml += "<TestGauge Level=\"" + std::to_string(levelOf(i)) + "\" Caption=\"" + captionOf(i) + "\" Lit=\"" +
               (litOf(i) ? "true" : "false") + "\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// The gauges a page holds, in order, as "level caption lit".
std::vector<std::string> gaugesUnder(const C::Node* node)
{
    std::vector<std::string> found;
    if (!node)
        return found;
    for (const C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling) {
        if (const auto* gauge = dynamic_cast<const RecordingGauge*>(child))
            found.push_back(std::to_string(gauge->mLevel) + " " + gauge->mCaption + " " + (gauge->mbLit ? "1" : "0"));
        for (const std::string& nested : gaugesUnder(child))
            found.push_back(nested);
    }
    return found;
}

// The page in code: a node with a stack layout, 40 gauges flagged
// owned-by-parent and added to it with their values.
C::LayoutNode* buildInCode()
{
    auto* page = new C::LayoutNode;
    C::LayoutStacked* stack = C::LayoutStacked::create();
    page->setLayout(stack);
    for (int i = 0; i < kGauges; ++i) {
        auto* gauge = new RecordingGauge;
        gauge->setFlag(C::kNodeOwnedByParent, true);
        page->addChild(gauge, true);
        stack->addNode(gauge, C::Alignment(36), 0, 0, 0, 0, false, false);
        gauge->setLevel(levelOf(i));
        gauge->setCaption(Kiv::Base::WString(captionOf(i).c_str()));
        gauge->setLit(litOf(i));
    }
    return page;
}

void BM_GameElementPageVersusCode(benchmark::State& state)
{
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGaugeTags();
    Kiv::Testing::UiHarness harness(240, 120);
    Kiv::UI::UIMLDocument document;
    Kiv::UI::UIMLTextDataLoader reader;
    const std::string xml = pageMarkup();
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    if (!document.mpRoot) {
        state.SkipWithError("the page does not read");
        return;
    }
    // Checked once: both pages hold the same 40 gauges.
    {
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        const std::vector<std::string> markup = gaugesUnder(view.getView());
        view.instantiate(nullptr);
        C::LayoutNode* page = buildInCode();
        const std::vector<std::string> code = gaugesUnder(page);
        C::deleteNode(page);
        if (markup.size() != size_t(kGauges) || markup != code) {
            state.SkipWithError("the markup page and the code page differ");
            return;
        }
    }
    RecordingGauge::calls().clear();
    RecordingGauge::callers().clear();
    double markup = 0.0, code = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            Kiv::UI::ViewController view;
            view.instantiate(&document);
            benchmark::DoNotOptimize(view.getView());
            view.instantiate(nullptr);
        }
        markup += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        C::LayoutNode* page = buildInCode();
        benchmark::DoNotOptimize(page);
        C::deleteNode(page);
        code += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        RecordingGauge::calls().clear();
        RecordingGauge::callers().clear();
        state.ResumeTiming();
    }
    state.counters["markup_over_code"] = code > 0.0 ? markup / code : 0.0;
}

BENCHMARK(BM_GameElementPageVersusCode)->Unit(benchmark::kMicrosecond);

} // namespace
