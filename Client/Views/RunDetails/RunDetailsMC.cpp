#include "Client/Views/RunDetails/RunDetailsMC.h"

namespace Kiv::Solvane {

void RunDetailsMC::setup(bool authority, Kiv::Gameplay::CActor* actor)
{
    ++mSetupCalls;
    mbAuthority = authority;
    mActor = Kiv::Gameplay::ActorReference(actor);
}

void RunDetailsMC::close() { mCloseCallback.invoke(this); }

} // namespace Kiv::Solvane
