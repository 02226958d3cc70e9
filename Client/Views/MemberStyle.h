#pragma once
// The style of a view's named member, for the screens that restyle a label
// or a button as its state changes.
#include "KivUI/Controls/Control.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

// Nothing for a member the view lacks or one that is no control.
inline void setMemberStyle(const Kiv::UI::ControllerView& view, uint32_t nameHash, const char* style)
{
    if (auto* control = dynamic_cast<Kiv::UI::Control*>(view.existingMember(nameHash)))
        control->setStyleName(style);
}

} // namespace Kiv::Solvane
