#pragma once
// The markup layer's event with a text argument, sent by a layout's dispatch
// action. A listener that wants to keep it keeps a clone: the clone owns its
// own copy of the text.
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/Event.h"

#include <cstdint>

namespace Kiv::UI {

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

} // namespace Kiv::UI
