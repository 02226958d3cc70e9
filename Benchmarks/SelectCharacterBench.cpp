// The character selection's open time: a fresh selection view on the
// shipped data and layouts (its layout, the 48 hero texts, the gates and
// the first presentation of hero 0, then the frame that shows it), against
// a bare view controller that loads the same layout and is pushed the same
// values (the card flags, the device-kind values, hero 0's eight texts and
// flags, the button container and the console bar's text and prompts,
// prepared beforehand from a selection view), then runs the same frame, in
// the same run. Both are checked once to show the same hero texts.
// Counters "select_ms", "bare_ms" and "select_over_bare".
#include "Benchmarks/ScreenOpenValues.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/EnglishTexts.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace S = Kiv::Solvane;
using Kiv::Base::WString;
using Kiv::Benchmarks::labelText;
using Kiv::Benchmarks::push;
using Kiv::Benchmarks::Push;
using Kiv::Benchmarks::seconds;
using Kiv::Benchmarks::takeTurns;

constexpr int32_t kShownHero = 0;

// The labels that show the hero's texts.
constexpr const char* kTextLabels[] = {"Name",          "Description",         "PowerupName1", "PowerupDescription1",
                                       "PowerupName2",  "PowerupDescription2", "ToolNameText", "ToolDescriptionText"};

std::string cardValue(uint32_t card, const char* suffix)
{
    return std::string(S::SelectCharacterVC::kCardNames[card]) + "/" + suffix;
}

// What the selection writes as it opens on the hero, read from a view that
// did: its device-kind values and the hero's texts; the rest follows from
// the hero's index.
std::vector<Push> selectionValues(const S::SelectCharacterVC& view, int32_t hero)
{
    std::vector<Push> values;
    for (const Kiv::UI::InputDeviceVisibility& visibility : Kiv::UI::kInputDeviceVisibilities) {
        bool state = false;
        view.getState(visibility.mpName, state);
        values.push_back(push(visibility.mpName, state));
    }
    for (uint32_t k = 0; k < S::SelectCharacterVC::kHeroCount; ++k) {
        values.push_back(push(cardValue(k, "Lit"), false));
        values.push_back(push(cardValue(k, "Used"), false));
    }
    values.push_back(push("ButtonContainerIndex", int32_t(0)));
    for (const S::HeroTextEntry& entry : view.heroTexts().at(hero))
        values.push_back(push(entry.mpProperty, entry.mText));
    for (const char* prefix : {"ShowIcon1_", "ShowIcon2_", "Tool_", "ShowCharacter_"})
        for (int32_t k = 0; k < int32_t(S::SelectCharacterVC::kHeroCount); ++k)
            values.push_back(push(prefix + std::to_string(k), k == hero));
    for (uint32_t k = 0; k < S::SelectCharacterVC::kHeroCount; ++k)
        values.push_back(push(cardValue(k, "Lit"), int32_t(k) == hero));
    return values;
}

// The console bar as the selection sets it for a hero without a gate.
void showSelectPrompts(Kiv::Composite::Node* bar)
{
    const WString select = Kiv::Base::getLocalizedText(S::SelectCharacterVC::kSelectText);
    S::ConsoleBarElement::setButtonText(bar, select);
    S::ConsoleBarElement::showOkAndBack(bar, true);
    S::ConsoleBarElement::setButtonText(bar, select);
    S::ConsoleBarElement::setOkVisible(bar, true);
}

double openSelect(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<S::SelectCharacterVC>& view)
{
    const double start = seconds();
    view = std::make_unique<S::SelectCharacterVC>();
    world.harness().host(*view->getView());
    view->selectHero(kShownHero);
    world.harness().step(1);
    return seconds() - start;
}

double openBare(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<Kiv::UI::ViewController>& bare,
                const std::vector<Push>& values)
{
    const double start = seconds();
    bare = std::make_unique<Kiv::UI::ViewController>();
    bare->setLayout(S::SelectCharacterVC::kLayoutPath);
    world.harness().host(*bare->getView());
    showSelectPrompts(S::ConsoleBarElement::findIn(*bare, Kiv::Base::hashFnv1a(S::ConsoleBarElement::kBarName)));
    for (const Push& value : values)
        value(*bare);
    world.harness().step(1);
    return seconds() - start;
}

template <class View>
void closeView(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<View>& view)
{
    world.harness().unhost(*view->getView());
    view.reset();
}

// Empty when the two show the same hero texts, and the texts are there.
std::string compareTexts(const Kiv::UI::ViewController& select, const Kiv::UI::ViewController& bare)
{
    for (const char* label : kTextLabels) {
        const std::string shown = labelText(select, label);
        if (shown != labelText(bare, label))
            return std::string("the two views' ") + label + " differ: \"" + shown + "\" and \"" +
                   labelText(bare, label) + "\"";
        if (shown == "<none>")
            return std::string("the layout has no label ") + label;
    }
    if (labelText(select, "Name").empty())
        return "the selection shows no hero name";
    return "";
}

void BM_SelectCharacterOpen(benchmark::State& state)
{
    // The program's types, as the game registers them at its start.
    S::registerStartupTypes();
    Kiv::Testing::MainQueueScope mainQueue;
    Kiv::Testing::ScenarioTrace trace;
    Kiv::Testing::InGameViewWorld world(trace, true);
    if (!world.ready()) {
        state.SkipWithError("the world did not start");
        return;
    }
    // The language's load reloads every layout on the next frame, before
    // any screen opens.
    Kiv::Testing::EnglishTexts texts;
    world.harness().step(1);
    std::string error;
    std::vector<Push> values;
    {
        std::unique_ptr<S::SelectCharacterVC> select;
        openSelect(world, select);
        if (!select->document())
            error = "the selection has no layout";
        else if (select->heroTexts().size() != S::SelectCharacterVC::kHeroCount)
            error = "the selection did not build every hero's texts";
        if (error.empty()) {
            values = selectionValues(*select, kShownHero);
            std::unique_ptr<Kiv::UI::ViewController> bare;
            openBare(world, bare, values);
            error = compareTexts(*select, *bare);
            closeView(world, bare);
        }
        closeView(world, select);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double selectSeconds = 0.0, bareSeconds = 0.0;
    bool selectFirst = true;
    for (auto _ : state) {
        std::unique_ptr<S::SelectCharacterVC> select;
        std::unique_ptr<Kiv::UI::ViewController> bare;
        takeTurns(
            selectFirst, [&] { selectSeconds += openSelect(world, select); },
            [&] { bareSeconds += openBare(world, bare, values); });
        state.PauseTiming();
        closeView(world, select);
        closeView(world, bare);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["select_ms"] = selectSeconds * 1000.0 / n;
    state.counters["bare_ms"] = bareSeconds * 1000.0 / n;
    state.counters["select_over_bare"] = bareSeconds > 0.0 ? selectSeconds / bareSeconds : 0.0;
}

} // namespace

BENCHMARK(BM_SelectCharacterOpen)->Unit(benchmark::kMicrosecond)->Iterations(50);
