/*
 * Sets up a buff counter in independent steps: what it watches, the number it shows and the style
 * of its icon.
 */
#include "Client/Helpers/BuffCounterAttachment.h"

#include "KivBase/Text/WString.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"

#include <cstdio>

namespace Kiv::Client {

void setBuffCounterCount(Kiv::Gameplay::BuffCounterControl& control, int32_t count)
{
    // Without a current style the call has no effect at all: the count is not stored for later
    // either.
    if (!control.currentStyle())
        return;
    // The longest value, -2147483648, takes 11 characters plus the terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", int(count));
    control.countLabel.setText(Kiv::Base::WString(text), true);
    control.count = count;
    control.invalidateLayout(false);
}

void watchBuff(Kiv::Gameplay::CBuffCounterPlaque& counter, uint32_t buffId, uint32_t variableHash, bool firstCounter,
               bool secondCounter)
{
    counter.mBuffId = buffId;
    counter.mVariableHash = variableHash;
    counter.mbFirstCounter = firstCounter ? 1 : 0;
    counter.mbSecondCounter = secondCounter ? 1 : 0;
    // The fields above are set even when the counter has no plaque; only attaching the control is
    // left out then.
    if (Kiv::Gameplay::CPlaque* plaque = Kiv::Gameplay::CPlaque::ofOwner(&counter))
        plaque->addAttachment(&counter.mControl, counter.mControl.placement());
}

void setBuffCounterIcon(Kiv::Gameplay::CBuffCounterPlaque& counter, const char* styleName)
{
    if (styleName && *styleName)
        counter.mControl.setStyleName(styleName);
}

} // namespace Kiv::Client
