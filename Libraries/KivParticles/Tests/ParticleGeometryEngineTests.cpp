/*
 * Drives the particle geometry engine over a recording back end: reserving vertices, filling a
 * frame's stream, building draw records and sort keys, and executing a record. The fixture puts
 * particles straight into the store and attaches them to hand-made emitters, so no effect source
 * or simulation step is involved. A frame runs from beginFrame(), which opens the vertex range,
 * through draws that claim parts of it in call order, to endFrame(), which closes it. A record can
 * still be executed after that, and the calls it makes are then read back from the back end.
 */
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Particles;

namespace {

// The particle system over a recording back end, its engine, and
// instances built by hand with particles straight in the store.
class EngineTest : public ::testing::Test {
protected:
    // The back end and arenas are made before init() and outlive shutdown(), as the system works
    // on top of them. Threading is off because tests read vertices right after a draw, with no
    // wait between.
    void SetUp() override
    {
        mpBackend = std::make_unique<Kiv::Testing::RecordingBackend>();
        mpArenas = std::make_unique<Kiv::Rasterizer::FrameArenas>();
        ParticleSystem::init(mpArenas.get(), nullptr, true);
        ParticleSystem::getInstance()->setThreaded(false);
        mpEngine = ParticleSystem::getInstance()->getGeometryEngine();
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test in the middle of a frame; a non-null vertex pointer
        // shows that, and the frame is closed before anything it uses goes away.
        if (mpEngine->vertexPointer())
            mpEngine->endFrame();
        // Instances were given plain pointers to the emitters, so they go first.
        mInstances.clear();
        mEmitters.clear();
        ParticleSystem::shutdown();
        mpArenas.reset();
        mpBackend.reset();
    }
    ParticleStore& store() { return ParticleSystem::getInstance()->store(); }
    EffectInstance* instance() { return mInstances.emplace_back(std::make_unique<EffectInstance>()).get(); }
    // An emitter of the kind with n particles at 1 unit spacing on x.
    Emitter* emitter(EffectInstance* owner, uint32_t kind, uint32_t n, uint32_t flags = 0)
    {
        Emitter* made = mEmitters.emplace_back(std::make_unique<Emitter>()).get();
        made->reset();
        // Keeps the segment bits that reset() left and replaces the others with the kind and
        // flags; a segment count passed in flags is ORed onto those bits.
        made->mRenderFlags = (made->mRenderFlags & Emitter::kSegmentMask) | kind | flags;
        for (uint32_t i = 0; i < n; ++i) {
            uint16_t index;
            EXPECT_EQ(store().take(&index, 1), 1u);
            const float p[3] = {float(i), 0, 0};
            std::memcpy(store().mRenderPosition[index], p, sizeof p);
            store().mRenderSize[index][0] = store().mRenderSize[index][1] = 0.5f;
            store().mRotation[index] = 0.0f;
            for (float& c : store().mColour[index])
                c = 1.0f;
            made->mParticles[made->mParticleCount++] = index;
        }
        owner->addEmitter(made);
        return made;
    }
    ParticleDrawRecord* draw(EffectInstance* owner, const float* camera = nullptr, uint32_t layer = 0)
    {
        return mpEngine->drawInstance(owner, owner->mTransform, camera, layer, mList);
    }

    std::unique_ptr<Kiv::Testing::RecordingBackend> mpBackend;
    std::unique_ptr<Kiv::Rasterizer::FrameArenas> mpArenas;
    ParticleGeometryEngine* mpEngine = nullptr;
    std::vector<std::unique_ptr<EffectInstance>> mInstances;
    std::vector<std::unique_ptr<Emitter>> mEmitters;
    Kiv::Rasterizer::DrawList mList;
};

uint32_t segments(uint32_t s) { return s << Emitter::kSegmentShift; }

} // namespace

