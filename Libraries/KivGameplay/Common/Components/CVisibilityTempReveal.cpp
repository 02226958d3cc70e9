/*
 * Records whom a reveal applies to and, for a positive duration, gives it a CTimer child whose
 * expiry destroys the reveal.
 */
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CVisibilityTempReveal::sTypeIndex = kNoTypeIndex;

namespace {

// The timer is a child of the reveal, so the reveal outlives every call.
void onRevealExpired(TimerCallback* callback, CTimer*, float, float)
{
    auto* reveal = static_cast<CVisibilityTempReveal*>(callback->mpTarget);
    if (!reveal->isPendingDestroy())
        reveal->destroy(0);
}

} // namespace

void CVisibilityTempReveal::revealToGroup(int32_t group, uint8_t sameVolumeOnly, float seconds)
{
    mGroupIndex = group;
    mbSameVolumeOnly = sameVolumeOnly;
    startTimer(seconds);
}

void CVisibilityTempReveal::revealToTeam(uint8_t team, uint8_t sameVolumeOnly, float seconds)
{
    // A reveal reused after revealToGroup must drop its old group, since only -1 selects by team.
    mGroupIndex = -1;
    mTeam = team;
    mbSameVolumeOnly = sameVolumeOnly;
    startTimer(seconds);
}

void CVisibilityTempReveal::startTimer(float seconds)
{
    // Written as a negation so that a NaN duration, like 0 or a negative one, starts no timer.
    if (!(seconds > 0.0f))
        return;
    auto* timer = static_cast<CTimer*>(createComponent(this, CTimer::sTypeIndex));
    if (!timer)
        return;
    mTimer.set(timer);
    timer->start(TimerCallback{this, 0, &onRevealExpired}, seconds);
}

} // namespace Kiv::Gameplay
