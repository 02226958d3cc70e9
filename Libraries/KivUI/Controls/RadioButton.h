#pragma once
// The radio button (style class "radiobutton"): a turn-on-only toggle
// button for which setting the value it already has does nothing, so a tap
// on one that is on changes nothing and announces nothing. Turning the
// others of its set off is its toggle group's work. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/ToggleButton.h"

#include <cstdint>

namespace Kiv::UI {

class RadioButton : public ToggleButton {
public:
    using Styles = ClassStyles<PushButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "radiobutton".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("radiobutton");
    static_assert(kDefaultStyleId == 0x0db52ef0u);

    RadioButton();
    ~RadioButton() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const PushButtonStyle* stateStyle(uint8_t state) const override;
    // The toggle button's, only when the value changes.
    void setToggled(bool toggled, bool userInitiated) override;
};

} // namespace Kiv::UI
