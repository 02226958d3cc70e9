#pragma once
// The in-game pause menu. Open pauses the game when the session is local to
// this device (an online host's menu pauses nothing, or the match would
// freeze for every peer), makes "PlayMenu" the menu's input context, pushes
// the menu's bound values and shows the view. The view's handlers and
// confirm popups reach the operations below; a details callback asks the
// in-game view for the run details. Frame thread only.
#include "Client/Views/PlayMenu/PlayMenuVC.h"
#include "Client/Views/PlayMenu/PlayMenuValues.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class PlayMenuMC : public Kiv::UI::ScreenModelController, public PlayMenuDelegate {
public:
    static constexpr const char* kInputContext = "PlayMenu";
    static constexpr const char* kAnalyticsName = "Play_Menu";
    static constexpr const char* kSubscriber = "PlayMenuMC";
    static constexpr const char* kLeaveMatchEvent = "SOLVANE::EVENT_REQUEST_LEAVE_MATCH";

    PlayMenuMC();
    // Leaves the menu pause it entered.
    ~PlayMenuMC() override;

    // With a local session enters the menu pause (once per menu); in any
    // case activates the "PlayMenu" input context, pushes the values and
    // shows the view.
    void open(bool localSession, bool matchPublic);
    // Called with this controller when the run details are asked for.
    void setDetailsCallback(const Kiv::Composite::Callable& callback) { mDetailsCallback = callback; }
    const Kiv::Composite::Callable& detailsCallback() const { return mDetailsCallback; }
    // The details button.
    void requestDetails() { showDetails(); }

    // The menu's operations.
    void exitGame() override;
    // Clears the saved run; a follower then leaves as exitGame does, the
    // leader closes the menu and gives up the run for the match
    // (ActionGiveUpRun with local player 0's hero, replicated).
    void endRun() override;
    void skipTutorial() override;
    void close() override;
    // Asks the session to make the match public (packet 171); the values
    // change when the session answers.
    void makeMatchPublic() override;
    void invite() override;
    // Asks every peer to remove the player (nothing for an empty id).
    void kickPlayer(const std::string& playerId) override;
    // Opens the report-player popup for the player, reported by the local
    // player (nothing for an empty id).
    void reportPlayer(const std::string& playerId) override;
    void showPlayerInfo(const std::string&) override {}
    void showDetails() override;
    void openModeSelect() override;
    // The settings in a popup over the menu, without the home screen's
    // options (multiplayer consent, languages, tutorial replay).
    void openSettings() override;
    // The run code from the multiplayer model, then one entry per player
    // actor (at most four), handed to the view: its player id, platform
    // and leader flag from its player record, reported from the model,
    // local when this machine controls it, and the skin of its hero.
    void refreshPlayerList() override;
    void refreshValues() override;

    PlayMenuVC* view() const { return static_cast<PlayMenuVC*>(viewController()); }
    // Recorded state.
    uint32_t openCalls() const { return mOpenCalls; }
    bool isLocalSession() const { return mbLocalSession; }
    bool isMatchVisible() const { return mbMatchVisible; }
    bool hasPaused() const { return mbPaused; }
    // The active input context, empty before the opening and after a close.
    const std::string& inputContext() const { return mInputContext; }
    // The place the values were last computed from.
    const PlayMenuPlace& place() const { return mPlace; }
    const std::string& runCode() const { return mRunCode; }
    // The local player's id, from the last player list.
    const std::string& localPlayerId() const { return mLocalPlayerId; }

private:
    void leavePause();
    void sendFromView(uint32_t event);
    void onMatchVisibility(int32_t visible);
    // The world's players (player records not being destroyed), at most 4.
    static uint32_t playerCount();

    Kiv::Composite::Callable mDetailsCallback;
    std::string mRunCode;
    std::string mLocalPlayerId;
    std::string mInputContext;
    PlayMenuPlace mPlace;
    uint32_t mOpenCalls = 0;
    bool mbLocalSession = false;
    bool mbMatchVisible = false;
    bool mbPaused = false;
};

} // namespace Kiv::Solvane