TEST_F(EngineTest, EachEmitterReservesByItsKind)
{
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t particles;
        uint32_t flags;
        uint32_t vertices;
    };
    // Quads take 6 vertices a particle, octagons 18 and rings 48. A ribbon takes 2 a particle plus
    // 2 for the origin, and a lone particle gives none. The beam rows fit 2 x (segments + 1) a
    // particle plus 2 more: 2 x 8 + 2 = 18 and 2 x 4 + 2 = 10.
    const Case cases[] = {
        {"quads", 1, 3, 0, 18},
        {"points", 2, 3, 0, 3},
        {"reserved, never drawn", 3, 3, 0, 3},
        {"a ribbon of one", 4, 1, Emitter::kRibbonToOrigin, 0},
        {"a ribbon of two to the origin", 4, 2, Emitter::kRibbonToOrigin, 6},
        {"a ribbon of two", 4, 2, 0, 4},
        {"a beam of 3 segments and two particles", 5, 2, segments(3), 18},
        {"a curved beam of 0 segments counts 1", 6, 2, segments(0), 10},
        {"octagons", 7, 2, 0, 36},
        {"rings", 8, 2, 0, 96},
        {"lights", 9, 2, 0, 0},
        {"an empty beam", 5, 0, segments(3), 0},
    };
    for (const Case& c : cases) {
        store().resetFreeList();
        EffectInstance* owner = instance();
        const Emitter* made = emitter(owner, c.kind, c.particles, c.flags);
        EXPECT_EQ(vertexReservation(*made), c.vertices) << c.what;
    }
}

TEST_F(EngineTest, TheBudgetDrawsAnExactFitAndSkipsEverythingAfterAnOverrun)
{
    mpEngine->beginFrame();
    ASSERT_NE(mpEngine->vertexPointer(), nullptr);
    EffectInstance* full = instance();
    emitter(full, 8, 256);
    emitter(full, 8, 256); // 2 x 48 x 256 = 24,576
    ParticleDrawRecord* record = draw(full);
    ASSERT_NE(record, nullptr) << "old + sum = 24,576 is drawn";
    EXPECT_EQ(record->mEntryCount, 2u);
    EXPECT_EQ(record->mpEntries[1].mFirstVertex, 12288u);
    EffectInstance* late = instance();
    emitter(late, 2, 1);
    EXPECT_EQ(draw(late), nullptr) << "nothing left";
    mpEngine->endFrame();

    store().resetFreeList();
    mpEngine->beginFrame();
    EffectInstance* over = instance();
    emitter(over, 8, 256);
    emitter(over, 8, 256);
    emitter(over, 2, 1);
    EXPECT_EQ(draw(over), nullptr) << "one vertex over";
    EffectInstance* small = instance();
    emitter(small, 2, 1);
    EXPECT_EQ(draw(small), nullptr) << "the reservation is kept: later instances of the frame are skipped";
    // A refused request still counts: 24,576 + 1 = 24,577 for the first instance, then one more
    // for the small one.
    EXPECT_EQ(mpEngine->verticesUsed(), 24578u);
    mpEngine->endFrame();

    mpEngine->beginFrame();
    EXPECT_NE(draw(small), nullptr) << "a new frame, a new budget";
    mpEngine->endFrame();
}

TEST_F(EngineTest, TheRingComesBackToItsStreamAfterFourFrames)
{
    EffectInstance* owner = instance();
    emitter(owner, 1, 1);
    std::vector<const Kiv::Rasterizer::VertexLayout*> used;
    // Six frames go once round the four streams and two further, so frames 4 and 5 must meet the
    // streams of 0 and 1 while the first four all differ.
    for (int frame = 0; frame < 6; ++frame) {
        mpEngine->beginFrame();
        ParticleDrawRecord* record = draw(owner);
        ASSERT_NE(record, nullptr);
        used.push_back(record->mpStream);
        EXPECT_EQ(record->mpEntries[0].mFirstVertex, 0u);
        mpEngine->endFrame();
    }
    EXPECT_EQ(used[4], used[0]);
    EXPECT_EQ(used[5], used[1]);
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(used[a], used[b]);
    EXPECT_EQ(mpBackend->callsNamed("layoutLock").size(), 6u);
    EXPECT_EQ(mpBackend->callsNamed("layoutUnlock").size(), 6u) << "each frame's stream is committed";
}

