// The start of a screen's animation: a markup sequence of eight steps made
// into node actions, run for three frames and released, 10,000 times a pass,
// against building the same eight actions and their sequence directly.
// Both are checked once to leave the node in the same place.
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace C = Kiv::Composite;
using namespace Kiv::UI;

constexpr int kRuns = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// The markup steps: moves, a scale, a fade, a delay, showing and hiding.
struct MarkupSequence {
    MarkupSequence()
    {
        auto* first = new MoveByElement();
        first->mX = 10.0f;
        first->mDuration = 0.01f;
        auto* to = new MoveToElement();
        to->mX = 40.0f;
        to->mY = 20.0f;
        to->mDuration = 0.02f;
        to->mEasing = Kiv::Math::Easing::kQuadOut;
        auto* scale = new ScaleToElement();
        scale->mX = 2.0f;
        scale->mDuration = 0.01f;
        auto* fade = new AlphaToElement();
        fade->mAlpha = 0.5f;
        fade->mDuration = 0.01f;
        auto* delay = new DelayElement();
        delay->mDuration = 0.01f;
        auto* back = new MoveByElement();
        back->mY = -5.0f;
        back->mDuration = 0.01f;
        mSequence.addChild(first);
        mSequence.addChild(to);
        mSequence.addChild(scale);
        mSequence.addChild(fade);
        mSequence.addChild(delay);
        mSequence.addChild(back);
        mSequence.addChild(new ShowElement());
        mSequence.addChild(new HideElement());
    }
    ActionSequenceElement mSequence;
};

C::Action* directSequence()
{
    return C::makeSequence(C::SequenceAction::create(),
                           {C::MoveByAction::create(nullptr, 10.0f, 0.0f, 0.01f),
                            C::MoveToAction::create(easingOf(Kiv::Math::Easing::kQuadOut), 40.0f, 20.0f, 0.02f),
                            C::ScaleToAction::create(nullptr, 2.0f, 1.0f, 0.01f),
                            C::FadeToAction::create(nullptr, 0.5f, 0.01f), C::DelayAction::create(0.01f),
                            C::MoveByAction::create(nullptr, 0.0f, -5.0f, 0.01f), C::ShowAction::create(),
                            C::HideAction::create()});
}

// Three frames of the action on the node, then the node's actions go back
// to the pool.
void play(C::Node& node, C::Action* action)
{
    node.runAction(action);
    for (int frame = 0; frame < 3; ++frame)
        node.update(kFrame);
    node.stopAllActions();
}

bool samePlace(const C::Node& a, const C::Node& b)
{
    return std::fabs(a.mPosition.x - b.mPosition.x) < 1e-5f && std::fabs(a.mPosition.y - b.mPosition.y) < 1e-5f &&
           std::fabs(a.mScale.x - b.mScale.x) < 1e-5f && a.getAlpha() == b.getAlpha() && a.isVisible() == b.isVisible();
}

// Both forms run once on fresh nodes; false when they disagree.
bool checkedOnce(MarkupSequence& markup)
{
    C::Node fromMarkup;
    C::Node direct;
    C::Action* made = markup.mSequence.createAction(nullptr, nullptr, &fromMarkup, nullptr);
    fromMarkup.runAction(made);
    direct.runAction(directSequence());
    for (int frame = 0; frame < 12; ++frame) {
        fromMarkup.update(kFrame);
        direct.update(kFrame);
    }
    const bool same = made && samePlace(fromMarkup, direct) && !fromMarkup.hasActions() && !direct.hasActions();
    fromMarkup.stopAllActions();
    direct.stopAllActions();
    return same;
}

// Times kRuns plays of the action `make` builds for the node, once the
// markup sequence and the direct one have been checked to end alike.
template <class Make>
void timeSequence(benchmark::State& state, Make make)
{
    C::ActionPool::create();
    registerUIMLCoreTypes();
    MarkupSequence markup;
    if (!checkedOnce(markup)) {
        state.SkipWithError("the markup sequence and the direct one end in different places");
        C::ActionPool::destroy();
        return;
    }
    C::Node node;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i)
            play(node, make(markup, node));
    }
    benchmark::DoNotOptimize(node.mPosition);
    state.SetItemsProcessed(state.iterations() * kRuns);
    C::ActionPool::destroy();
}

void BM_MarkupSequenceCreateAction(benchmark::State& state)
{
    timeSequence(state, [](MarkupSequence& markup, C::Node& node) {
        return markup.mSequence.createAction(nullptr, nullptr, &node, nullptr);
    });
}

void BM_MarkupSequenceDirectBaseline(benchmark::State& state)
{
    timeSequence(state, [](MarkupSequence&, C::Node&) { return directSequence(); });
}

} // namespace

BENCHMARK(BM_MarkupSequenceCreateAction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupSequenceDirectBaseline)->Unit(benchmark::kMillisecond);
