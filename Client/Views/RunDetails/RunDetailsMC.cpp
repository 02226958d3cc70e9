#include "Client/Views/RunDetails/RunDetailsMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

RunDetailsMC::RunDetailsMC() { setViewController(makeFlatScreenView(kColour)); }

void RunDetailsMC::setup(bool authority, Kiv::Gameplay::CActor* actor)
{
    ++mSetupCalls;
    mbAuthority = authority;
    mActor = Kiv::Gameplay::ActorReference(actor);
}

void RunDetailsMC::close() { mCloseCallback.invoke(this); }

} // namespace Kiv::Solvane
