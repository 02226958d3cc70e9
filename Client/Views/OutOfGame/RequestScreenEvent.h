#pragma once
// The request by which a front-end screen asks for another screen: sent from
// the screen's own view with bubbling, it climbs the scene graph to the
// navigation node of the out-of-game root, which opens the screen kind with
// the argument record the event's data points at (or null). The event's id
// and its class id are one value, the event id of "EVENT_REQUEST_SCREEN".
#include "KivComposite/Events/Event.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// The event id (and class id) of "EVENT_REQUEST_SCREEN".
uint32_t requestScreenEventId();

class RequestScreenEvent : public Kiv::Composite::Event {
public:
    RequestScreenEvent(uint32_t kind, void* arguments) : Event(requestScreenEventId(), arguments), mKind(kind) {}
    Kiv::Composite::Event* clone() const override { return new RequestScreenEvent(*this); }
    bool isType(uint32_t classId) const override { return classId == requestScreenEventId(); }

    // The requested OutOfGameScreen kind.
    uint32_t mKind;
};

// Sends the request from the node with bubbling; nothing without a node.
void requestScreen(Kiv::Composite::Node* from, uint32_t kind, void* arguments);

} // namespace Kiv::Solvane
