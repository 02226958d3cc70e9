/*
 * Stays hidden from construction on: setting a handle discards it and hides the label again, while
 * destruction first releases the object from the services.
 */
#include "KivGameplay/Client/UI/GamertagLabel.h"

namespace Kiv::Gameplay {

GamertagLabel::Styles& GamertagLabel::styles()
{
    static Styles sStyles;
    return sStyles;
}

GamertagLabel::GamertagLabel() { Kiv::UI::setNodeVisible(this, false); }

GamertagLabel::~GamertagLabel() { Kiv::Services::releaseObject(this); }

void GamertagLabel::setPlayerHandle(const Kiv::Base::WString& handle)
{
    (void)handle;
    Kiv::UI::setNodeVisible(this, false);
}

} // namespace Kiv::Gameplay
