#pragma once
// The stand-in of GameKit's access point: where it sits, whether it is
// active, and its frame on the screen (points). Its frame follows its
// location in a corner of the screen unless a test sets one. Main thread for
// the changes; the queries may come from any thread.
#include "Platform/UIKit/UIGeometry.h"

#include <mutex>
#include <optional>

namespace Kiv::Platform {

enum GKAccessPointLocation : int {
    kGKAccessPointLocationTopLeading = 0,
    kGKAccessPointLocationTopTrailing = 1,
    kGKAccessPointLocationBottomLeading = 2,
    kGKAccessPointLocationBottomTrailing = 3,
};

class GKAccessPoint {
public:
    static GKAccessPoint& shared();

    bool isActive() const;
    void setActive(bool active);
    GKAccessPointLocation location() const;
    void setLocation(GKAccessPointLocation location);
    // The parent window was set (the application's first window).
    bool hasParentWindow() const;
    void setParentWindow(bool set);
    // Shows Game Center from the access point (the dashboard); it counts as
    // presenting until the dashboard is dismissed.
    void trigger();
    bool isPresentingGameCenter() const;
    void setPresentingGameCenter(bool presenting);
    CGRect frameInScreenCoordinates() const;
    // A frame in place of the one the location gives; none puts it back.
    void setFrame(std::optional<CGRect> frame);
    uint32_t triggerCount() const;

    void reset();

private:
    mutable std::mutex mMutex;
    bool mbActive = false;
    bool mbParentWindow = false;
    bool mbPresenting = false;
    GKAccessPointLocation mLocation = kGKAccessPointLocationTopLeading;
    std::optional<CGRect> mFrame;
    uint32_t mTriggers = 0;
};

} // namespace Kiv::Platform
