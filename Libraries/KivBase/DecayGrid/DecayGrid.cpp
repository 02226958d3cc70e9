/*
 * Computes a decaying spread of byte values over a grid, a slice of cells at a time. Sources write
 * into their own layer, step() runs processCell over the next slice, and each cell combines its
 * own source, its neighbours and its value from the finished pass. Results go into the other
 * buffer, so how a pass is cut into slices doesn't change what a cell reads from the finished
 * pass. At the end of a pass one bit flips to swap the buffers, and the sources start again from
 * zero.
 */
#include "KivBase/DecayGrid/DecayGrid.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Base {

DecayGrid::~DecayGrid()
{
    release();
}

// Afterwards width() and height() read 0 and step() returns at once on the null source layer.
void DecayGrid::release()
{
    // One block holds the two buffers and the source layer.
    memFreeArray(mpBuffers[0]);
    mpBuffers[0] = mpBuffers[1] = mpSources = nullptr;
    mPacked = 0;
    mCursor = 0;
}

bool DecayGrid::init(uint32_t width, uint32_t height, float blend, float decayRate, float cellWidth,
                     float cellHeight, int32_t cellsPerStep)
{
    // The old block goes first, because the pointers to it are overwritten below. A refused size
    // therefore also discards the former grid.
    release();
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || cellsPerStep < 1) {
        KIV_LOG(kLogError, "DecayGrid: bad size %ux%u or step %d", width, height, cellsPerStep);
        return false;
    }
    const size_t cells = static_cast<size_t>(width) * height;
    auto* block = static_cast<uint8_t*>(memAllocArray(cells * 3));
    if (!block) {
        KIV_LOG(kLogError, "DecayGrid: no memory for %ux%u cells", width, height);
        return false;
    }
    std::memset(block, 0, cells * 3);
    mpBuffers[0] = block;
    mpBuffers[1] = block + cells;
    mpSources = block + cells * 2;
    // Bit 30 starts at 0, so mpBuffers[0] is the finished pass and mpBuffers[1] is written first.
    // A 4 x 3 grid packs to 4 + 3 * 32768 = 98308.
    mPacked = width | (height << 15);
    mBlend = blend;
    mDecayRate = decayRate;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    mCellsPerStep = cellsPerStep;
    mCursor = 0;
    return true;
}

void DecayGrid::processCell(int32_t cell, float straightFactor, float diagonalFactor)
{
    const int32_t w = static_cast<int32_t>(width());
    const int32_t h = static_cast<int32_t>(height());
    const int32_t x = cell % w;
    const int32_t y = cell / w;
    const uint8_t* previousPass = previous();
    uint8_t* currentPass = mpBuffers[1 - previousIndex()];

    int32_t level = mpSources[cell];
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            // The column test matters as much as the buffer bounds: without it, the left neighbour
            // of a row's first cell would be the last cell of the row above.
            if ((dx == 0 && dy == 0) || nx < 0 || nx >= w || ny < 0 || ny >= h)
                continue;
            const int32_t n = ny * w + nx;
            // Taking the larger of the two layers lets a fresh source reach its neighbours in the
            // same pass.
            const float value = static_cast<float>(std::max(previousPass[n], mpSources[n]));
            const float factor = (dx != 0 && dy != 0) ? diagonalFactor : straightFactor;
            level = std::max(level, static_cast<int32_t>(factor * value));
        }
    }

    // The cell's old value enters only here, not in the level, so a cell with nothing around it
    // fades. With a neighbour of 200, factor 0.5, old value 40 and blend 0.25, the level is 100
    // and the result 40 + 60 * 0.25 = 55. Fractions are cut off.
    const float old = static_cast<float>(previousPass[cell]);
    const float blended = old + (static_cast<float>(level) - old) * mBlend;
    // A blend outside 0..1 could leave the byte range; keep the cell a byte.
    const float clamped = std::clamp(blended, 0.0f, 255.0f);
    currentPass[cell] = static_cast<uint8_t>(static_cast<int32_t>(clamped));
}

void DecayGrid::step()
{
    if (!mpSources)
        return;
    const int32_t cells = cellCount();
    // Straight neighbours are taken one cell width away, diagonal ones one
    // cell diagonal away.
    const float straight = std::exp(-mDecayRate * mCellWidth);
    // With decay rate 0.5 and cells of 2 x 2, straight neighbours count exp(-1), about 0.37, and
    // diagonal ones exp(-1.41), about 0.24.
    const float diagonal =
        std::exp(-mDecayRate * std::sqrt(mCellWidth * mCellWidth + mCellHeight * mCellHeight));

    // The last slice is cut to what is left: 10 cells at 4 per step end at 4, 8 and 10. Comparing
    // with the remainder also keeps a huge step count from overflowing the sum.
    const int32_t end = mCursor + std::min(mCellsPerStep, cells - mCursor);
    for (int32_t cell = mCursor; cell < end; ++cell)
        processCell(cell, straight, diagonal);
    mCursor = end;

    if (mCursor >= cells) {
        // Flipping the bit swaps the roles without copying. The old finished buffer needs no
        // clearing, as the next pass overwrites each of its cells.
        mPacked ^= 1u << 30;
        std::memset(mpSources, 0, static_cast<size_t>(cells));
        mCursor = 0;
    }
}

} // namespace Kiv::Base
