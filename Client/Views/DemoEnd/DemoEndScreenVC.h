#pragma once
// The demo end screen's view over
// "build://UI/Layouts/DemoEndScreen/DemoEndScreen.xaml": the home-hub and
// wishlist buttons ("HomeLairButtonEnabled", "WishlistButtonEnabled"), the
// countdown ("CountdownVisible", "CountdownText") and its closing
// animation. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

class DemoEndScreenVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/DemoEndScreen/DemoEndScreen.xaml";
    // The text of the countdown, its "[VAR1]" the seconds left.
    static constexpr uint32_t kCountdownTextId = 0x0f4be437u;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void requestClose() = 0;
        virtual void openStorePage() = 0;
    };

    DemoEndScreenVC();
    ~DemoEndScreenVC() override;

    void setListener(Listener* listener) { mpListener = listener; }
    void startCountdown(int32_t seconds);
    void setCountdown(int32_t seconds);
    // The countdown hidden, then the closing animation on the view.
    void hideCountdown();

private:
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    template <class T>
    void put(const char* name, const T& value);

    Listener* mpListener = nullptr;
};

} // namespace Kiv::Solvane
