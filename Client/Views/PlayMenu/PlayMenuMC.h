#pragma once
// The in-game play menu, in the form the flows need: setup pauses the game
// while this process has authority and makes "PlayMenu" the menu's input
// context; a details callback asks for the run details. Its calls are
// recorded. Frame thread only.
#include "KivComposite/Scheduler/Callable.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class PlayMenuMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kInputContext = "PlayMenu";

    static constexpr uint32_t kColour = 0xff2a4a6au;

    // Shows a flat rectangle of its colour.
    PlayMenuMC();
    // Leaves the menu pause it entered.
    ~PlayMenuMC() override;

    // With authority enters the menu pause (once per menu); in any case
    // activates the "PlayMenu" input context.
    void setup(bool authority, bool matchVisible);
    // Called with this controller when the run details are asked for.
    void setDetailsCallback(const Kiv::Composite::Callable& callback) { mDetailsCallback = callback; }
    const Kiv::Composite::Callable& detailsCallback() const { return mDetailsCallback; }
    // The details button: invokes the callback (nothing without one).
    void requestDetails();

    // Recorded state.
    uint32_t setupCalls() const { return mSetupCalls; }
    bool isAuthority() const { return mbAuthority; }
    bool isMatchVisible() const { return mbMatchVisible; }
    bool hasPaused() const { return mbPaused; }
    // The active input context, empty before setup.
    const std::string& inputContext() const { return mInputContext; }

private:
    Kiv::Composite::Callable mDetailsCallback;
    std::string mInputContext;
    uint32_t mSetupCalls = 0;
    bool mbAuthority = false;
    bool mbMatchVisible = false;
    bool mbPaused = false;
};

} // namespace Kiv::Solvane
