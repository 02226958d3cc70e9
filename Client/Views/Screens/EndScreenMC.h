#pragma once
// A screen that ends a stretch of play (a won run, an arena run, the demo),
// in the form the flows need: start shows it, and its close tells the close
// callback. A back press on it is swallowed. Its calls are recorded. Each
// kind of end is a class of its own, so the screen stack tells them apart.
// Frame thread only.
#include "KivComposite/Scheduler/Callable.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndScreenMC : public Kiv::UI::ScreenModelController {
public:
    // Shows a flat view of that colour.
    explicit EndScreenMC(uint32_t colour);
    ~EndScreenMC() override = default;

    void start() { ++mStartCalls; }
    // Called with this controller when the screen closes.
    void setCloseCallback(const Kiv::Composite::Callable& callback) { mCloseCallback = callback; }
    const Kiv::Composite::Callable& closeCallback() const { return mCloseCallback; }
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
