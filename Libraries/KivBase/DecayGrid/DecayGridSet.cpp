/*
 * Drives the grids of one shared set, one slice per frame. advance() adds the frame time to the
 * timers, then runStep() stamps the sources when a grid is at the start of a pass and steps the
 * grid. Without a set, advance() does nothing.
 */
#include "KivBase/DecayGrid/DecayGridSet.h"

#include "KivBase/DecayGrid/DecayGrid.h"

#include <cmath>

namespace Kiv::Base {

namespace {
DecayGridSet* gpDecayGridSet = nullptr;
}

void DecayGridEntry::runStep(float period)
{
    if (!mpGrid)
        return;
    // Stamping must come before step(), which reads the source layer and clears it when the pass
    // ends. Between passes the timer keeps growing: 2.75 seconds with a period of 1.0 becomes 0.75
    // here.
    if (mpGrid->cursor() == 0) {
        for (DecayGridSource* source = mpSources; source; source = source->mpNext)
            source->stamp(*mpGrid);
        mTimer = std::fmod(mTimer, period);
    }
    mpGrid->step();
}

DecayGridSet* DecayGridSet::create(int32_t flag)
{
    if (flag == 0)
        return nullptr;
    if (!gpDecayGridSet)
        gpDecayGridSet = new DecayGridSet();
    return gpDecayGridSet;
}

DecayGridSet* DecayGridSet::instance()
{
    return gpDecayGridSet;
}

void DecayGridSet::advance(float deltaSeconds)
{
    DecayGridSet* set = gpDecayGridSet;
    if (!set)
        return;
    for (DecayGridEntry& entry : set->mEntries)
        entry.mTimer += deltaSeconds;
    for (DecayGridEntry& entry : set->mEntries)
        entry.runStep(set->mPeriod);
}

} // namespace Kiv::Base
