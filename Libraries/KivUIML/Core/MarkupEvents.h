#pragma once
// The markup layer's event record that asks a view controller to run a
// style's action: the data is the event action, and the record names the
// node the action runs on and the element it runs for (neither owned).
#include "KivComposite/Events/Event.h"
#include "KivUIML/Core/UIMLEvents.h"

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class BaseElement;
class EventAction;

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
