#pragma once
// The push button that stays in one of two states (style class
// "togglebutton"): a completed tap flips it (or, turn-on-only, sets it), its
// look follows eight visual states, "UP" to "SELECTED_HOVER", and each
// setToggled sends "UI::EVENT_SELECT_ITEM" through the button, even when the
// value stays. It never sends the button's click. The base of the check box,
// the radio button and the switch. It can hold a tooltip of its own.
// Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Toggleable.h"
#include "KivUI/Controls/Tooltip.h"

#include <cstdint>

namespace Kiv::UI {

class ToggleGroup;

class ToggleButton : public PushButton, public Toggleable, public TooltipHolder {
public:
    using Styles = ClassStyles<PushButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "togglebutton".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("togglebutton");
    static_assert(kDefaultStyleId == 0x081a31b1u);

    ToggleButton();
    // Leaves its group, if any.
    ~ToggleButton() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const PushButtonStyle* stateStyle(uint8_t state) const override;

    void setStyleId(uint32_t id) override { Control::setStyleId(id); }
    void setEnabled(bool on) override { Button::setEnabled(on); }
    bool isPressed() const override { return false; }
    void trigger(int32_t data) override;
    void onPress(Kiv::Composite::Event& event) override;
    void onRelease(Kiv::Composite::Event& event) override;
    void onFocusKill(Kiv::Composite::Event& event) override;
    // Toggled: 7 when focused (even disabled), else 4 enabled, else 6. Not
    // toggled: 2 disabled, else 3 focused, else 0.
    void refreshVisualState(uint32_t data) override;

    bool isEnabled() const override { return Button::isEnabled(); }
    // The FNV-1a hash of the name (0 for null), then setStyleId.
    void setStyleName(const char* name) override;
    void setAcceptsFocus(bool on) override { setByteFlag(Kiv::Composite::kNodeAcceptsFocus, on); }
    using PushButton::setIcon;
    // The push button's icon, untinted.
    void setIcon(const char* atlasPath, const char* imageName) override;
    bool isToggled() const override { return mbToggled != 0; }
    // Stores the value, refreshes the look, tells the group, calls
    // onToggled and sends the select-item event (data = the value).
    void setToggled(bool toggled, bool userInitiated) override;
    bool isUserToggleable() const { return mbUserToggleable != 0; }
    void setUserToggleable(bool on) { mbUserToggleable = on ? 1 : 0; }
    void setGroup(ToggleGroup* group) override { mpGroup = group; }
    ToggleGroup* getGroup() const { return mpGroup; }
    // Called by setToggled with the new value; nothing here.
    virtual void onToggled(bool toggled);
    void setTurnOnOnly(bool on) override { mbTurnOnOnly = on ? 1 : 0; }
    bool isTurnOnOnly() const { return mbTurnOnOnly != 0; }
    void setUserData(Kiv::Composite::Node* node) override { mpUserData = node; }
    Kiv::Composite::Node* getUserData() const override { return mpUserData; }

    Kiv::Composite::Node* mpUserData;
    ToggleGroup* mpGroup = nullptr;
    // The toggle sound plays here, apart from the button's own sounds.
    Kiv::Composite::Node mToggleSoundNode;
    uint8_t mbToggled = 0;
    uint8_t mbUserToggleable = 1;
    uint8_t mbTurnOnOnly = 0;
};

} // namespace Kiv::UI
