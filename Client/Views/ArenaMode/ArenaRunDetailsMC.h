#pragma once
// The arena's player details, in the form the flows need: setup takes the
// authority and the actor it shows; a dormant controller is only warmed up
// and not shown; the close callback hears the screen close. Its calls are
// recorded. Frame thread only.
#include "Client/Models/RunDetailsRows.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaRunDetailsMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff2a6a8au;

    ArenaRunDetailsMC();
    ~ArenaRunDetailsMC() override = default;

    // Also gathers the actor's run: its partner powers with their levels.
    void setup(bool authority, Kiv::Gameplay::CActor* actor);
    void setDormant(bool dormant) { mbDormant = dormant; }
    bool isDormant() const { return mbDormant; }
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    void close();

    uint32_t setupCalls() const { return mSetupCalls; }
    bool isAuthority() const { return mbAuthority; }
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    const RunDetails::Rows& run() const { return mRun; }

private:
    Kiv::Composite::Callable mCloseCallback;
    RunDetails::Rows mRun;
    mutable Kiv::Gameplay::ActorReference mActor;
    uint32_t mSetupCalls = 0;
    bool mbAuthority = false;
    bool mbDormant = false;
};

} // namespace Kiv::Solvane
