#pragma once
// The in-game play menu, in the form the flows need: open pauses the game
// when the session is local to this device (an online host's menu pauses
// nothing, or the match would freeze for every peer) and makes "PlayMenu"
// the menu's input context; a details callback asks for the run details.
// Its calls are recorded. Frame thread only.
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

    // With a local session enters the menu pause (once per menu); in any
    // case activates the "PlayMenu" input context.
    void open(bool localSession, bool matchPublic);
    // Called with this controller when the run details are asked for.
    void setDetailsCallback(const Kiv::Composite::Callable& callback) { mDetailsCallback = callback; }
    const Kiv::Composite::Callable& detailsCallback() const { return mDetailsCallback; }
    // The details button: invokes the callback (nothing without one).
    void requestDetails();

    // Recorded state.
    uint32_t openCalls() const { return mOpenCalls; }
    bool isLocalSession() const { return mbLocalSession; }
    bool isMatchVisible() const { return mbMatchVisible; }
    bool hasPaused() const { return mbPaused; }
    // The active input context, empty before the opening.
    const std::string& inputContext() const { return mInputContext; }

private:
    Kiv::Composite::Callable mDetailsCallback;
    std::string mInputContext;
    uint32_t mOpenCalls = 0;
    bool mbLocalSession = false;
    bool mbMatchVisible = false;
    bool mbPaused = false;
};

} // namespace Kiv::Solvane
