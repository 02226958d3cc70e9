#pragma once
// What the arena's player-details view reports to its screen's model, in
// slot order, and the one question it asks (whether input counts now).
namespace Kiv::Solvane {

class RunDetailsListener {
public:
    // After a reload of the view's layout: everything is pushed again.
    virtual void refreshView() = 0;
    virtual void close() = 0;
    virtual void previousPowerPage() = 0;
    virtual void nextPowerPage() = 0;
    virtual void previousModifierPage() = 0;
    virtual void nextModifierPage() = 0;
    virtual void previousPlayer() = 0;
    virtual void nextPlayer() = 0;
    // The stats page is about to show, or has hidden.
    virtual void refreshStats() = 0;
    virtual void openInfoPopup() = 0;
    virtual void statsClosed() = 0;
    virtual void back() = 0;
    // False while the view's handlers are to be ignored.
    virtual bool canInteract() = 0;
    virtual ~RunDetailsListener() = default;
};

} // namespace Kiv::Solvane
