#pragma once
// One opening of a screen-open benchmark: the screen pushed as the first
// entry of a fresh navigation stack the harness hosts, or a bare view
// controller on the same layout given what the screen wrote; each side one
// frame, timed by the steady clock; close takes both away untimed.
#include "Benchmarks/ScreenOpenCounters.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/UiHarness.h"

#include <memory>

namespace Kiv::Benchmarks {

template <class MC>
struct StackedOpening {
    std::unique_ptr<Kiv::Composite::NavigationNode> mpStack;
    MC* mpScreen = nullptr;
    std::unique_ptr<Kiv::UI::ViewController> mpBare;

    // `pushed` runs on the pushed screen (null when the push failed) before
    // its frame.
    template <class Pushed>
    double openScreen(Kiv::Testing::UiHarness& harness, Pushed&& pushed)
    {
        const double start = steadySeconds();
        mpStack = std::make_unique<Kiv::Composite::NavigationNode>();
        harness.host(*mpStack);
        mpScreen = Kiv::Solvane::pushScreen<MC>(*mpStack);
        pushed(mpScreen);
        harness.step(1);
        return steadySeconds() - start;
    }
    double openScreen(Kiv::Testing::UiHarness& harness)
    {
        return openScreen(harness, [](MC*) {});
    }
    // `push` gives the bare controller the screen's values before its frame.
    template <class Push>
    double openBare(Kiv::Testing::UiHarness& harness, const char* layout, Push&& push)
    {
        const double start = steadySeconds();
        mpBare = std::make_unique<Kiv::UI::ViewController>();
        mpBare->setLayout(layout);
        harness.host(*mpBare->getView());
        push(*mpBare);
        harness.step(1);
        return steadySeconds() - start;
    }
    // Both sides unhosted and gone, then one frame for what they released.
    void close(Kiv::Testing::UiHarness& harness)
    {
        if (mpStack) {
            harness.unhost(*mpStack);
            mpStack.reset();
            mpScreen = nullptr;
        }
        if (mpBare) {
            harness.unhost(*mpBare->getView());
            mpBare.reset();
        }
        harness.step(1);
    }
};

} // namespace Kiv::Benchmarks
