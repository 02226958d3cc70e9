/*
 * Keeps a control's visual state and style id and tells the control's own listeners when the state
 * changes. Taking a style is left to the virtual applyStyle, which runs on entering a tree and on
 * each setStyleId; setState calls refreshState for the look.
 */
#include "KivUI/Controls/Control.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivUI/Events/UIEventIds.h"

namespace Kiv::UI {

Control::~Control() { mpStyle = nullptr; }

void Control::onAttached() { applyStyle(); }

void Control::applyStyle() {}

bool Control::hasStyle(const char* name) const
{
    (void)name;
    return false;
}

void Control::setStyleId(uint32_t id)
{
    mStyleId = id;
    mbStyleEnabled = 1;
    applyStyle();
}

void Control::refreshState() {}

uint32_t Control::defaultStyleId() const { return 0; }

// Only the low three bits of the argument count, so 9 is taken as 1. The other bits of mState
// survive the change.
void Control::setState(uint8_t state, uint32_t data)
{
    state = uint8_t(state & kStateMask);
    const uint8_t old = getState();
    if (old == state)
        return;
    // Sent before mState is written, so a listener still reads the old state; the activated event
    // follows refreshState, so its listeners find the new look.
    StyleStateEvent deactivated(EVENT_STYLE_STATE_DEACTIVATED, 0, mStyleId, old);
    sendEvent(deactivated, false);
    mState = uint8_t((mState & ~kStateMask) | state);
    refreshState();
    StyleStateEvent activated(EVENT_STYLE_STATE_ACTIVATED, data, mStyleId, state);
    sendEvent(activated, false);
    invalidateLayout(false);
}

void Control::setStyleName(const char* name) { setStyleId(Kiv::Base::hashFnv1a(name)); }

void Control::setStyleFlags(bool explicitStyle, uint16_t layoutFlags)
{
    mbExplicitStyle = explicitStyle ? 1 : 0;
    setLayoutFlags(layoutFlags);
}

StyleStateEvent::StyleStateEvent(uint32_t id, uint32_t data, uint32_t styleId, uint32_t state)
    : Event(id, reinterpret_cast<void*>(uintptr_t(data))), mStyleId(styleId), mState(state)
{
}

Kiv::Composite::Event* StyleStateEvent::clone() const { return new StyleStateEvent(*this); }

bool StyleStateEvent::isType(uint32_t classId) const { return classId == EVENT_STYLE_STATE_ACTIVATED; }

void setNodeVisible(Kiv::Composite::Node* node, bool on)
{
    if (!node)
        return;
    node->setFlag(Kiv::Composite::kNodeVisible, on);
    Kiv::Composite::registerFocusEngine(node->getFocusEngine(), on);
}

} // namespace Kiv::UI
