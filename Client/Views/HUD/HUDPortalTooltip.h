#pragma once
// The portal's reward tooltip: a label, a header that shows only when it
// has text, one entry per reward and an info button that sends
// "onInfoButtonClicked".
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDPortalTooltip : public HUDWidget {
public:
    static constexpr const char* kInfoButtonEvent = "onInfoButtonClicked";

    HUDPortalTooltip() : HUDWidget(0xFF40A0FFu, 420, 160) {}

    // "Label"
    void setLabel(const Kiv::Base::WString& text) { mLabel = text; }
    // "Header"
    void setHeader(const Kiv::Base::WString& text) { mHeader = text; }
    // "HeaderVisible"
    void setHeaderVisible(bool on) { mbHeaderVisible = on; }
    // One reward entry per text.
    void setRewards(const Kiv::Base::Array<Kiv::Base::WString>& rewards)
    {
        mRewardCount = rewards.count();
        ++mRewardLists;
    }
    // A press of the info button from the device.
    void pressInfoButton(int32_t device)
    {
        Kiv::Composite::ValueEvent info(Kiv::Composite::eventIdFromName(kInfoButtonEvent), device);
        sendEvent(info, false);
    }

    Kiv::Base::WString mLabel;
    Kiv::Base::WString mHeader;
    bool mbHeaderVisible = false;
    uint32_t mRewardCount = 0;
    uint32_t mRewardLists = 0;
};

} // namespace Kiv::Solvane
