// A navigation frame without input: a screen of 200 focusable nodes whose
// owner carries the top focus engine (a pad connected, nothing pressed),
// against the same update of the same screen without an engine. Expected
// within 1.1x: an idle engine costs one stack test and its two input reads.
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Root/Library.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Kiv::Composite;

namespace {

constexpr int kButtons = 200;

class Button : public Node {
public:
    Kiv::Math::Vector2 getSize() const override { return {80.0f, 40.0f}; }
};

struct FocusScreen {
    explicit FocusScreen(bool withEngine)
    {
        Kiv::Composite::initialize(nullptr);
        Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
        Kiv::Testing::ScriptedGamepads::install()->connect(0, 1);
        Kiv::Input::updateInput();
        for (int i = 0; i < kButtons; ++i) {
            buttons.push_back(std::make_unique<Button>());
            buttons.back()->setPosition({float(i % 10) * 100.0f, float(i / 10) * 50.0f});
            buttons.back()->setByteFlag(kNodeAcceptsFocus, true);
            owner.addChild(buttons.back().get(), true);
        }
        if (withEngine)
            owner.setFocusEngine(createFocusEngine(DirectionalFocusEngine::TYPE));
    }
    ~FocusScreen()
    {
        owner.setFocusEngine(nullptr);
        owner.detachChildren(false, false);
        Kiv::Input::shutdownInput();
        Kiv::Composite::shutdown();
    }
    Node owner;
    std::vector<std::unique_ptr<Button>> buttons;
};

void BM_IdleFrameWithTopFocusEngine(benchmark::State& state)
{
    FocusScreen screen(true);
    // Checked once before timing: the first frame activates the engine (a
    // pad is connected, so it highlights the top-left button); an idle frame
    // then leaves the highlight alone.
    screen.owner.update(0.016f);
    Node* highlighted = getHoverNode();
    Kiv::Input::updateInput();
    screen.owner.update(0.016f);
    if (!isTopFocusEngine(screen.owner.getFocusEngine()) || highlighted != screen.buttons[0].get() ||
        getHoverNode() != highlighted)
        state.SkipWithError("the engine is not the idle top engine");
    for (auto _ : state) {
        Kiv::Input::updateInput();
        screen.owner.update(0.016f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleFrameWithTopFocusEngine);

void BM_IdleFrameWithoutFocusEngine(benchmark::State& state)
{
    FocusScreen screen(false);
    if (screen.owner.getFocusEngine() != nullptr)
        state.SkipWithError("an engine is attached");
    for (auto _ : state) {
        Kiv::Input::updateInput();
        screen.owner.update(0.016f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleFrameWithoutFocusEngine);

} // namespace
