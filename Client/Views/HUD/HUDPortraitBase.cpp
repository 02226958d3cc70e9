#include "Client/Views/HUD/HUDPortraitBase.h"

#include "KivBase/Components/Component.h"

namespace Kiv::Solvane {

bool HUDPortraitBase::isPlayerGone() { return mPlayer.resolve() == nullptr; }

} // namespace Kiv::Solvane
