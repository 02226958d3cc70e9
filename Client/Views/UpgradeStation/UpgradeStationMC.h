#pragma once
// The upgrade station's screen, in the form the flows need: the actor it
// serves, open with the station's kind (0 combat, 1 fortune) and the
// authority, and a close that tells the close callback the kind. The back
// input closes an open station. Its calls are recorded. Frame thread only.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class UpgradeStationMC : public Kiv::UI::ScreenModelController {
public:
    enum StationKind : int32_t { kCombat = 0, kFortune = 1 };

    // {object, reserved, function}: called with the object and the kind.
    struct CloseCallback {
        void* mpObject = nullptr;
        void* mpReserved = nullptr;
        void (*mpFunction)(void* object, int32_t stationKind) = nullptr;
    };

    static constexpr uint32_t kColour = 0xff6a4a2au;

    // Shows a flat rectangle of its colour.
    UpgradeStationMC();
    ~UpgradeStationMC() override = default;

    void setActor(Kiv::Gameplay::CActor* actor) { mActor = Kiv::Gameplay::ActorReference(actor); }
    // The actor while it lives, else null.
    Kiv::Gameplay::CActor* actor() const { return mActor.resolve(); }
    void setCloseCallback(const CloseCallback& callback) { mCloseCallback = callback; }

    void open(int32_t stationKind, bool authority);
    bool isOpen() const { return mbOpen; }
    // Closes an open station and calls the callback with its kind; nothing
    // when it is not open.
    void close();
    // The back input: closes an open station and takes the input (true);
    // false, nothing done, when it is not open.
    bool handleBack();

    // Recorded state.
    int32_t stationKind() const { return mStationKind; }
    bool isAuthority() const { return mbAuthority; }
    uint32_t openCalls() const { return mOpenCalls; }

private:
    mutable Kiv::Gameplay::ActorReference mActor;
    CloseCallback mCloseCallback;
    int32_t mStationKind = kCombat;
    uint32_t mOpenCalls = 0;
    bool mbAuthority = false;
    bool mbOpen = false;
};

} // namespace Kiv::Solvane
