/*
 * Builds draw records for static and skinned meshes on several threads at once and checks the
 * shared results after the joins. The two engines, the arenas, the result cache and the draw list
 * are shared by all jobs, while each mesh belongs to one job's index range. No record may be lost
 * from the list, and the cache has to end with one entry for each pose.
 */
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"
#include "Testing/MeshEngineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::MeshFixture;
using Kiv::Testing::PoseFixture;
using Kiv::Testing::SelectingPass;

namespace {

// Eight jobs build the records of static and skinned sources into one list,
// the skinned ones over four poses they share, as the engines' worker jobs
// do during a frame's evaluation.
TEST(MeshEngineConcurrency, JobsBuildRecordsOverSharedPoses)
{
    constexpr uint32_t kJobs = 8;
    constexpr uint32_t kSourcesPerJob = 24;
    constexpr uint32_t kPoses = 4;
    FrameArenas arenas;
    FrameResultCache cache;
    RenderFrame frame(&arenas, &cache, nullptr);
    StaticMeshGeometryEngine staticEngine(&arenas, nullptr);
    SkinnedMeshGeometryEngine skinnedEngine(&arenas, nullptr, false);
    SelectingPass pass;
    DrawList list;
    PoseFixture bones(12);
    std::vector<AnimClipList> poses;
    for (uint32_t i = 0; i < kPoses; ++i)
        poses.push_back(bones.makePose());
    std::vector<std::unique_ptr<MeshFixture>> meshes;
    for (uint32_t i = 0; i < kJobs * kSourcesPerJob; ++i) {
        meshes.push_back(std::make_unique<MeshFixture>(2));
        if (i % 2) {
            // Only odd indices get here, so halving first is what spreads them: 1, 3, 5 and 7 take
            // poses 0, 1, 2 and 3. Using i % kPoses would reach poses 1 and 3 alone.
            meshes.back()->mSource.mBinding.mpPose = &poses[(i / 2) % kPoses];
            meshes.back()->mData.mSkinning = 2;
        }
    }

    std::vector<std::thread> jobs;
    for (uint32_t job = 0; job < kJobs; ++job) {
        jobs.emplace_back([&, job] {
            for (uint32_t i = job * kSourcesPerJob; i < (job + 1) * kSourcesPerJob; ++i) {
                GeometryEngine& engine = i % 2 ? static_cast<GeometryEngine&>(skinnedEngine) : staticEngine;
                engine.buildDraw(&frame, &pass, nullptr, static_cast<GeometryItem*>(&meshes[i]->mSource), &list);
            }
        });
    }
    for (std::thread& job : jobs)
        job.join();

    // Two sub-meshes for each of the 192 sources give 384 records.
    ASSERT_EQ(list.count(), kJobs * kSourcesPerJob * 2);
    EXPECT_EQ(cache.count(), kPoses);
    std::map<const SubMesh*, uint32_t> seen;
    for (DrawRecord* record = list.head(); record; record = record->mpNext) {
        auto* skinned = dynamic_cast<SkinnedMeshDrawRecord*>(record);
        if (!skinned)
            continue;
        ++seen[skinned->mpSubMesh];
        // Whichever job evaluated it, every palette holds the pose.
        ASSERT_NE(skinned->mpPalette, nullptr);
        for (uint32_t b = 0; b < 12; ++b)
            EXPECT_EQ(skinned->mpPalette[b * 16 + 12], float(b));
    }
    // Half of the 192 sources are skinned, with two sub-meshes each, which makes 192 distinct ones
    // again.
    EXPECT_EQ(seen.size(), kJobs * kSourcesPerJob);
}

} // namespace
