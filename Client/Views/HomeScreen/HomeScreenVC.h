#pragma once
// The home screen's view: the home screen layout with its "Play" button;
// without the layout it shows a flat rectangle. A click on the button is
// "OnPlayClicked", which plays only while the home screen is the top
// screen; the other handlers ("OnDebugPlayClicked", "OnCoopClicked",
// "OnMultiplayerClicked", "OnSaveSlotsClicked", "OnNewsClicked",
// "OnArtBookDLCClicked", "OnSettingsClicked", "OnStatsClicked") are events of those names sent to the view.
// "EVENT_VISIBILITY_CHANGED" on the view keeps the top state and tells the
// listener; the gamepad's top button opens the news while the screen is on
// top and no popup is shown. Every handler does nothing without a listener.
// Half a second after the view is built (and after every reload once that
// has run) the first focus applies: "MultiplayerButton" takes its selected
// state and the activity indicator is hidden, its focus engine out of the
// stack and its actions stopped. "IsDebug" is pushed false at construction
// and after every reload. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class HomeScreenVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HomeScreen/HomeScreen.xaml";
    static constexpr const char* kPlayButtonName = "Play";
    static constexpr uint32_t kColour = 0xff141b26u;
    // The first focus's two elements, by their name hashes.
    static constexpr uint32_t kMultiplayerButtonHash = 0x2f231a13u;
    static constexpr uint32_t kActivityIndicatorHash = 0xce49d10du;
    static constexpr float kFirstFocusSeconds = 0.5f;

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

protected:
    // A reloaded layout gets the button's listener again.
    void onAfterReload() override;

private:
    void bindPlay();
    void onPlayClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onVisibility(Kiv::Composite::Event& event, uint64_t userValue);
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    void onGamepadButton(Kiv::Composite::Event& event, uint64_t userValue);

    static void onFirstFocusDue(void* self, void* data);
    void pushDebugFlag();

    Listener* mpListener;
    bool mbIsTop = false;
    bool mbFocusApplied = false;
};

} // namespace Kiv::Solvane
