#pragma once
// The process-wide set of decay grids, advanced once per frame. Each grid
// comes with the sources that stamp into it at the start of every pass and a
// timer. The set starts empty; the engine itself registers no grid.
#include <cstdint>
#include <vector>

namespace Kiv::Base {

class DecayGrid;

// Something that writes its values into a grid's source layer. Sources of
// one grid form a singly linked list, stamped in list order.
class DecayGridSource {
public:
    virtual ~DecayGridSource() = default;
    virtual void stamp(DecayGrid& grid) = 0;

    DecayGridSource* mpNext = nullptr;
};

struct DecayGridEntry {
    DecayGrid* mpGrid = nullptr;
    DecayGridSource* mpSources = nullptr;
    float mTimer = 0.0f; // seconds

    // One frame of the grid's pass, after the timer has taken the frame's
    // delta: at the start of a pass the sources stamp and the timer is reduced
    // modulo the period; then the grid steps.
    void runStep(float period);
};

class DecayGridSet {
public:
    // With a non-zero flag, creates the process-wide set (empty, period 1.0)
    // unless it exists already, and returns it; with 0 does nothing and
    // returns null. The set lives until the process ends.
    static DecayGridSet* create(int32_t flag);
    // The set, or null before create.
    static DecayGridSet* instance();
    // Advances every grid of the set by one frame of delta seconds; nothing
    // when the set does not exist. Frame thread only.
    static void advance(float deltaSeconds);

    uint32_t gridCount() const { return static_cast<uint32_t>(mEntries.size()); }
    float period() const { return mPeriod; }

private:
    DecayGridSet() = default;

    std::vector<DecayGridEntry> mEntries;
    float mPeriod = 1.0f;
};

} // namespace Kiv::Base
