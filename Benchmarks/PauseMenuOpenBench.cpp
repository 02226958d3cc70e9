// The pause menu's open time over the shipped layout, online with four
// players and the local player the session's leader: the menu pushed as the
// first entry of a fresh navigation stack and opened as the in-game view
// opens it for an online session (its values, its player list gathered
// from the player actors, four rows with the other three players' kick
// buttons, the view shown), through the frame that shows it, against a bare
// view controller that instantiates the same layout and is pushed the same
// values, its four rows' names and kick buttons set by name, then runs the
// same frame, in the same run, the two taking turns at going first
// (expected within 1.5x). The world is started as a client's. Checked once
// before timing: both show the same four names and three kick buttons.
// Counters "screen_ms", "bare_ms" and "screen_over_bare".
#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenStage.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Benchmarks/StackedOpening.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/PlayMenu/PlayMenuPlayers.h"
#include "Client/Views/PlayMenu/PlayMenuValues.h"
#include "Client/Views/PlayMenu/PlayMenuVC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Benchmarks::Push;
using Kiv::Benchmarks::push;
using Kiv::Benchmarks::steadySeconds;

constexpr uint64_t kPlayerActorFlag = 0x40000;
constexpr const char* kHeroes[4] = {"*Praxton*", "*Zevrakin*", "*Yuskavarin*", "*Jexamunde*"};
constexpr const char* kRowWords[4] = {"One", "Two", "Three", "Four"};

// The four players: player 0 is this device's and the session's leader.
bool addPlayers()
{
    for (uint32_t i = 0; i < 4; ++i) {
        auto* actor = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
        auto* info = actor ? G::componentAs<S::CPlayerInfo>(G::createComponent(actor, S::CPlayerInfo::sTypeIndex))
                           : nullptr;
        if (!info)
            return false;
        actor->mDefinitionId = Kiv::Base::hashFnv1a(kHeroes[i]);
        info->mPeerId = "00000000-0000-4000-8000-00000000030" + std::to_string(i);
        info->mbIsHost = i == 0 ? 1 : 0;
        info->mPlatformFamily = 3;
        G::changeWorldFlags(actor, kPlayerActorFlag, true);
        if (i == 0) {
            G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
            S::SessionGlobals::instance().setHostPlayer(actor, info->mPeerId.c_str());
        }
    }
    return true;
}

// A row of the menu as the bare view is given it.
struct Row {
    Kiv::Base::WString mName;
    bool mbKick = false;
};

// What the menu showed: its values by name and its rows.
struct Values {
    std::vector<Push> mPushes;
    std::vector<Row> mRows;
};

Values valuesOf(const S::PlayMenuMC& menu)
{
    Values values;
    const S::PlayMenuValues pushed = S::playMenuValues(menu.place());
    const bool flags[] = {pushed.mbInviteVisible,       pushed.mbInviteEnabled, pushed.mbRetailBuild,
                          pushed.mbAccessPointAvailable, pushed.mbHasDetails,    pushed.mbCanGiveUp,
                          pushed.mbSkipTutorialVisible,  pushed.mbSinglePlayer,  pushed.mbMultiplayer,
                          pushed.mbInMatch,              pushed.mbPrivateMatch,  pushed.mbShowPinLabel};
    for (uint32_t i = 0; i < std::size(flags); ++i)
        values.mPushes.push_back(push(S::kPlayMenuValueNames[i], flags[i]));
    values.mPushes.push_back(
        push("PinCode", S::playMenuPinText(Kiv::Base::getLocalizedText(S::kRunCodeTextId), menu.runCode())));
    values.mPushes.push_back(push("IsTop", true));
    for (const S::PlayMenuPlayerEntry& entry : menu.view()->players()) {
        const S::PlayMenuRowLook look = S::playMenuRowLook(entry, menu.isLocalSession(), menu.view()->isLeader());
        values.mRows.push_back(
            {look.mNameTextId ? Kiv::Base::getLocalizedText(look.mNameTextId) : Kiv::Base::WString(), look.mbKickVisible});
    }
    return values;
}

using Opened = Kiv::Benchmarks::StackedOpening<S::PlayMenuMC>;

