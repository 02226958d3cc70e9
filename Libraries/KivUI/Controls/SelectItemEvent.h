#pragma once
// The event of a choice: a toggle that changed (or was set) and a group or
// list whose item was picked. The data word carries the value (for a toggle:
// whether it is on). Its type test answers the id of "UI::EVENT_SELECT".
#include "KivComposite/Events/Event.h"
#include "KivUI/Events/UIEventIds.h"

#include <cstdint>

namespace Kiv::UI {

class SelectItemEvent : public Kiv::Composite::Event {
public:
    SelectItemEvent(uint32_t id, uint32_t data, bool userInitiated, Kiv::Composite::Node* sender, int32_t index)
        : Event(id, reinterpret_cast<void*>(uintptr_t(data))), mbUserInitiated(userInitiated ? 1 : 0),
          mpSender(sender), mIndex(index)
    {
    }
    Kiv::Composite::Event* clone() const override { return new SelectItemEvent(*this); }
    bool isType(uint32_t classId) const override { return classId == EVENT_SELECT; }

    uint32_t data() const { return uint32_t(reinterpret_cast<uintptr_t>(mpData)); }
    bool isUserInitiated() const { return mbUserInitiated != 0; }

    uint8_t mbUserInitiated;
    Kiv::Composite::Node* mpSender;
    // -1 when the sender is not addressed by index.
    int32_t mIndex;

protected:
    SelectItemEvent(const SelectItemEvent&) = default;
};

} // namespace Kiv::UI
