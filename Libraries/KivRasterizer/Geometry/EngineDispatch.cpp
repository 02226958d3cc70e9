/*
 * Turns the draws an engine has recorded into jobs that call its buildDraw. Jobs either own a
 * fixed range each or claim draws one at a time from the engine's shared cursor. They read the
 * pending list, the cursor and the range array in place, so none of these may be changed or
 * dispatched again until the jobs have finished; nothing here waits for them.
 */
#include "KivRasterizer/Geometry/EngineDispatch.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"

namespace Kiv::Rasterizer {

const char kTerrainBasicEngineName[] = "TerrainBasicGeometryEngine";
const char kTerrainClipmapsEngineName[] = "TerrainClipmapsGeometryEngine";
const char kStaticMeshEngineName[] = "StaticMeshGeometryEngine";
const char kSkinnedMeshEngineName[] = "SkinnedMeshGeometryEngine";

namespace {

void buildRange(GeometryEngine& engine, uint32_t first, uint32_t end)
{
    const std::vector<GeometryEngine::PendingDraw>& pending = engine.pending();
    for (uint32_t index = first; index < end; ++index) {
        const GeometryEngine::PendingDraw& draw = pending[index];
        if (draw.mOriginItem == DrawOriginScope::kNoItem) {
            engine.buildDraw(draw.mpFrame, draw.mpPass, draw.mpTask, draw.mpItem, draw.mpDrawList);
            continue;
        }
        // The scope lasts to the end of this iteration, so it covers the buildDraw call and is
        // closed before the next draw.
        DrawOriginScope origin(draw.mOriginItem);
        engine.buildDraw(draw.mpFrame, draw.mpPass, draw.mpTask, draw.mpItem, draw.mpDrawList);
    }
}

void runRangeJob(void* argument)
{
    const auto& range = *static_cast<GeometryEngine::JobRange*>(argument);
    buildRange(*range.mpEngine, range.mFirst, range.mEnd);
}

void runCursorJob(void* argument)
{
    auto& engine = *static_cast<GeometryEngine*>(argument);
    const uint32_t count = static_cast<uint32_t>(engine.pending().size());
    // fetch_add hands out each index once, so jobs with cheap draws take more of them. The cursor
    // ends past the count: 3 draws and 2 jobs leave it at 5.
    for (uint32_t index = engine.jobCursor().fetch_add(1); index < count; index = engine.jobCursor().fetch_add(1))
        buildRange(engine, index, index + 1);
}

} // namespace

std::vector<IndexRange> partitionPending(uint32_t count, uint32_t workers)
{
    std::vector<IndexRange> ranges;
    if (count == 0)
        return ranges;
    if (workers == 0 || count < workers) {
        ranges.push_back(IndexRange{0, count});
        return ranges;
    }
    // 10 draws over 4 workers give a share of 2: 0-2, 2-4, 4-6 and 6-10.
    const uint32_t share = count / workers;
    for (uint32_t job = 0; job < workers; ++job)
        ranges.push_back(IndexRange{job * share, job + 1 == workers ? count : (job + 1) * share});
    return ranges;
}

uint32_t dispatchWorkerCount() { return Kiv::Base::getDispatchThreadCount() + 1; }

uint32_t dispatchRecorded(GeometryEngine& engine, uint32_t workers)
{
    const uint32_t count = static_cast<uint32_t>(engine.pending().size());
    if (count == 0)
        return 0;
    Kiv::Base::DispatchQueue* queue = engine.jobQueue();
    if (!engine.partitioned()) {
        // Reset before the first post, since a job may start at once.
        engine.jobCursor().store(0);
        const uint32_t jobs = workers == 0 ? 1 : workers;
        for (uint32_t job = 0; job < jobs; ++job) {
            // A refused post runs the job here. It drains what is left of the cursor, and later
            // jobs then find nothing to do.
            if (!queue || !queue->async(&runCursorJob, &engine))
                runCursorJob(&engine);
        }
        return jobs;
    }
    const std::vector<IndexRange> ranges = partitionPending(count, workers);
    // Every range exists before the first job runs: the jobs point into
    // the array.
    std::vector<GeometryEngine::JobRange>& jobs = engine.jobRanges();
    jobs.assign(ranges.size(), GeometryEngine::JobRange{});
    for (size_t job = 0; job < ranges.size(); ++job)
        jobs[job] = GeometryEngine::JobRange{&engine, ranges[job].mFirst, ranges[job].mEnd};
    // Iterates by reference because each job receives the address of its array element, which must
    // outlive this call.
    for (GeometryEngine::JobRange& job : jobs) {
        if (!queue || !queue->async(&runRangeJob, &job))
            runRangeJob(&job);
    }
    return static_cast<uint32_t>(jobs.size());
}

} // namespace Kiv::Rasterizer
