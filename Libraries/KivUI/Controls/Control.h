#pragma once
// The base of every standard control: a layout node with a style taken from
// the current theme, the id of the style it asks for, a three-bit visual
// state and the two events that announce each state change to the control's
// own listeners. The base draws nothing and holds no style data; a styleable
// class overrides applyStyle, hasStyle, refreshState and defaultStyleId.
// Frame thread only.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::UI {

class StyleRecord;

// Visual states: bit 2 is "selected", the low two bits the interaction.
constexpr uint8_t kStateUp = 0;
constexpr uint8_t kStateDown = 1;
constexpr uint8_t kStateDisabled = 2;
constexpr uint8_t kStateFocused = 3;
constexpr uint8_t kStateSelectedUp = 4;
constexpr uint8_t kStateSelectedDown = 5;
constexpr uint8_t kStateSelectedDisabled = 6;
constexpr uint8_t kStateSelectedFocused = 7;
constexpr uint8_t kStateMask = 7;

class Control : public Kiv::Composite::LayoutNode {
public:
    Control() = default;
    // Forgets the style record (the record belongs to its table).
    ~Control() override;

    // A control takes its style when it enters a tree.
    void onAttached() override;

    // Looks the control's style up and applies it; nothing in the base.
    virtual void applyStyle();
    // True when the class has a style of that name in the current theme.
    virtual bool hasStyle(const char* name) const;
    // Stores the id, re-enables the style and applies it.
    virtual void setStyleId(uint32_t id);
    // Brings the look in line with the state and style; nothing in the base.
    virtual void refreshState();
    // The style used when neither the control nor the theme asks for one.
    virtual uint32_t defaultStyleId() const;
    // The record of the current visual state; the base keeps one record
    // for every state.
    virtual StyleRecord* currentStyle() const { return mpStyle; }
    virtual StyleRecord* styleForState(uint8_t state) const
    {
        (void)state;
        return mpStyle;
    }
    // An option of the control's own layout; the text labels read it.
    virtual void layoutHelper(uint32_t option) { mLayoutHelper = option; }

    // Stores the state (0..7) and announces the change: the deactivated
    // event with the old state and data 0, then the activated event with
    // the new state and data. An equal state sends nothing.
    void setState(uint8_t state, uint32_t data);
    uint8_t getState() const { return uint8_t(mState & kStateMask); }
    // setStyleId with the FNV-1a hash of the name (0 for null or "").
    void setStyleName(const char* name);
    // Marks the style as chosen explicitly (not from markup defaults) and
    // sets the layout flags.
    void setStyleFlags(bool explicitStyle, uint16_t layoutFlags);
    bool hasExplicitStyle() const { return mbExplicitStyle != 0; }

    // The style that was applied last; null until one was found.
    StyleRecord* mpStyle = nullptr;
    uint32_t mStyleId = 0;
    uint8_t mState = 0;
    uint8_t mbStyleEnabled = 1;
    uint8_t mbExplicitStyle = 0;
    uint32_t mLayoutHelper = 0;
};

// The event of a visual-state change; both state events are of this class,
// whose type test answers the id of "UI::EVENT_STYLE_STATE_ACTIVATED".
class StyleStateEvent : public Kiv::Composite::Event {
public:
    StyleStateEvent(uint32_t id, uint32_t data, uint32_t styleId, uint32_t state);
    Kiv::Composite::Event* clone() const override;
    bool isType(uint32_t classId) const override;

    uint32_t mStyleId;
    uint32_t mState;
};

// Sets or clears the node's visible bit; its focus engine is registered
// exactly while the bit is set.
void setNodeVisible(Kiv::Composite::Node* node, bool on);

} // namespace Kiv::UI
