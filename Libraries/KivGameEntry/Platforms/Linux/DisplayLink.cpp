#include "KivGameEntry/Platforms/Linux/DisplayLink.h"

#include <algorithm>

namespace Kiv::GameEntry {

DisplayLink::DisplayLink(TickFunction function, void* target, bool answersPreferredFramesPerSecond)
    : mpFunction(function), mpTarget(target), mbAnswersPreferredRate(answersPreferredFramesPerSecond)
{
}

DisplayLink::~DisplayLink() { invalidate(); }

void DisplayLink::setPreferredFramesPerSecond(int32_t rate)
{
    if (mbAnswersPreferredRate)
        mPreferredRate = rate < 0 ? 0 : rate;
}

void DisplayLink::setFrameInterval(int32_t interval) { mFrameInterval = interval < 1 ? 1 : interval; }

void DisplayLink::addToRunLoop(RunLoop& loop)
{
    if (mbInvalidated || mpLoop)
        return;
    mpLoop = &loop;
    loop.add(this);
}

void DisplayLink::invalidate()
{
    if (mpLoop)
        mpLoop->remove(this);
    mpLoop = nullptr;
    mbInvalidated = true;
}

uint32_t DisplayLink::refreshesPerFiring(uint32_t displayRate) const
{
    if (!mbAnswersPreferredRate || mPreferredRate <= 0)
        return mbAnswersPreferredRate ? 1u : uint32_t(mFrameInterval);
    if (displayRate == 0 || uint32_t(mPreferredRate) >= displayRate)
        return 1;
    // The nearest whole divisor of the display rate.
    return std::max(1u, (displayRate + uint32_t(mPreferredRate) / 2) / uint32_t(mPreferredRate));
}

bool DisplayLink::refresh(uint32_t displayRate)
{
    if (mbInvalidated)
        return false;
    bool due = mRefreshCount % refreshesPerFiring(displayRate) == 0;
    ++mRefreshCount;
    if (!due)
        return false;
    ++mFireCount;
    if (mpFunction)
        mpFunction(mpTarget);
    return true;
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

void RunLoop::add(DisplayLink* link)
{
    if (link && std::find(mLinks.begin(), mLinks.end(), link) == mLinks.end())
        mLinks.push_back(link);
}

void RunLoop::remove(DisplayLink* link)
{
    auto found = std::find(mLinks.begin(), mLinks.end(), link);
    if (found != mLinks.end())
        mLinks.erase(found);
}

uint32_t RunLoop::refresh()
{
    uint32_t fired = 0;
    std::vector<DisplayLink*> links = mLinks;
    for (DisplayLink* link : links) {
        // A firing may invalidate (and free) later links; only live ones run.
        if (std::find(mLinks.begin(), mLinks.end(), link) == mLinks.end())
            continue;
        if (link->refresh(mDisplayRate))
            ++fired;
    }
    return fired;
}

} // namespace Kiv::GameEntry