// The menu opened as the in-game view opens it online, before its frame.
double openMenu(Kiv::Testing::UiHarness& harness, Opened& opened)
{
    return opened.openScreen(harness, [](S::PlayMenuMC* menu) {
        if (menu)
            menu->open(false, false);
    });
}

void setVisible(Kiv::UI::ViewController& view, const std::string& name, bool visible)
{
    if (C::Node* node = view.findInstanceNode(name.c_str()))
        node->setFlag(C::kNodeVisible, visible);
}

double openBare(Kiv::Testing::UiHarness& harness, Opened& opened, const Values& values)
{
    return opened.openBare(harness, S::PlayMenuVC::kLayoutPath, [&](Kiv::UI::ViewController& bare) {
        for (const Push& value : values.mPushes)
            value(bare);
        setVisible(bare, "NoPlayersPanel", values.mRows.empty());
        for (uint32_t row = 0; row < 4 && row < values.mRows.size(); ++row) {
            const std::string prefix = std::string("Player") + kRowWords[row];
            if (auto* label = dynamic_cast<Kiv::UI::Label*>(bare.findInstanceNode((prefix + "NameText").c_str()))) {
                label->setFlag(C::kNodeVisible, true);
                label->setText(values.mRows[row].mName, true);
            }
            setVisible(bare, prefix + "KickedButton", values.mRows[row].mbKick);
        }
    });
}

// The rows' names and the kick buttons shown, as the check compares them;
// an empty name is "<none>".
std::string rowsShown(const Kiv::UI::ViewController& view)
{
    std::string shown;
    for (const char* word : kRowWords) {
        const std::string prefix = std::string("Player") + word;
        const C::Node* kick = view.findInstanceNode((prefix + "KickedButton").c_str());
        const std::string name = Kiv::Benchmarks::labelText(view, (prefix + "NameText").c_str());
        shown += (name.empty() ? "<none>" : name) + (kick && kick->isVisible() ? " (kick)" : "") + " | ";
    }
    return shown;
}

uint32_t kickButtons(const std::string& shown)
{
    uint32_t count = 0;
    for (size_t at = shown.find("(kick)"); at != std::string::npos; at = shown.find("(kick)", at + 1))
        ++count;
    return count;
}

void BM_PauseMenuOpen(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world(S::GameRole::kClient,
                                  {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        state.SkipWithError("the world did not start");
        return;
    }
    Kiv::Testing::UserSettingsFile user;
    std::string error = addPlayers() ? "" : "the players were not made";
    {
        Kiv::Benchmarks::ScreenStage stage(1688, 780);
        Kiv::Testing::UiHarness& harness = stage.mHarness;
        const Kiv::Testing::HudMarkupScope& markup = stage.mMarkup;
        Values values;
        if (error.empty()) {
            Opened opened;
            openMenu(harness, opened);
            if (!markup.ok())
                error = "the markup did not start";
            else if (!opened.mpScreen || !opened.mpScreen->view() || !opened.mpScreen->view()->document())
                error = "the menu has no view";
            else if (opened.mpScreen->view()->players().size() != 4 || !opened.mpScreen->view()->isLeader())
                error = "the menu lists " + std::to_string(opened.mpScreen->view()->players().size()) +
                        " players, the local one " + (opened.mpScreen->view()->isLeader() ? "leading" : "following");
            if (error.empty()) {
                values = valuesOf(*opened.mpScreen);
                openBare(harness, opened, values);
                const std::string onMenu = rowsShown(*opened.mpScreen->view());
                const std::string onBare = rowsShown(*opened.mpBare);
                if (onMenu.find("<none>") != std::string::npos || kickButtons(onMenu) != 3)
                    error = "the menu shows " + onMenu;
                else if (onMenu != onBare)
                    error = "the menu shows " + onMenu + "the bare view " + onBare;
            }
            opened.close(harness);
        }
        if (error.empty())
            Kiv::Benchmarks::timeInTurns<Opened>(
                state, [&](Opened& o) { return openMenu(harness, o); },
                [&](Opened& o) { return openBare(harness, o, values); }, [&](Opened& o) { o.close(harness); });
    }
    S::SessionGlobals::instance().setHostPlayer(nullptr, nullptr);
    G::ActorHelpers::clearLocalPlayers();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_PauseMenuOpen)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
