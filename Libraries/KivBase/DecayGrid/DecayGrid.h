#pragma once
// A two-dimensional field of byte values over which values spread from
// sources to neighbouring cells, weakening exponentially with distance, and
// relax towards their new level pass after pass. One pass is spread over
// several frames: each step processes a fixed number of cells.
#include <cstdint>

namespace Kiv::Base {

class DecayGrid {
public:
    static constexpr uint32_t kMaxSide = 0x7fff; // 15 bits per side

    DecayGrid() = default;
    ~DecayGrid();
    DecayGrid(const DecayGrid&) = delete;
    DecayGrid& operator=(const DecayGrid&) = delete;

    // Allocates the two cell buffers and the source layer, all 0, and rewinds
    // the pass. False (logged, grid left empty) for a side outside
    // 1..kMaxSide, a step count below 1 or no memory.
    bool init(uint32_t width, uint32_t height, float blend, float decayRate, float cellWidth,
              float cellHeight, int32_t cellsPerStep);

    uint32_t width() const { return mPacked & kMaxSide; }
    uint32_t height() const { return (mPacked >> 15) & kMaxSide; }
    int32_t cellCount() const { return static_cast<int32_t>(width() * height()); }
    int32_t cursor() const { return mCursor; }
    int32_t cellsPerStep() const { return mCellsPerStep; }

    // The finished pass, the pass being written and the layer sources stamp
    // into (width x height bytes each, row after row; null before init).
    const uint8_t* previous() const { return mpBuffers[previousIndex()]; }
    const uint8_t* current() const { return mpBuffers[1 - previousIndex()]; }
    uint8_t* sources() { return mpSources; }
    const uint8_t* sources() const { return mpSources; }

    // Processes the next cells of the running pass. When the pass is complete
    // the buffers swap roles, the source layer is cleared and the cursor
    // returns to 0. Does nothing before init.
    void step();

private:
    uint32_t previousIndex() const { return (mPacked >> 30) & 1u; }
    void release();
    void processCell(int32_t cell, float straightFactor, float diagonalFactor);

    uint8_t* mpBuffers[2] = {nullptr, nullptr};
    uint8_t* mpSources = nullptr;
    uint32_t mPacked = 0; // bits 0-14 width, 15-29 height, 30 buffer of the previous pass
    float mBlend = 0.0f;
    float mDecayRate = 0.0f;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    int32_t mCursor = 0;
    int32_t mCellsPerStep = 0;
};

} // namespace Kiv::Base
