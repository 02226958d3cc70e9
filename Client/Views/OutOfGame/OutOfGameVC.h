#pragma once
// The out-of-game view: the menu layout with its title and its "Play"
// button. A click on the button calls the play handler. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class OutOfGameVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/OutOfGameView.xaml";
    static constexpr const char* kPlayButtonName = "Play";
    using PlayHandler = void (*)(void* owner);

    // Builds the view on the layout and listens to the button.
    OutOfGameVC(PlayHandler onPlay, void* owner);
    ~OutOfGameVC() override = default;

    // What a click on the button does; false without a handler.
    bool clickPlay() const;
    // The button was found in the layout.
    bool hasPlayButton() const;

protected:
    // A reloaded layout gets the listener again.
    void onAfterReload() override;

private:
    void bindPlay();
    void onPlayClicked(Kiv::Composite::Event& event, uint64_t userValue);

    PlayHandler mpOnPlay;
    void* mpOwner;
};

} // namespace Kiv::Solvane
