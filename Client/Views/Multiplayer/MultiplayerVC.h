#pragma once
// The multiplayer lobby's view: the layout's four lobby buttons go to the
// listener (create, invite and join only while not locked; find-run and
// enable-crossplay always), the console bar shows its enable-crossplay
// prompt while crossplay is off, the crossplay state is shown with its
// title and message texts, and the best ping with a severity colour. While
// a game starts the four buttons are locked, each remembering whether it
// was enabled. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// What the view calls; the lobby implements it.
class MultiplayerListener {
public:
    virtual void onCreateMatchClicked() = 0;
    virtual void onBackClicked() = 0;
    virtual void onInviteFriendsClicked() = 0;
    virtual void showPinPopup(bool clear) = 0;
    virtual void showFindRunPopup() = 0;
    virtual void onEnableCrossplayClicked() = 0;

protected:
    ~MultiplayerListener() = default;
};

class MultiplayerVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/MultiPlayer/MultiPlayer.xaml";
    // The lobby's buttons, in the order their states are remembered.
    static constexpr const char* kButtonNames[4] = {"CreateMatchButton", "InviteFriendsToPlayButton",
                                                   "FindRunButton", "JoinMatchButton"};
    // The console bar prompt that enables crossplay.
    static constexpr const char* kCrossplayPrompt = "3";
    // The ping text colours by severity (red in the low byte).
    static constexpr uint32_t kPingGreen = 0xff00ff00u;
    static constexpr uint32_t kPingYellow = 0xff00ffffu;
    static constexpr uint32_t kPingRed = 0xff0000ffu;

    explicit MultiplayerVC(MultiplayerListener* listener);
    ~MultiplayerVC() override;

    void setListener(MultiplayerListener* listener) { mpListener = listener; }
    // Looks up the scroll element and the console bar again, sets the bar's
    // prompts and texts, copies the four crossplay texts from the layout's
    // text resources and activates the action bindings.
    void bindDocument();
    void setIsCrossplayEnabled(bool available, bool enabled);
    void setPing(int32_t value, int32_t severity);
    static uint32_t pingColour(int32_t severity);
    // Locks the four buttons (remembering their enabled states) until the
    // unlock; a second lock changes nothing.
    void lockButtons();
    void unlockButtons();
    // The console bar's call to action: the crossplay prompt enables
    // crossplay while it is off.
    void onCrossplayCta(Kiv::Composite::Event& event, uint64_t userValue);
    // Back: leaves the scroll's focus and every focus slot.
    void onBackButton();

    bool isLocked() const { return mbLocked; }
    bool isCrossplayEnabled() const { return mbCrossplayEnabled; }
    bool isCrossplayAvailable() const { return mbCrossplayAvailable; }
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }
    const Kiv::Base::WString& crossplayText(uint32_t index) const { return mCrossplayTexts[index & 3]; }

protected:
    void onAfterReload() override { bindDocument(); }

private:
    void onBackEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onCreateMatch(Kiv::Composite::Event& event, uint64_t userValue);
    void onInviteFriends(Kiv::Composite::Event& event, uint64_t userValue);
    void onJoinMatch(Kiv::Composite::Event& event, uint64_t userValue);
    void onFindRun(Kiv::Composite::Event& event, uint64_t userValue);
    void onEnableCrossplay(Kiv::Composite::Event& event, uint64_t userValue);
    void onCrossplayAnimComplete(Kiv::Composite::Event& event, uint64_t userValue);

    MultiplayerListener* mpListener = nullptr;
    Kiv::UI::ActionBindingList mBindings;
    Kiv::Composite::Node* mpScroll = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    // Enabled title, enabled message, disabled title, disabled message.
    Kiv::Base::WString mCrossplayTexts[4];
    bool mbLocked = false;
    bool mbRemembered[4] = {};
    bool mbCrossplayEnabled = true;
    bool mbCrossplayAvailable = false;
};

} // namespace Kiv::Solvane
