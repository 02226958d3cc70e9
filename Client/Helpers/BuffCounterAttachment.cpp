#include "Client/Helpers/BuffCounterAttachment.h"

#include "KivBase/Text/WString.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"

#include <cstdio>

namespace Kiv::Client {

void setBuffCounterCount(Kiv::Gameplay::BuffCounterControl& control, int32_t count)
{
    if (!control.currentStyle())
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%i", int(count));
    control.countLabel.setText(Kiv::Base::WString(text), true);
    control.count = count;
    control.invalidateLayout(false);
}

} // namespace Kiv::Client
