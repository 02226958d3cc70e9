#pragma once
// The controller mapping screen in its least form: a flat view over the
// controller menu's layout name. A process-wide completion callable hears
// how it ended: (1, players) after a confirmed assignment, (2, 0) after its
// own back; the screen asks the root for Back just before, so a screen the
// callable opens lies on top. A global back press is
// used by the screen (it never pops it). Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

#include <cstdint>
#include <functional>

namespace Kiv::Solvane {

class ControllerMappingMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff7a6a3au;
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ControllerMenu/ControllerMenu.xaml";
    static constexpr uint32_t kResultConfirmed = 1;
    static constexpr uint32_t kResultBack = 2;
    using Completion = std::function<void(uint32_t result, uint32_t players)>;

    ControllerMappingMC() : FlatScreenMC(kColour, nullptr) {}

    // The completion every mapping screen calls (replacing the previous).
    static void setCompletion(Completion completion);
    static void clearCompletion();

    // The players who took a controller confirmed: (1, players), then Back.
    void confirm(uint32_t players);
    // The screen's own back: (2, 0), then Back.
    void back();
    // The global back press: used by the screen.
    bool handleBack();
    uint32_t backPresses() const { return mBackPresses; }

private:
    void finish(uint32_t result, uint32_t players);

    uint32_t mBackPresses = 0;
};

} // namespace Kiv::Solvane
