#pragma once
// The hold-to-confirm button: a button that answers a tap like any other
// and, held down for its hold time, sends "UI::EVENT_COMMAND_HELD" (value
// 0) once while a ring over it fills up. Releasing it empties the ring and
// arms it again. Its content is a row centred in the button: its label,
// then the hold image, the ring and the pad glyph stacked on one centre;
// the hold image shows only while no game controller is connected. Enabled
// it takes its normal colour, disabled its disabled colour (its background,
// its hold image and its label's text). Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Color.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"

namespace Kiv::Solvane {

// The hold button's looks: the abstract button's four state blocks, kept in
// the hold button's own registry.
using HoldButtonStyle = Kiv::UI::ButtonStyleStates;

class HoldButton : public Kiv::UI::Button {
public:
    using Styles = Kiv::UI::ClassStyles<HoldButtonStyle>;
    // Made on first use, gone at exit.
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("holdbutton");
    static_assert(kDefaultStyleId == 0xc331468cu);
    static constexpr float kDefaultHoldTime = 2.0f;

    // Enabled, not pressed, not held, the ring wound from 0 to 0 (empty),
    // both colours opaque black.
    HoldButton();
    ~HoldButton() override;
    HoldButton(const HoldButton&) = delete;
    HoldButton& operator=(const HoldButton&) = delete;

    // The button's enabled state, then the normal or the disabled colour
    // on the background, the hold image and the label's text.
    void setEnabled(bool on) override;
    // After each layout of the button (its own pass or its parent layout's
    // geometry): the hold image shows only without a connected game
    // controller (any pad slot of the input layer), and the hold image and
    // the glyph are centred on the ring.
    void onLayoutEnd() override;
    // The per-frame hold: while pressed the elapsed time grows and winds
    // the ring; crossing the hold time sends the held event once. A held
    // button hides its ring (inactive, out of focus) until released; a
    // release clears the hold.
    void onUpdate(float dt) override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }

    bool isHeld() const { return mbHeld; }
    float elapsed() const { return mElapsed; }
    float holdTime() const { return mHoldTime; }
    void setHoldTime(float seconds) { mHoldTime = seconds; }
    Kiv::UI::Label& label() { return mLabel; }
    Kiv::UI::Image& holdImage() { return mHoldImage; }
    Kiv::UI::Image& holdRing() { return mHoldRing; }
    Kiv::UI::InputDeviceButtonImage& glyph() { return mGlyph; }

    Kiv::Base::Color mNormalColor{0xFF000000u};
    Kiv::Base::Color mDisabledColor{0xFF000000u};

private:
    // The row (label, then the stack) and the stack of the three round
    // parts.
    Kiv::Composite::LayoutNode mRow;
    Kiv::Composite::LayoutNode mStack;
    Kiv::UI::Label mLabel;
    Kiv::UI::Image mHoldImage;
    Kiv::UI::Image mHoldRing;
    Kiv::UI::InputDeviceButtonImage mGlyph;
    bool mbHeld = false;
    float mHoldTime = kDefaultHoldTime;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Solvane
