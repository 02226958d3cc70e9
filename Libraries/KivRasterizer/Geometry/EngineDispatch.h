#pragma once
// What every scene geometry engine shares: the names the engines answer,
// the split of an engine's pending draws over the worker pool, and draw
// records taken from the frame arenas.
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace Kiv::Rasterizer {

extern const char kTerrainBasicEngineName[];    // "TerrainBasicGeometryEngine"
extern const char kTerrainClipmapsEngineName[]; // "TerrainClipmapsGeometryEngine"
extern const char kStaticMeshEngineName[];      // "StaticMeshGeometryEngine"
extern const char kSkinnedMeshEngineName[];     // "SkinnedMeshGeometryEngine"

struct IndexRange {
    uint32_t mFirst;
    uint32_t mEnd;
};

// The fixed split of n pending draws over w workers: nothing for 0; one
// range when n < w; else w ranges of n / w, the last taking the rest.
std::vector<IndexRange> partitionPending(uint32_t count, uint32_t workers);

// Workers an engine splits its draws over: the "Dispatch" pool's threads
// plus one.
uint32_t dispatchWorkerCount();

// Posts the engine's pending draws to its queue and answers the number of
// jobs: fixed ranges when the engine is partitioned, else workers jobs
// sharing the engine's cursor. Each job calls buildDraw for its draws in
// ascending order, each inside the origin scope its addDraw was made under. Without the engine's queue the jobs run here.
uint32_t dispatchRecorded(GeometryEngine& engine, uint32_t workers);
inline uint32_t dispatchRecorded(GeometryEngine& engine) { return dispatchRecorded(engine, dispatchWorkerCount()); }

// A draw record of type Record in the recording half, made with args, its
// pass state and key set from passState (key 0 without one), appended to
// the list.
template <typename Record, typename... Args>
Record* allocateDrawRecord(FrameArenas& arenas, DrawItem* passState, DrawList& drawList, Args&&... args)
{
    Record* record = arenas.make<Record>(std::forward<Args>(args)...);
    record->mpPassState = passState;
    record->mpNext = nullptr;
    record->mSortKey = passState ? int64_t(passState->sortKey()) : 0;
    drawList.append(record);
    return record;
}

} // namespace Kiv::Rasterizer
