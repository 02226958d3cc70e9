#pragma once
// The home screen's view: the home screen layout with its "Play" button;
// without the layout it shows a flat rectangle. A click on the button is
// "OnPlayClicked", which plays only while the home screen is the top
// screen; the other handlers ("OnDebugPlayClicked", "OnMultiplayerClicked",
// "OnSaveSlotsClicked", "OnNewsClicked", "OnArtBookDLCClicked",
// "OnSettingsClicked", "OnStatsClicked", "OnGameCenterClicked",
// "OnDiscordClicked", "OnQuitGameClicked", and "OnWishlistClicked",
// "OnLetMeInClicked", "OnLetMeInSelectClicked", whose operations do
// nothing on this build) are events of those names sent to the view, taken
// there.
// "OnCoopClicked" shows the co-op selector over the whole view (one at a
// time, the view's last child); each layout of the view then places its
// panel right of the middle of "CoopButton" (the button's x + 20 + half its
// width, its y). Its local co-op button ("OnLocalCoopClicked") is the
// listener's onCoop, its online co-op button ("OnOnlineCoopClicked") the
// listener's onMultiplayer; either, a press on its clear backdrop, or the
// home screen leaving the top marks the selector for removal, and the next
// layout detaches and deletes it.
// "EVENT_VISIBILITY_CHANGED" on the view keeps the top state and tells the
// listener; the gamepad's top button opens the news while the screen is on
// top and no popup is shown. Every handler does nothing without a listener.
// Half a second after the view is built (and after every reload once that
// has run) the first focus applies: "MultiplayerButton" takes its selected
// state and the activity indicator is hidden, its focus engine out of the
// stack and its actions stopped. "IsDebug" is pushed false at construction
// and after every reload. The construction also sets the platform's status
// (slot 4 cleared, "$StatusSolo" in slot 3, "$MainMenu" in slot 9).
// Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class CoopSelector;

class HomeScreenVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HomeScreen/HomeScreen.xaml";
    static constexpr const char* kPlayButtonName = "Play";
    static constexpr uint32_t kColour = 0xff141b26u;
    // The first focus's two elements, by their name hashes.
    static constexpr uint32_t kMultiplayerButtonHash = 0x2f231a13u;
    static constexpr uint32_t kActivityIndicatorHash = 0xce49d10du;
    static constexpr float kFirstFocusSeconds = 0.5f;
    static constexpr const char* kCoopButtonName = "CoopButton";
    // The selector's panel starts this far right of the co-op button's
    // middle.
    static constexpr float kCoopSelectorGap = 20.0f;
    static constexpr uint32_t kStatusClearedSlot = 4;
    static constexpr uint32_t kStatusModeSlot = 3;
    static constexpr uint32_t kStatusPlaceSlot = 9;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onPlay(bool debug) = 0;
        virtual void onVisibilityChanged(bool visible) = 0;
        virtual void onCoop() {}
        virtual void onMultiplayer() {}
        virtual void openSaveSlots() {}
        virtual void openNews() {}
        virtual void openArtBook() {}
        virtual void openSettings() {}
        virtual void openStats() {}
        virtual void openGameCenter() {}
        virtual void openCommunityLink() {}
        virtual void quitGame() {}
        virtual void onWishlist() {}
        virtual void onLetMeIn() {}
        virtual void onLetMeInSelect() {}
        // After the document was instantiated again (a language change).
        virtual void refreshValues() {}
    };

    explicit HomeScreenVC(Listener* listener);
    ~HomeScreenVC() override;

    void setListener(Listener* listener) { mpListener = listener; }
    bool isTop() const { return mbIsTop; }

    // "OnPlayClicked": false (nothing done) without a listener or while not
    // on top.
    bool clickPlay();
    // The button was found in the layout.
    bool hasPlayButton() const;
    // The first focus (see above); false (nothing done) without a layout.
    bool applyFirstFocus();
    bool isFocusApplied() const { return mbFocusApplied; }

    // "OnCoopClicked": makes the co-op selector and adds it; false (nothing
    // done) while one is shown or the view has no node. A selector marked
    // for removal is kept instead.
    bool showCoopSelector();
    // Marks the selector for removal at the next layout; false without one.
    bool closeCoopSelector();
    CoopSelector* coopSelector() const { return mpCoopSelector; }
    bool isCoopSelectorClosing() const { return mbCoopSelectorClosing; }

protected:
    // A reloaded layout gets the button's listener again; the listener
    // refreshes the values it pushes.
    void onAfterReload() override;
    // Places the co-op selector, or removes the one marked for removal.
    void onAfterLayout() override;

private:
    void bindPlay();
    void onPlayClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onVisibility(Kiv::Composite::Event& event, uint64_t userValue);
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    void onGamepadButton(Kiv::Composite::Event& event, uint64_t userValue);
    void onCoopBackdrop(Kiv::Composite::Event& event, uint64_t userValue);
    void deleteCoopSelector();

    static void onFirstFocusDue(void* self, void* data);
    // A language change reloads the document in the next pass, once.
    static void onLanguageChanged(void* self);
    void reloadForLanguage();
    void pushDebugFlag();

    Listener* mpListener;
    bool mbIsTop = false;
    bool mbFocusApplied = false;
    // Owned; a child of the view while it lives.
    CoopSelector* mpCoopSelector = nullptr;
    bool mbCoopSelectorClosing = false;
    bool mbReloadPending = false;
};

} // namespace Kiv::Solvane
