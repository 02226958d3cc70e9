#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

ArenaRunDetailsMC::ArenaRunDetailsMC() { setViewController(makeFlatScreenView(kColour)); }

void ArenaRunDetailsMC::setup(bool authority, Kiv::Gameplay::CActor* actor)
{
    ++mSetupCalls;
    mbAuthority = authority;
    mActor = Kiv::Gameplay::ActorReference(actor);
    mRun = RunDetails::gather(actor, actor);
}

void ArenaRunDetailsMC::close() { mCloseCallback.invoke(this); }

} // namespace Kiv::Solvane
