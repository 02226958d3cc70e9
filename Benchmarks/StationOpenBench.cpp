// The combat station's open time: a fresh station screen for the local hero
// on the shipped data and layouts (its entries built from the set, the tabs,
// the first page and the side panel of the selection, then the frame that
// shows it), against a bare view controller that loads the same layouts
// (the station's and the currency widget's in its page slot) and is pushed
// the same per-node and side-panel values (prepared beforehand from the
// same entries), then runs the same frame, in the same run. Both
// are checked once to show the selection's name in the side panel and its
// tag on the first node. Counters "station_ms", "bare_ms" and
// "station_over_bare".
#include "Benchmarks/ScreenOpenValues.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

std::string slotName(const char* format, uint32_t slot)
{
    char name[48];
    std::snprintf(name, sizeof name, format, int(slot));
    return name;
}

// The values the station pushes for its first page and its first entry's
// side panel, from the same entries.
std::vector<Push> stationValues(const std::vector<S::UpgradeStationEntry>& entries, int32_t amount)
{
    std::vector<Push> values;
    std::vector<const S::UpgradeStationEntry*> first;
    for (const S::UpgradeStationEntry& entry : entries)
        if (entry.mGroupIndex == entries.front().mGroupIndex && first.size() < S::UpgradeStationVC::kNodeCount)
            first.push_back(&entry);
    for (const char* flag : {"TutorialPurchaseTooltipVisible", "FirstTutorialTooltipVisible", "ArrowTabVisible",
                             "SecondTutorialTooltipVisible"})
        values.push_back(push(flag, false));
    uint32_t n = 0;
    for (; n < first.size(); ++n) {
        const S::UpgradeStationEntry& entry = *first[n];
        const bool affordable = amount >= entry.mNextCost;
        values.push_back(push(slotName("Icon%d", n), entry.mIconSource));
        values.push_back(push(slotName("Tag%d", n), entry.mName));
        values.push_back(push(slotName("Level%d", n), int32_t(entry.mLevel)));
        values.push_back(push(slotName("Price%d", n), entry.mNextCost));
        values.push_back(push(slotName("Visible%d", n), true));
        values.push_back(push(slotName("Enabled%d", n), true));
        values.push_back(push(slotName("CurrencyState%d", n), S::UpgradeStationWidgetCurrencyState::DRAGON_COIN));
        values.push_back(push(slotName("PriceState%d", n), affordable));
        values.push_back(push(slotName("State%d", n), S::UpgradeStationWidgetState::LIT_UP));
        values.push_back(push(slotName("Badge%d", n), Kiv::Base::String("build://MenuImages:NoticeIcon_Extra")));
        values.push_back(push(slotName("ShowBadge%d", n), affordable));
    }
    for (; n < S::UpgradeStationVC::kNodeCount; ++n) {
        values.push_back(push(slotName("Visible%d", n), false));
        values.push_back(push(slotName("Enabled%d", n), false));
    }
    for (const char* flag : {"NextEnabled", "NextVisible", "PrevEnabled", "PrevVisible"})
        values.push_back(push(flag, true));
    const S::UpgradeStationEntry& selected = *first.front();
    values.push_back(push("SelectedUpgradeName", selected.mTitle));
    values.push_back(push("SelectedUpgradeDescription", selected.mCurrentDescription));
    values.push_back(push("NextLevelUpgradeDescription", selected.mNextDescription));
    values.push_back(push("SelectedUpgradeIconSource", selected.mIconSource));
    values.push_back(push("SelectedUpgradeCost", selected.mNextCost));
    values.push_back(push("Level", WString(("Level " + std::to_string(selected.mLevel)).c_str())));
    values.push_back(push("ShowLevel", selected.mLevel > 0));
    values.push_back(push("ShowNextLevelDescription", false));
    values.push_back(push("PurchaseEnabled", amount >= selected.mNextCost));
    values.push_back(push("GateVisible", selected.mbHasGate));
    values.push_back(push("CurrencyIconStr", Kiv::Base::String()));
    values.push_back(push("GateValue", WString()));
    values.push_back(push("CurrencyState", S::UpgradeStationWidgetCurrencyState::DRAGON_COIN));
    return values;
}

