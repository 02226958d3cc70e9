#pragma once
// The request a control sends up the tree to have its screen show a
// tooltip ("UI::EVENT_REQUEST_SHOW_TOOLTIP", class id the same): the text,
// the anchor it points at, the request's identifier, the side (0 to 3, or 4
// to let the tooltip choose) and whether a second request with the same
// identifier hides it again. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivUI/Events/UIEventIds.h"

#include <cstdint>

namespace Kiv::UI {

class TooltipRequestEvent : public Kiv::Composite::Event {
public:
    static constexpr uint32_t kClassId = EVENT_REQUEST_SHOW_TOOLTIP;
    static constexpr uint32_t kChooseSide = 4;

    TooltipRequestEvent(const Kiv::Base::WString& text, Kiv::Composite::Node* anchor, uint32_t identifier,
                        uint32_t side, bool toggle)
        : Event(EVENT_REQUEST_SHOW_TOOLTIP), mText(text), mpAnchor(anchor), mIdentifier(identifier), mSide(side),
          mbToggle(toggle)
    {
    }
    Event* clone() const override { return new TooltipRequestEvent(*this); }
    bool isType(uint32_t classId) const override { return classId == kClassId; }

    Kiv::Base::WString mText;
    Kiv::Composite::Node* mpAnchor = nullptr;
    uint32_t mIdentifier = 0;
    uint32_t mSide = kChooseSide;
    bool mbToggle = false;

protected:
    TooltipRequestEvent(const TooltipRequestEvent&) = default;
};

} // namespace Kiv::UI
