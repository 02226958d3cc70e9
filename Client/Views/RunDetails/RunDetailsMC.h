#pragma once
// The run details screen's model: what each player of the run carries, a
// record per player actor, the current one paged into powers (12 a page)
// and modifiers (6 a page); it pauses the game when asked, steps between
// players and opens the currency information. A dormant controller is only
// warmed up and not shown; the close callback hears the screen close.
// Frame thread only.
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class RunDetailsVC;

class RunDetailsMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff4a6a2au;
    static constexpr const char* kScreenName = "Run_Details";
    static constexpr const char* kSubscriber = "RunDetailsMC";
    static constexpr const char* kPlayerLeaveEvent = "gameEvent_onPlayerLeave";
    // The component tag bits of the player actors.
    static constexpr uint64_t kPlayerActorTag = 0x40000;

    // Builds its view (a flat rectangle of its colour without the layout);
    // listens for players leaving and reports the screen entered.
    RunDetailsMC();
    // Reports the screen closed.
    ~RunDetailsMC() override;

    // The flows' entry: records the authority and the actor; the view
    // takes input from now and shows one record per player actor (the
    // actor's own current), without pausing: the in-game view pauses.
    void setup(bool authority, Kiv::Gameplay::CActor* actor);
    // Opens on the run: pauses the game when asked (the side-panel buttons
    // then stay inactive, so no other player can be stepped to), gathers
    // one record per player actor (the actor's own current, else the
    // first) and shows the current one.
    void show(bool pausesGame, Kiv::Gameplay::CActor* actor);
    void setDormant(bool dormant) { mbDormant = dormant; }
    bool isDormant() const { return mbDormant; }
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    const Kiv::Composite::Callable& closeCallback() const { return mCloseCallback; }
    // Resumes the game (also when show did not pause it), asks the stack to
    // dismiss the screen and invokes the callback (nothing without one).
    void close();
    void back() { close(); }

    // Shows the current record on the view, its lists paged again from
    // their first pages.
    void refresh();
    // The view takes input while it is active (after show).
    bool acceptsInput() const;
    RunDetailsVC* view() const { return mpView; }
    // Page steps, wrapping; the modifier steps need two pages at least.
    void previousPowersPage();
    void nextPowersPage();
    void previousModifiersPage();
    void nextModifiersPage();
    // Player steps, wrapping, then a refresh.
    void previousPlayer();
    void nextPlayer();
    void onStatsOpened();
    void onStatsClosed() {}
    // The currency information popup over the screen.
    void openCurrencyInfo();
    // Drops the records of the player's name; the first remaining record
    // becomes current (shown at the next refresh).
    void onPlayerLeave(const char* playerName);

    // The player records: fillRecord fills the current one (made when there
    // is none) from a player's actor; the two updates recompute its time and
    // currencies from the actor it was filled from.
    void fillRecord(Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* shown);
    void updateTimeText();
    void updateCurrencies();
    std::vector<RunDetailsPlayer>& players() { return mPlayers; }
    RunDetailsPlayer* currentRecord();
    uint32_t currentPlayer() const { return mCurrentPlayer; }
    bool pausesGame() const { return mbPausesGame; }
    bool sidePanelButtonsActive() const { return mbSidePanelButtonsActive; }
    // The pages the view was last told to show (null: none).
    const std::vector<RunDetailsPowerEntry>* shownPowersPage() const;
    const std::vector<RunDetailsModifierEntry>* shownModifiersPage() const;

    // Recorded state.
    uint32_t setupCalls() const { return mSetupCalls; }
    bool isAuthority() const { return mbAuthority; }
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }

private:
    void buildPlayers(Kiv::Gameplay::CActor* shown);
    void showPowersPage();
    void showModifiersPage();

    RunDetailsVC* mpView = nullptr;
    Kiv::Composite::Callable mCloseCallback;
    std::vector<RunDetailsPlayer> mPlayers;
    uint32_t mCurrentPlayer = 0;
    // The actor of each record, by index.
    std::vector<Kiv::Gameplay::ActorReference> mRecordActors;
    mutable Kiv::Gameplay::ActorReference mActor;
    uint32_t mSetupCalls = 0;
    bool mbAuthority = false;
    bool mbDormant = false;
    bool mbPausesGame = false;
    bool mbSidePanelButtonsActive = true;
};

} // namespace Kiv::Solvane