// The station's layout, and the currency widget's that the station puts in
// its page's currency slot.
class BareStation : public Kiv::UI::ViewController {
public:
    BareStation()
    {
        setLayout(S::UpgradeStationVC::kLayoutPath);
        mCurrencies.setLayout(S::CurrencyWidget::kLayoutPath);
        const uint32_t slotKey = S::BasicPage::kSlotKeys[S::UpgradeStationVC::kCurrencySlot];
        if (Kiv::Composite::LayoutNode* slot = getView()->existingMember(slotKey))
            slot->addChild(mCurrencies.getView(), true);
    }
    ~BareStation() override
    {
        if (Kiv::Composite::LayoutNode* view = mCurrencies.getView())
            view->removeFromParent(false);
    }

private:
    Kiv::UI::ViewController mCurrencies;
};

// Opens the station and runs the frame that shows it; the seconds it took.
double openStation(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<S::UpgradeStationMC>& station)
{
    const double start = seconds();
    station = std::make_unique<S::UpgradeStationMC>();
    world.harness().host(*station->view()->getView());
    station->setActor(world.hero("Praxton"));
    station->open(S::UpgradeStationMC::kCombat, false);
    world.harness().step(1);
    return seconds() - start;
}

double openBare(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<BareStation>& bare,
                const std::vector<Push>& values)
{
    const double start = seconds();
    bare = std::make_unique<BareStation>();
    world.harness().host(*bare->getView());
    for (const Push& value : values)
        value(*bare);
    world.harness().step(1);
    return seconds() - start;
}

void closeStation(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<S::UpgradeStationMC>& station)
{
    station->close();
    world.harness().unhost(*station->view()->getView());
    station.reset();
}

void closeBare(Kiv::Testing::InGameViewWorld& world, std::unique_ptr<BareStation>& bare)
{
    world.harness().unhost(*bare->getView());
    bare.reset();
}

void BM_StationOpen(benchmark::State& state)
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
    world.makeLocal("Praxton", 0);
    Kiv::Gameplay::CActor* hero = world.hero("Praxton");
    const std::vector<S::UpgradeStationEntry> entries = S::UpgradeStationMC::loadEntries(S::UpgradeStationMC::kCombat, hero);
    if (entries.empty()) {
        state.SkipWithError("the combat set has no entries");
        return;
    }
    const std::vector<Push> values = stationValues(entries, S::UpgradeStationMC::spendableAmount(0, hero));
    std::string error;
    {
        std::unique_ptr<S::UpgradeStationMC> station;
        std::unique_ptr<BareStation> bare;
        openStation(world, station);
        openBare(world, bare, values);
        if (labelText(*station->view(), "SelectedUpgradeName") != labelText(*bare, "SelectedUpgradeName"))
            error = "the side panels differ";
        else if (station->view()->selectedEntry() == nullptr ||
                 station->view()->selectedEntry()->mName != entries.front().mName)
            error = "the station did not select the set's first upgrade";
        closeStation(world, station);
        closeBare(world, bare);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double stationSeconds = 0.0, bareSeconds = 0.0;
    bool stationFirst = true;
    for (auto _ : state) {
        std::unique_ptr<S::UpgradeStationMC> station;
        std::unique_ptr<BareStation> bare;
        takeTurns(
            stationFirst, [&] { stationSeconds += openStation(world, station); },
            [&] { bareSeconds += openBare(world, bare, values); });
        state.PauseTiming();
        closeStation(world, station);
        closeBare(world, bare);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["station_ms"] = stationSeconds * 1000.0 / n;
    state.counters["bare_ms"] = bareSeconds * 1000.0 / n;
    state.counters["station_over_bare"] = bareSeconds > 0.0 ? stationSeconds / bareSeconds : 0.0;
}

} // namespace

BENCHMARK(BM_StationOpen)->Unit(benchmark::kMicrosecond)->Iterations(50);
