#pragma once
// What the end-of-run views report to their screen's model, in slot order.
namespace Kiv::Solvane {

class EndRunListener {
public:
    virtual ~EndRunListener() = default;
    // After a reload of the view's layout: everything is pushed again.
    virtual void refreshView() = 0;
    virtual void close() = 0;
    virtual void previousPowerPage() = 0;
    virtual void nextPowerPage() = 0;
    virtual void previousModifierPage() = 0;
    virtual void nextModifierPage() = 0;
    virtual void previousPlayer() = 0;
    virtual void nextPlayer() = 0;
    // The stats page is about to show, or to hide.
    virtual void refreshStats() = 0;
    virtual void statsClosed() = 0;
    virtual void back() = 0;
};

} // namespace Kiv::Solvane
