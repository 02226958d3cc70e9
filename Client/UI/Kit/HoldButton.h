#pragma once
// The hold-to-confirm button: a button that answers a tap like any other
// and, held down for its hold time, sends "UI::EVENT_COMMAND_HELD" (value
// 0) once while a ring over it fills up. Releasing it empties the ring and
// arms it again. Enabled it takes its normal colour, disabled its disabled
// colour. Frame thread only.
#include "KivBase/Math/Color.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"

namespace Kiv::Solvane {

class HoldButton : public Kiv::UI::Button {
public:
    static constexpr float kDefaultHoldTime = 2.0f;

    // Enabled, not pressed, not held, the ring wound from 0 to 0 (empty).
    HoldButton();
    ~HoldButton() override;
    HoldButton(const HoldButton&) = delete;
    HoldButton& operator=(const HoldButton&) = delete;

    // The button's enabled state, then the normal or the disabled colour
    // as the button's tint.
    void setEnabled(bool on) override;
    // The per-frame hold: while pressed the elapsed time grows and winds
    // the ring; crossing the hold time sends the held event once. A held
    // button hides its ring until released; a release clears the hold.
    void onUpdate(float dt) override;

    bool isHeld() const { return mbHeld; }
    float elapsed() const { return mElapsed; }
    float holdTime() const { return mHoldTime; }
    void setHoldTime(float seconds) { mHoldTime = seconds; }
    Kiv::UI::Image& holdRing() { return mHoldRing; }

    Kiv::Base::Color mNormalColor;
    Kiv::Base::Color mDisabledColor;

private:
    Kiv::UI::Image mHoldRing;
    bool mbHeld = false;
    float mHoldTime = kDefaultHoldTime;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Solvane
