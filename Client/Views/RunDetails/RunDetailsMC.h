#pragma once
// The run details screen, in the form the flows need: setup takes the
// authority and the actor whose run it shows; a dormant controller is only
// warmed up and not shown; the close callback hears the screen close. Its
// calls are recorded. Frame thread only.
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class RunDetailsMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff4a6a2au;

    // Shows a flat rectangle of its colour.
    RunDetailsMC();
    ~RunDetailsMC() override = default;

    void setup(bool authority, Kiv::Gameplay::CActor* actor);
    void setDormant(bool dormant) { mbDormant = dormant; }
    bool isDormant() const { return mbDormant; }
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    const Kiv::Composite::Callable& closeCallback() const { return mCloseCallback; }
    // Closes the screen: invokes the callback (nothing without one).
    void close();

    // The player records: fillRecord fills the current one (made when there
    // is none) from a player's actor; the two updates recompute its time and
    // currencies from the actor it was filled from.
    void fillRecord(Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* shown);
    void updateTimeText();
    void updateCurrencies();
    std::vector<RunDetailsPlayer>& players() { return mPlayers; }
    RunDetailsPlayer* currentRecord();
    uint32_t currentPlayer() const { return mCurrentPlayer; }

    // Recorded state.
    uint32_t setupCalls() const { return mSetupCalls; }
    bool isAuthority() const { return mbAuthority; }
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }

private:
    Kiv::Composite::Callable mCloseCallback;
    std::vector<RunDetailsPlayer> mPlayers;
    uint32_t mCurrentPlayer = 0;
    mutable Kiv::Gameplay::ActorReference mRecordActor;
    mutable Kiv::Gameplay::ActorReference mActor;
    uint32_t mSetupCalls = 0;
    bool mbAuthority = false;
    bool mbDormant = false;
};

} // namespace Kiv::Solvane
