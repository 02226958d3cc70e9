#pragma once
// The save-slot screen in its least form: a flat view; closing it asks the
// root for the home screen. Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class SaveSlotsMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff4a5a7au;
    static constexpr const char* kAnalyticsName = "Save_Slots";

    SaveSlotsMC() : FlatScreenMC(kColour, kAnalyticsName) {}

    // Requests MainMenu from the view.
    void close();
};

} // namespace Kiv::Solvane
