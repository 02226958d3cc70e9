#pragma once
// The check box (style class "checkbox"): a toggle button for which setting
// the value it already has does nothing: no look refresh, no group step and
// no event. A tap flips it. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/ToggleButton.h"

#include <cstdint>

namespace Kiv::UI {

class CheckBox : public ToggleButton {
public:
    using Styles = ClassStyles<PushButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "checkbox".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("checkbox");
    static_assert(kDefaultStyleId == 0x06389b18u);

    CheckBox();
    ~CheckBox() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const PushButtonStyle* stateStyle(uint8_t state) const override;
    // The toggle button's, only when the value changes.
    void setToggled(bool toggled, bool userInitiated) override;
};

} // namespace Kiv::UI