TEST_F(EngineTest, InstancesWithoutEmittersGiveNoRecordAndEmptyEmittersAreSkippedWhenDrawn)
{
    mpEngine->beginFrame();
    EXPECT_EQ(draw(instance()), nullptr) << "no emitters";
    // Two empty emitters reserve 0 vertices in total, which gives no record and no list entry, as
    // the list's count of 1 below confirms.
    EffectInstance* idle = instance();
    emitter(idle, 1, 0);
    emitter(idle, 5, 0, segments(3));
    EXPECT_EQ(draw(idle), nullptr) << "only empty emitters";
    EffectInstance* owner = instance();
    emitter(owner, 1, 0);
    emitter(owner, 1, 2);
    Emitter* ribbon = emitter(owner, 4, 3, Emitter::kRibbonToOrigin);
    emitter(owner, 2, 0);
    ParticleDrawRecord* record = draw(owner);
    ASSERT_NE(record, nullptr);
    // Empty emitters keep their place in the record, so entry i belongs to emitter i. The ranges
    // follow on: 0 vertices, then 2 x 6 = 12 from 0, then 2 x (3 + 1) = 8 from 12.
    ASSERT_EQ(record->mEntryCount, 4u);
    EXPECT_EQ(record->mpEntries[0].mVertexCount, 0u);
    EXPECT_EQ(record->mpEntries[1].mFirstVertex, 0u);
    EXPECT_EQ(record->mpEntries[1].mVertexCount, 12u);
    EXPECT_EQ(record->mpEntries[2].mFirstVertex, 12u);
    EXPECT_EQ(record->mpEntries[2].mVertexCount, 8u);
    EXPECT_EQ(mList.count(), 1u);
    mpEngine->endFrame();

    mpBackend->clear();
    // Set after the record was built and the frame closed: the number is taken off only when the
    // record executes, so 8 - 2 = 6 vertices are drawn.
    ribbon->mUnwrittenVertices = 2;
    record->execute();
    const std::vector<Kiv::Testing::BackendCall> draws = mpBackend->callsNamed("draw");
    ASSERT_EQ(draws.size(), 2u) << "zero-count entries draw nothing";
    EXPECT_EQ(draws[0].mSlot, Kiv::Rasterizer::kPrimitiveTriangles);
    EXPECT_EQ(draws[0].mValues, (std::vector<float>{0, 12, float(kVertexAttributes), 0}));
    EXPECT_EQ(draws[1].mSlot, Kiv::Rasterizer::kPrimitiveTriangleStrip);
    EXPECT_EQ(draws[1].mValues, (std::vector<float>{12, 6, float(kVertexAttributes), 0}))
        << "the strip without its unwritten vertices";
    EXPECT_EQ(draws[0].mpObject, record->mpStream);
    const std::vector<Kiv::Testing::BackendCall> programs = mpBackend->callsNamed("useBuiltinProgram");
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].mSlot, kDefaultParticleProgram) << "no material: the default particle program";
}

TEST_F(EngineTest, TheSortKeyHoldsTheDistanceTheLayerAndBit38)
{
    mpEngine->beginFrame();
    EffectInstance* owner = instance();
    emitter(owner, 1, 1);
    owner->mTransform[12] = 12.345f;
    const float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ParticleDrawRecord* record = draw(owner, camera, 5);
    ASSERT_NE(record, nullptr);
    // The distance 12.345 counts in hundredths, cut to 1234, and is taken from 100,000, so a
    // farther instance has a smaller key: 98,766 here. The layer starts at bit 32, and 5 reaches
    // up to bit 34, clear of bit 38.
    EXPECT_EQ(uint64_t(record->mSortKey), (100000u - 1234u) | (5ull << 32) | (1ull << 38));
    EXPECT_EQ(uint64_t(draw(owner, nullptr, 0)->mSortKey), 1ull << 38) << "without a view: distance part 0";
    // 5000 units are 500,000 hundredths, more than the 100,000 they are taken from; without the
    // hold a negative difference would spill into the layer bits.
    EXPECT_EQ(ParticleGeometryEngine::sortKey(5000.0f, 0), 1ull << 38) << "held at 0 far away";
    mpEngine->endFrame();
}

TEST_F(EngineTest, VerticesAreWrittenIntoTheInstancesRange)
{
    mpEngine->beginFrame();
    EffectInstance* first = instance();
    emitter(first, 2, 2);
    EffectInstance* second = instance();
    emitter(second, 2, 3);
    ASSERT_NE(draw(first), nullptr);
    ParticleDrawRecord* record = draw(second);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpEntries[0].mFirstVertex, 2u);
    const ParticleVertex* vertices = mpEngine->vertexPointer();
    // Read before endFrame(), after which the pointer is null. The x of each point is its index,
    // as the helper placed it.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(vertices[2 + i].mPosition[0], float(i)) << "point " << i << " of the second instance";
    mpEngine->endFrame();
    EXPECT_EQ(mpEngine->vertexPointer(), nullptr);
}

TEST(ParticleEngineDispatch, TenRequestsOverFourJobs)
{
    const std::vector<Kiv::Rasterizer::IndexRange> ranges = Kiv::Rasterizer::partitionPending(10, 4);
    std::vector<uint32_t> sizes;
    for (const Kiv::Rasterizer::IndexRange& range : ranges)
        sizes.push_back(range.mEnd - range.mFirst);
    // 10 / 4 gives 2 for each job, and the last one also takes the remainder of 2: 2 + 2 = 4.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{2, 2, 2, 4}));
}
