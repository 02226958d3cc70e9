#pragma once
// The markup layer's event records:
// - the event with a text argument, sent by a layout's dispatch action. A
//   listener that wants to keep it keeps a clone: the clone owns its own
//   copy of the text.
// - the record that asks a view controller to run a style's action: the
//   data is the event action, and the record names the node the action runs
//   on and the element it runs for (neither owned).
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/Event.h"
#include "KivUIML/Core/UIMLEvents.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class BaseElement;
class EventAction;

class MarkupEvent : public Kiv::Composite::Event {
public:
    static constexpr uint32_t kClassId = 128;

    MarkupEvent(uint32_t id, void* data, const Kiv::Base::String& text) : Event(id, data), mText(text) {}
    Kiv::Composite::Event* clone() const override;
    // True for kClassId only.
    bool isType(uint32_t classId) const override;

    Kiv::Base::String mText;

protected:
    MarkupEvent(const MarkupEvent&) = default;
};

class StyleActionEvent : public Kiv::Composite::Event {
public:
    StyleActionEvent(EventAction* action, Kiv::Composite::Node* targetNode, BaseElement* owner);
    Kiv::Composite::Event* clone() const override;
    // True for the id of "UIML::StyleAction" only.
    bool isType(uint32_t classId) const override;

    Kiv::Composite::Node* mpTargetNode;
    BaseElement* mpOwner;
};

} // namespace Kiv::UI
