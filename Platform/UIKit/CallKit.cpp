#include "Platform/UIKit/CallKit.h"

#include <algorithm>
#include <vector>

namespace Kiv::Platform {

namespace {
std::vector<CXCallObserver*>& liveObservers()
{
    static std::vector<CXCallObserver*> sObservers;
    return sObservers;
}
} // namespace

CXCallObserver::CXCallObserver() { liveObservers().push_back(this); }

CXCallObserver::~CXCallObserver()
{
    std::vector<CXCallObserver*>& observers = liveObservers();
    observers.erase(std::remove(observers.begin(), observers.end(), this), observers.end());
}

unsigned CXCallObserver::injectCall(const CXCall& call)
{
    // A delegate may create or destroy observers; walk a copy and skip those
    // gone meanwhile.
    std::vector<CXCallObserver*> observers = liveObservers();
    unsigned told = 0;
    for (CXCallObserver* observer : observers) {
        const std::vector<CXCallObserver*>& live = liveObservers();
        if (std::find(live.begin(), live.end(), observer) == live.end())
            continue;
        if (CXCallObserverDelegate* delegate = observer->mpDelegate) {
            delegate->callChanged(call);
            ++told;
        }
    }
    return told;
}

} // namespace Kiv::Platform
