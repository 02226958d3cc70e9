// The statistics screen and the currency information popup from their
// shipped layouts in the HUD status room ("stats-and-popups": the game's
// world through the role start-up on the packed data, the fake clock), with
// the progression model on a save in a private folder and the popup
// manager's factory the client's start-up installs. Statistics:
// the run and lifetime figures of the save (a figure never recorded, 2.9
// and -2.5 toward zero, the lifetime clears over their non-zero contexts),
// the rows' captions, a reload after a new save, and two openings. Currency
// popup: its items and their texts, the detail area of each selection (an
// index past the list shows empty details) and two quick close requests. Lines give what each row, item and detail
// area shows.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace Stat = Kiv::Solvane::StatAttribute;
using Kiv::Base::hashFnv1a;

// The areas cleared, counted by context.
constexpr uint32_t kClears = 11;

std::string labelText(C::LayoutNode* node)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(node);
    return label ? std::string(label->getText().str().c_str()) : "<none>";
}

// A statistics row of the shipped layout (named after its property without
// the slashes): its caption and its number.
std::string row(S::StatsVC* view, std::string property)
{
    property.erase(std::remove(property.begin(), property.end(), '/'), property.end());
    auto* line = dynamic_cast<Kiv::UI::ControllerView*>(view ? view->findInstanceNode(property.c_str()) : nullptr);
    if (!line)
        return "<no row>";
    return "\"" + labelText(line->existingMember(hashFnv1a("LabelText"))) + "\" " +
           labelText(line->existingMember(hashFnv1a("ValueText")));
}

void traceRows(ScenarioTrace& trace, S::StatsVC* view)
{
    for (const char* property : {"Run/Kills", "Run/Coins", "Run/Deaths", "Run/BossKills", "Lifetime/Kills",
                                 "Lifetime/Deaths", "Lifetime/Total/Clears", "Lifetime/HardBossKills"})
        trace.line("  %s: %s", property, row(view, property).c_str());
}

void statistics(ScenarioTrace& trace, UiHarness& harness)
{
    trace.line("-- the statistics of the save");
    S::GameStateRecord saved;
    saved.mRun.mStats.setValue(Stat::Kills, 0, 2.9f);
    saved.mRun.mStats.setValue(Stat::Coins, 0, -2.5f);
    saved.mLifetime.mStats.setValue(Stat::Kills, 0, 40.0f);
    saved.mLifetime.mStats.setValue(kClears, 0, 100.0f);
    saved.mLifetime.mStats.setValue(kClears, 0x1111, 2.0f);
    saved.mLifetime.mStats.setValue(kClears, 0x2222, 3.5f);
    trace.line("  saved: %s", S::ProgressionModel::saveGameState(saved, false, true) ? "yes" : "no");
    auto first = std::make_unique<S::StatsMC>();
    harness.step(2);
    S::StatsVC* view = first->view();
    trace.line("  layout %s, layout flags 0x%x, scroller focus engine %s", view->document() ? "loaded" : "missing",
               unsigned(view->getView()->getLayoutFlags()),
               view->getView()->existingMember(S::StatsVC::kScrollerName) &&
                       view->getView()->existingMember(S::StatsVC::kScrollerName)->getFocusEngine()
                   ? "set"
                   : "none");
    traceRows(trace, view);
    trace.line("-- a new save (9 deaths this run), then a reload");
    S::GameStateRecord later;
    later.mRun.mStats.setValue(Stat::Deaths, 0, 9.0f);
    trace.line("  saved: %s", S::ProgressionModel::saveGameState(later, false, true) ? "yes" : "no");
    view->reload();
    harness.step(2);
    traceRows(trace, view);
    trace.line("-- a second opening");
    first.reset();
    S::StatsMC second;
    harness.step(2);
    trace.line("  a view of its own: %s", second.view() && second.view() != view ? "yes" : "no");
    traceRows(trace, second.view());
}

void currencyPopup(ScenarioTrace& trace, UiHarness& harness)
{
    trace.line("-- the currency information popup");
    S::ScreenPopup<S::InfoPopupMC>* popup = S::presentScreenPopup<S::InfoPopupMC>(true, true, false);
    harness.step(2);
    if (!popup) {
        trace.line("  not presented");
        return;
    }
    S::InfoPopupMC& model = *popup->controller();
    S::InfoPopupVC& view = *model.view();
    trace.line("  live %u, items %zu, buttons %zu, entries %zu", S::InfoPopupMC::liveCount(), view.items().size(),
               view.buttons().size(), S::InfoPopupMC::currencyInfos().size());
    auto detail = [&](const char* name) {
        return labelText(view.getView()->existingMember(hashFnv1a(name)));
    };
    auto selected = [&]() {
        std::string flags;
        for (const Kiv::UI::ToggleButton* button : view.buttons())
            flags += button && button->isToggled() ? "1" : "0";
        return flags;
    };
    for (size_t i = 0; i < view.items().size(); ++i) {
        auto* item = dynamic_cast<Kiv::UI::ControllerView*>(view.items()[i]);
        trace.line("  item %zu: \"%s\", \"%s\"", i,
                   item ? labelText(item->existingMember(hashFnv1a("NameLabel"))).c_str() : "<none>",
                   item ? labelText(item->existingMember(hashFnv1a("DescriptionLabel"))).c_str() : "<none>");
    }
    for (const int32_t index : {0, 2, 1, 7}) {
        model.select(index);
        harness.step(1);
        trace.line("  select %d: detail \"%s\" / \"%s\"; toggles %s", index, detail("SelectedName").c_str(),
                   detail("SelectedDescription").c_str(), selected().c_str());
    }
    trace.line("-- two quick close requests");
    model.onCloseClicked();
    model.onCloseClicked();
    trace.line("  dismissed %s, popups %u", model.isDismissed() ? "yes" : "no",
               Kiv::UI::PopupManager::get()->popupCount());
    harness.step(40);
    trace.line("  after the transition: popups %u, live %u", Kiv::UI::PopupManager::get()->popupCount(),
               S::InfoPopupMC::liveCount());
}

} // namespace

void runStatsAndPopups(ScenarioTrace& trace)
{
    UserSettingsFile user;
    {
        HudStatusRoom room(trace, true);
        if (!room.ready) {
            trace.line("room not ready: %s", room.textureError.c_str());
            return;
        }
        UiHarness& harness = room.harness;
        if (harness.textures())
            serveShippedPictures(*harness.textures());
        S::ProgressionModel::create();
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        if (!popups)
            popups = Kiv::UI::createPopupManager(&harness.root());
        popups->setTemplateFactory(Kiv::UI::PopupFactory{&S::createGenericPopup, nullptr});
        statistics(trace, harness);
        currencyPopup(trace, harness);
        Kiv::UI::destroyPopupManager();
        harness.step(1);
        S::ProgressionModel::destroy();
    }
    trace.line("end");
}

} // namespace Kiv::Testing
