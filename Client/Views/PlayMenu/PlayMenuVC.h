#pragma once
// The pause menu's view: the layout's buttons reach the menu's delegate by
// handler name; giving up the run, leaving the match and skipping the
// tutorial first ask in a confirm popup whose answer comes back through the
// menu's four client events; the pause snapshot's start event plays when
// the menu is shown and its stop event when it is hidden and when the view
// goes. Once its navigation announces the pop, the commands that open or
// end something are refused. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/PlayMenu/PlayMenuPlayers.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// The menu's operations, in the order the view calls them.
class PlayMenuDelegate {
public:
    virtual void exitGame() = 0;
    virtual void endRun() = 0;
    virtual void skipTutorial() = 0;
    virtual void close() = 0;
    virtual void makeMatchPublic() = 0;
    virtual void invite() = 0;
    virtual void kickPlayer(const std::string& playerId) = 0;
    virtual void reportPlayer(const std::string& playerId) = 0;
    virtual void showPlayerInfo(const std::string& playerId) = 0;
    virtual void showDetails() = 0;
    virtual void openModeSelect() = 0;
    virtual void openSettings() = 0;
    virtual void refreshPlayerList() = 0;
    virtual void refreshValues() = 0;

protected:
    ~PlayMenuDelegate() = default;
};

class PlayMenuVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/PlayMenu/PlayMenu.xaml";
    static constexpr const char* kSubscriber = "PlayMenuVC";
    static constexpr const char* kPauseStart = "event:/SnapshotTriggers/Pause_Snapshot_Start";
    static constexpr const char* kPauseStop = "event:/SnapshotTriggers/Pause_Snapshot_Stop";
    // The menu's client events, published by the confirm popups.
    static constexpr const char* kEventExitGame = "clientevent_play_menu_exit_game";
    static constexpr const char* kEventEndRun = "clientevent_play_menu_end_run";
    static constexpr const char* kEventSkipTutorial = "clientevent_play_menu_skip_tutorial";
    static constexpr const char* kEventConfirmCancelled = "clientevent_play_menu_confirm_cancelled";
    // The confirm popups' names.
    static constexpr const char* kRunLeavePopup = "Popup_Run_Leave_Confirm";
    static constexpr const char* kMatchLeavePopup = "Popup_Match_Leave_Confirm";
    static constexpr const char* kSkipTutorialPopup = "Popup_Skip_Tutorial_Confirm";

    // One confirm popup's texts (localisation text ids) and the event its
    // confirm button publishes.
    struct ConfirmTexts {
        const char* mpPopupId;
        uint32_t mBody;
        uint32_t mConfirm;
        uint32_t mCancel;
        const char* mpConfirmEvent;
    };
    enum class Confirm : uint8_t { RunLeave, MatchLeave, SkipTutorial };
    // The texts of a confirm popup by kiosk mode and local session.
    static ConfirmTexts confirmTexts(Confirm which, bool kiosk, bool localSession);

    PlayMenuVC();
    ~PlayMenuVC() override;

    void setDelegate(PlayMenuDelegate* delegate) { mpDelegate = delegate; }
    PlayMenuDelegate* delegate() const { return mpDelegate; }
    // Looks up the panels and the console bar again, sets the bar's prompts
    // and text and activates the action bindings.
    void bindElements();
    void setFlags(bool leader, bool localSession)
    {
        mbLeader = leader;
        mbLocalSession = localSession;
    }
    // Panels visible, "IsTop" pushed, the pause-start event.
    void show();
    // Dismisses the top popup (when one is shown), the pause-stop event.
    void hide();
    // Shows the confirm popup (nothing without a popup manager).
    void showConfirm(Confirm which);

    // The handler names: the menu's eleven, then kick, report and info for
    // rows One to Four ("onPlayerOneKickedButtonClicked" ...).
    static constexpr uint32_t kHandlerCount = 23;
    static std::string handlerName(uint32_t index);
    // The player id a row's handlers pass (empty without a player).
    void setRowPlayerId(uint32_t row, const std::string& id) { mRowPlayerIds[row & 3] = id; }
    const std::string& rowPlayerId(uint32_t row) const { return mRowPlayerIds[row & 3]; }

    // Replaces the entries and renders the rows: every row cleared, the
    // empty-list notice shown without entries, then for each entry (four at
    // most) its player id, its hero name, and its kick button only for an
    // online session's leader on another player's row.
    void setPlayers(const std::vector<PlayMenuPlayerEntry>& entries);
    const std::vector<PlayMenuPlayerEntry>& players() const { return mPlayers; }

    bool isClosing() const { return mbClosing; }
    bool isLeader() const { return mbLeader; }
    bool isLocalSession() const { return mbLocalSession; }
    Kiv::Composite::Node* menuPanel() const { return mpMenuPanel; }
    Kiv::Composite::Node* playerPanel() const { return mpPlayerPanel; }
    Kiv::Composite::Node* noPlayersPanel() const { return mpNoPlayersPanel; }
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }

protected:
    void onAfterReload() override;

private:
    void onConfirmCancelled();
    void onNavigationWillPop(Kiv::Composite::Event& event, uint64_t userValue);
    static void onHandler(uint64_t stored, Kiv::Composite::Event& event, uint64_t userValue);

    struct HandlerBinding {
        PlayMenuVC* mpView;
        uint32_t mIndex;
    };
    HandlerBinding mHandlerBindings[kHandlerCount] = {};
    std::string mRowPlayerIds[4];
    std::vector<PlayMenuPlayerEntry> mPlayers;

    PlayMenuDelegate* mpDelegate = nullptr;
    Kiv::UI::ActionBindingList mBindings;
    Kiv::Composite::Node* mpNoPlayersPanel = nullptr;
    Kiv::Composite::Node* mpMenuPanel = nullptr;
    Kiv::Composite::Node* mpPlayerPanel = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    bool mbLeader = false;
    bool mbLocalSession = false;
    bool mbClosing = false;
};

} // namespace Kiv::Solvane
