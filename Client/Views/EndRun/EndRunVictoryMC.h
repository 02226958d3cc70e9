#pragma once
// The end of a won run, in the form the flows need: start shows it, and its close tells
// the close callback. A back press on it is swallowed. Its calls are
// recorded. Frame thread only.
#include "KivComposite/Scheduler/Callable.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;

    EndRunVictoryMC();
    ~EndRunVictoryMC() override = default;

    void start() { ++mStartCalls; }
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    void close() { mCloseCallback.invoke(this); }
    // The screen keeps the player until it closes itself.
    bool handleBack()
    {
        ++mBackCalls;
        return true;
    }

    uint32_t startCalls() const { return mStartCalls; }
    uint32_t backCalls() const { return mBackCalls; }

private:
    Kiv::Composite::Callable mCloseCallback;
    uint32_t mStartCalls = 0;
    uint32_t mBackCalls = 0;
};

} // namespace Kiv::Solvane
