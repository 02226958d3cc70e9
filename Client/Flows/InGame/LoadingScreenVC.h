#pragma once
// The loading screen that covers the game while a run or a room loads: the
// main loading text, a rotating loading tip with an optional currency
// icon, the kiosk text when the kiosk display setting is on, and a bar
// that fills slowly on its own (it measures nothing; it shows that
// something is happening). The in-game view keeps one and refreshes it each
// time it shows or hides it. The splash shows the same layout through its
// own view. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class LoadingScreenVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/Splash/LoadingScreen.xaml";
    static constexpr const char* kProgressBar = "ProgressBar";
    static constexpr const char* kSlowBarStyle = "LoadingProgressBarSlow";
    static constexpr uint32_t kMainText = 0x43B010F4;
    static constexpr uint32_t kKioskText = 0x3D985356;
    static constexpr float kSlowAnimSpeed = 15.0f;
    // The slow fill starts from 0.05 + r, r in [0, 0.5) from a draw.
    static constexpr float kSlowStart = 0.05f;

    // A touch target over the loading layout, with the construction values
    // pushed (the kiosk setting read now, never again).
    LoadingScreenVC();
    ~LoadingScreenVC() override;

    // visible: the visibility the screen is about to take. Showing moves to
    // the next tip; either way the current tip, its icon and the animation
    // speed are pushed, and the first refresh starts the bar's slow fill.
    void refresh(bool visible);

    bool isSlowProgressStarted() const { return mSlowProgressStarted != 0; }

private:
    uint8_t mSlowProgressStarted = 0;
};

} // namespace Kiv::Solvane
