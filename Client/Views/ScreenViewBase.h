#pragma once
// The base of a screen's view controller: the view and a non-owning
// pointer back to the screen's model controller, seen through the
// screen's delegate interface. The pointer is null until the model sets
// it; a handler that forwards to the owner does nothing while it is null.
// Screens find their elements again after a reload of the layout in
// onAfterReload. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

template <class Owner>
class ScreenViewBase : public Kiv::UI::ViewController {
public:
    void setOwner(Owner* owner) { mpOwner = owner; }
    Owner* owner() const { return mpOwner; }

protected:
    Owner* mpOwner = nullptr;
};

} // namespace Kiv::Solvane
