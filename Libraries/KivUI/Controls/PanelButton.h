#pragma once
// The panel button: a button that adds nothing but its style class; what it
// shows is placed in its content node by its owner. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Button.h"

namespace Kiv::UI {

// A button whose content is whatever is placed in its content node (style
// class "panelbutton").
class PanelButton : public Button {
public:
    using Styles = ClassStyles<ButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "panelbutton".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("panelbutton");

    PanelButton() = default;
    ~PanelButton() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ButtonStyle* stateStyle(uint8_t state) const override;
};

} // namespace Kiv::UI
