/*
 * Checks the two terrain geometry engines and the clipmap draw record by running them against a
 * back end that logs calls. The clipmap tests adjust a fixture, execute one record over it and
 * fold the log into a list of draws, whose layout, texture and 32 floats are compared with values
 * worked out by hand. The engine tests call addDraw directly and walk the list it fills, while the
 * frame tests submit whole command lists with and without worker threads. The error text lives
 * outside the fixtures, so the clipmap tests reset it before relying on it.
 */
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Geometry/ClipmapDraw.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/ClipmapFixture.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::BackendCall;
using Kiv::Testing::ClipmapFixture;
using Kiv::Testing::kNotDrawnHash;
using Kiv::Testing::RecordingBackend;
using Kiv::Testing::SelectingPass;
using Kiv::Testing::TestTerrainSource;

namespace {

// One clipmap draw as the back end saw it.
struct ClipmapDraw {
    // The address drawIndexed was given, which is the mVertexBuffer of the piece's geometry. It
    // tells blocks, fixups and trims apart.
    const void* mpLayout;
    std::vector<float> mData; // the 32 floats handed over before it
    const void* mpTexture;    // bound to slot 0 at the time
};

// Attaches the latest palette and texture to each drawIndexed. The texture carries over, as a
// binding does, so a draw that binds nothing new reports the earlier one. The floats do not carry
// over: a draw without a palette of its own ends up with an empty mData, which the size check in
// PerDrawEntries would catch.
std::vector<ClipmapDraw> clipmapDraws(const std::vector<BackendCall>& calls)
{
    std::vector<ClipmapDraw> draws;
    std::vector<float> data;
    const void* texture = nullptr;
    for (const BackendCall& call : calls) {
        if (call.mName == "setMatrixPalette") {
            EXPECT_EQ(call.mSlot, kClipmapDrawBlocks);
            data = call.mValues;
        } else if (call.mName == "bindTexture" && call.mSlot == 0) {
            texture = call.mpObject;
        } else if (call.mName == "drawIndexed") {
            draws.push_back({call.mpObject, data, texture});
            // Each draw consumes what it was handed.
            data.clear();
        }
    }
    return draws;
}

std::string errorText() { return Kiv::Base::getErrorText(); }

class ClipmapDrawTest : public testing::Test {
protected:
    // Several tests expect an empty text at their end, so one left by an earlier test must not
    // leak in.
    void SetUp() override { Kiv::Base::setErrorText(""); }
    std::vector<ClipmapDraw> run(ClipmapFixture& fixture)
    {
        // Without this a second run in the same test would return the draws of both fixtures, and
        // mBackend.calls() would not start with this record's states.
        mBackend.clear();
        ClipmapDrawRecord record(&fixture.mInstance);
        record.execute();
        return clipmapDraws(mBackend.calls());
    }
    // Which trims (by placement) a level's draws used, in order.
    static std::vector<int> trimsOf(const ClipmapFixture& fixture, const std::vector<ClipmapDraw>& draws,
                                    size_t first, size_t count)
    {
        std::vector<int> trims;
        for (size_t i = first; i < first + count; ++i) {
            // mData[4] is the grid spacing times 2^level. With a spacing of 1, a scale of 4 means
            // level 2, and log2 below turns it into the index into mOrigins. This works for a
            // spacing of 1 only, as the origin is not multiplied by the spacing here either.
            const float scale = draws[i].mData[4];
            for (int t = 0; t < 6; ++t) {
                const ClipmapPlacement& p = fixture.mGeometry.mTrimPlacements[t];
                const ClipmapOrigin& o = fixture.mOrigins[size_t(std::log2(scale))];
                // Each placement that matches is added and a draw that matches none adds nothing.
                // Two trims with equal placements would therefore lengthen the result, and a
                // misplaced trim would shorten it.
                if (draws[i].mData[6] == float(o.mX) + p.mX * scale && draws[i].mData[7] == float(o.mY) + p.mY * scale)
                    trims.push_back(t);
            }
        }
        return trims;
    }

    RecordingBackend mBackend;
};

TEST_F(ClipmapDrawTest, ThreeLevelsMakeSixtyDrawsOfBlocksFixupsAndTrims)
{
    ClipmapFixture fixture(64, 3);
    // Distinct trim placements, so each trim can be told by its offset.
    for (int t = 0; t < 6; ++t)
        fixture.mGeometry.mTrimPlacements[t] = ClipmapPlacement{float(10 * t), float(100 + t), t % 2 == 1};
    const std::vector<ClipmapDraw> draws = run(fixture);
    // The finest level takes 16 blocks, 4 fixups and 4 trims, 24 in all. Each coarser level takes
    // 12 + 4 + 2 = 18, so three levels make 24 + 18 + 18 = 60.
    ASSERT_EQ(draws.size(), 60u);

    const void* block = &fixture.mGeometry.mBlock.mVertexBuffer;
    const void* fixup = &fixture.mGeometry.mFixup.mVertexBuffer;
    const void* trim = &fixture.mGeometry.mTrim.mVertexBuffer;
    struct LevelShape {
        size_t first;
        size_t blocks;
    };
    // Each first is the number of draws before that level: 24 after level 0, then 24 + 18 = 42
    // after level 1.
    const LevelShape shapes[3] = {{0, 16}, {24, 12}, {42, 12}};
    for (uint32_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const LevelShape& shape = shapes[level];
        for (size_t i = 0; i < shape.blocks; ++i)
            EXPECT_EQ(draws[shape.first + i].mpLayout, block);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(draws[shape.first + shape.blocks + i].mpLayout, fixup);
        const size_t trims = level == 0 ? 4 : 2;
        for (size_t i = 0; i < trims; ++i)
            EXPECT_EQ(draws[shape.first + shape.blocks + 4 + i].mpLayout, trim);
        // The texture is entry L of set 0.
        EXPECT_EQ(draws[shape.first].mpTexture, &fixture.mTextures[0][level]);
    }
    // Level 0's trims start after its 16 blocks and 4 fixups, at index 20. All but placements 0
    // and 2 are used.
    EXPECT_EQ(trimsOf(fixture, draws, 20, 4), (std::vector<int>{1, 3, 4, 5}));

    // The states come first, then the world matrix.
    const std::vector<BackendCall>& calls = mBackend.calls();
    // The five entries below are read by index, so a shorter log has to end the test here.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].mName, "useBuiltinProgram");
    EXPECT_EQ(calls[0].mSlot, 22u);
    EXPECT_EQ(calls[1].mName, "setRenderState");
    EXPECT_EQ(calls[1].mWords, (std::vector<uint64_t>{0x80800001CFFull, 0}));
    EXPECT_EQ(calls[2].mName, "setDepthCompare");
    EXPECT_EQ(calls[2].mSlot, kCompareLessEqual);
    EXPECT_EQ(calls[3].mName, "setDepthWrite");
    EXPECT_EQ(calls[3].mSlot, 1u);
    EXPECT_EQ(calls[4].mName, "setMatrix");
    EXPECT_EQ(calls[4].mSlot, 0u);
    EXPECT_EQ(errorText(), "");
}

TEST_F(ClipmapDrawTest, CoarserTrimsFollowTheFinerOrigin)
{
    struct Case {
        int32_t x, y;
        std::vector<int> trims;
    };
    // The finer origin's x picks the first trim, 2 or 3, and its y the second, 0 or 1. In these
    // cases a multiple of 8 gives the even one. The 4 matters: it is a multiple of 4 but not of 8
    // and still expects trim 3, so the test for level 1 differs from the & 3 used for level 0.
    const Case cases[] = {
        {4, 3, {3, 1}},
        {8, 16, {2, 0}},
        {-1, 0, {3, 0}},
        {0, 7, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ClipmapFixture fixture(64, 3);
        fixture.mInstance.mFinestLevel = 1;
        fixture.mOrigins[1] = ClipmapOrigin{c.x, c.y};
        const std::vector<ClipmapDraw> draws = run(fixture);
        // Level 0 is skipped. Level 1 is now the finest and gets the full set of 24 although its
        // index is not 0, and level 2 gets 18.
        ASSERT_EQ(draws.size(), 24u + 18u);
        // Level 2's two trims close its draws.
        EXPECT_EQ(trimsOf(fixture, draws, 40, 2), c.trims);
    }
}

TEST_F(ClipmapDrawTest, PerDrawEntries)
{
    ClipmapFixture fixture(64, 2);
    // A spacing other than 1 separates the factors: level 0 scales by 0.5 and level 1 by 1.0,
    // while both origins are scaled by 0.5.
    fixture.mInstance.mGridSpacing = 0.5f;
    fixture.mOrigins[0] = ClipmapOrigin{-1, 130};
    fixture.mOrigins[1] = ClipmapOrigin{-6, 10};
    // Opposite flags on two fixups make sure that both the turned and the unturned matrix are
    // expected at least once.
    fixture.mGeometry.mFixupPlacements[1].mbRotated = true;
    fixture.mGeometry.mFixupPlacements[2].mbRotated = false;
    fixture.mInstance.mTextureSet = 1;
    const std::vector<ClipmapDraw> draws = run(fixture);
    ASSERT_EQ(draws.size(), 24u + 18u);

    const float kColors[3][4] = {{0.2f, 0.8f, 0.8f, 1.0f}, {0.6f, 0.8f, 1.0f, 1.0f}, {0.8f, 1.0f, 0.8f, 1.0f}};
    // Letter i names the kColors row of block i. A coarser level has 12 blocks and uses just the
    // first 12 letters and placements.
    const char kBlockColors[] = "ACBCCBBCCBCBBCCB";
    const float kFixup[4] = {0.2f, 0.5f, 1.0f, 1.0f};
    const float kTrim[4] = {0.1f, 0.8f, 0.5f, 1.0f};
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The cosine of a quarter turn in single precision is not quite zero. The matrices are
    // compared with exact equality, so a plain 0 here would fail for each turned piece.
    const float c = -4.371139e-8f;
    const float kTurn[16] = {c, 0, -1, 0, 0, 1, 0, 0, 1, 0, c, 0, 0, 0, 0, 1};
    // Level 0: x = -1 wraps to 63 with m = 64; y = 130 to 2. Level 1:
    // -6 >> 1 = -3 wraps to 61, 10 >> 1 = 5.
    const int32_t wrapped[2][2] = {{63, 2}, {61, 5}};
    const size_t firsts[2] = {0, 24};
    for (uint32_t level = 0; level < 2; ++level) {
        const size_t blocks = level == 0 ? 16 : 12;
        const size_t trims = level == 0 ? 4 : 2;
        const int trimOrder0[4] = {1, 3, 4, 5};
        // Level 0's origin x = -1: -1 & 3 non-zero, trim 3; y = 130 & 3 non-zero, trim 1.
        const int trimOrder1[2] = {3, 1};
        for (size_t i = 0; i < blocks + 4 + trims; ++i) {
            SCOPED_TRACE(testing::Message() << "level " << level << " draw " << i);
            const std::vector<float>& d = draws[firsts[level] + i].mData;
            // Guards the indexing below, and also shows that the draw had a palette of its own.
            ASSERT_EQ(d.size(), 32u);
            // The first three floats depend on the ring size alone and are the same for both
            // levels.
            EXPECT_EQ(d[0], 64.0f);
            EXPECT_EQ(d[1], 65.0f);
            EXPECT_EQ(d[2], 1.0f / 130.0f);
            // Gives 0.5 for level 0 and 1.0 for level 1, the same in both directions.
            const float s = 0.5f * float(1 << level);
            EXPECT_EQ(d[4], s);
            EXPECT_EQ(d[5], s);
            const ClipmapPlacement* p;
            const float* color;
            if (i < blocks) {
                p = &fixture.mGeometry.mBlockPlacements[i];
                color = kColors[kBlockColors[i] - 'A'];
            } else if (i < blocks + 4) {
                p = &fixture.mGeometry.mFixupPlacements[i - blocks];
                color = kFixup;
            } else {
                const int t = level == 0 ? trimOrder0[i - blocks - 4] : trimOrder1[i - blocks - 4];
                p = &fixture.mGeometry.mTrimPlacements[t];
                color = kTrim;
            }
            const ClipmapOrigin& o = fixture.mOrigins[level];
            // The origin is multiplied by the base spacing and only the placement by the level's
            // scale, so origins of all levels count in the finest grid's units. For level 1, x =
            // -6 gives -3.0 + p->mX * 1.0.
            EXPECT_EQ(d[6], float(o.mX) * 0.5f + p->mX * s);
            EXPECT_EQ(d[7], float(o.mY) * 0.5f + p->mY * s);
            // These two stay in grid units, with no scale: the placement plus the origin shifted
            // by the level and wrapped into 0 to 63. Level 0 expects p->mX + 63 and level 1 p->mX
            // + 61.
            EXPECT_EQ(d[8], p->mX + float(wrapped[level][0]));
            EXPECT_EQ(d[9], p->mY + float(wrapped[level][1]));
            EXPECT_EQ(std::vector<float>(d.begin() + 12, d.begin() + 16), std::vector<float>(color, color + 4));
            // Blocks are never turned, other pieces by their flag.
            const bool turned = i >= blocks && p->mbRotated;
            EXPECT_EQ(std::vector<float>(d.begin() + 16, d.end()),
                      std::vector<float>(turned ? kTurn : kIdentity, (turned ? kTurn : kIdentity) + 16));
        }
        EXPECT_EQ(draws[firsts[level]].mpTexture, &fixture.mTextures[1][level]);
    }
    EXPECT_EQ(errorText(), "");
    // The quarter turn's cosine and sine, exactly.
    EXPECT_EQ(clipmapRotation()[0], -4.371139e-8f);
    EXPECT_EQ(clipmapRotation()[8], 1.0f);
    EXPECT_EQ(clipmapRotation()[2], -1.0f);
}

TEST_F(ClipmapDrawTest, StatesAndFailures)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table capture nothing and can change a
        // case only through the fixture they are given.
        void (*change)(ClipmapFixture&);
        size_t draws;
        const char* error;
    };
    // Separates three outcomes. A finest level beyond the range or missing geometry is silent and
    // draws nothing, missing origins draw nothing but set the error text, and a bad ring size sets
    // the text yet still makes all 60 draws. Missing texture sets are accepted without an error.
    const Case cases[] = {
        {"finest level at the level count draws nothing", [](ClipmapFixture& f) { f.mInstance.mFinestLevel = 3; }, 0,
         ""},
        {"finest level past the level count draws nothing", [](ClipmapFixture& f) { f.mInstance.mFinestLevel = 9; },
         0, ""},
        {"m = 0 keeps the shifted origin and goes on", [](ClipmapFixture& f) { f.mGeometry.mRingSize = 0; }, 60,
         "Inconsistency"},
        {"negative m goes on", [](ClipmapFixture& f) { f.mGeometry.mRingSize = -5; }, 60, "Inconsistency"},
        {"m = -1 with the lowest origin", [](ClipmapFixture& f) {
             f.mGeometry.mRingSize = -1;
             f.mOrigins[0] = ClipmapOrigin{INT32_MIN, INT32_MIN};
         }, 60, "Inconsistency"},
        {"no origins draws nothing", [](ClipmapFixture& f) { f.mInstance.mpLevelOrigins = nullptr; }, 0,
         "Inconsistency"},
        {"no texture sets still draws", [](ClipmapFixture& f) {
             f.mInstance.mpLevelTextures[0] = nullptr;
             f.mInstance.mpLevelTextures[1] = nullptr;
         }, 60, ""},
        {"no geometry does nothing", [](ClipmapFixture& f) { f.mInstance.mpClipmap = nullptr; }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case has to clear the text the previous one
        // may have set.
        Kiv::Base::setErrorText("");
        ClipmapFixture fixture(64, 3);
        c.change(fixture);
        const std::vector<ClipmapDraw> draws = run(fixture);
        EXPECT_EQ(draws.size(), c.draws);
        EXPECT_EQ(errorText(), c.error);
        // INT32_MIN modulo -1 is 0 (a 32-bit remainder would trap).
        if (fixture.mGeometry.mRingSize == -1 && !draws.empty()) {
            // With a remainder of 0 the entry is the placement alone.
            EXPECT_EQ(draws[0].mData[8], fixture.mGeometry.mBlockPlacements[0].mX);
        }
        // Finest levels 3 and 9 still go through the state setup and merely find no level to draw.
        // Missing geometry differs: it stops before the first call, so the log stays empty.
        if (fixture.mInstance.mpClipmap && fixture.mInstance.mFinestLevel >= 3) {
            // The states are set all the same.
            ASSERT_GE(mBackend.calls().size(), 5u);
            EXPECT_EQ(mBackend.callsNamed("setMatrix").size(), 1u);
            EXPECT_EQ(mBackend.callsNamed("useBuiltinProgram").size(), 1u);
        }
        if (!fixture.mInstance.mpClipmap) {
            EXPECT_TRUE(mBackend.calls().empty());
        }
    }

    // m = 0 leaves the shifted origin as it is: level 1 of x = -6 gives -3.
    ClipmapFixture zero(0, 2);
    zero.mOrigins[1] = ClipmapOrigin{-6, 10};
    std::vector<ClipmapDraw> draws = run(zero);
    ASSERT_EQ(draws.size(), 42u);
    // Draw 24 is level 1's first block. With m = 64 the same origin would have given 61 instead of
    // -3.
    EXPECT_EQ(draws[24].mData[8], zero.mGeometry.mBlockPlacements[0].mX - 3.0f);
    EXPECT_EQ(draws[24].mData[9], zero.mGeometry.mBlockPlacements[0].mY + 5.0f);
}

TEST_F(ClipmapDrawTest, DepthOverlayAndDeepLevels)
{
    ClipmapFixture overlay(64, 1);
    overlay.mGeometry.mbDepthOverlay = true;
    run(overlay);
    ASSERT_EQ(mBackend.callsNamed("setDepthCompare").size(), 1u);
    // Without the overlay flag the first test sees kCompareLessEqual and depth writes on; the flag
    // changes both.
    EXPECT_EQ(mBackend.callsNamed("setDepthCompare")[0].mSlot, kCompareAlways);
    EXPECT_EQ(mBackend.callsNamed("setDepthWrite")[0].mSlot, 0u);

    // Levels from 31 on would shift by the word's width: not drawn.
    ClipmapFixture deep(64, 33);
    deep.mInstance.mFinestLevel = 30;
    const std::vector<ClipmapDraw> draws = run(deep);
    // Of levels 30, 31 and 32 only the first is drawn. As the finest level it gets the full 24
    // pieces, and the refused ones leave the error text.
    EXPECT_EQ(draws.size(), 24u);
    EXPECT_EQ(errorText(), "Inconsistency");
    // Cleared so that the text checked below must come from the second run.
    Kiv::Base::setErrorText("");
    deep.mInstance.mFinestLevel = 31;
    EXPECT_TRUE(run(deep).empty());
    EXPECT_EQ(errorText(), "Inconsistency");
}

class TerrainEngineTest : public testing::Test {
protected:
    // Runs one addDraw and returns the records it linked, in list order. The list is emptied
    // first, so the count belongs to this call alone. A test that does not want the pass consulted
    // may hand in null.
    std::vector<DrawRecord*> build(GeometryEngine& engine, TestTerrainSource& source, RenderPass* pass)
    {
        mList.clear();
        engine.addDraw(nullptr, pass, nullptr, static_cast<GeometryItem*>(&source), &mList);
        std::vector<DrawRecord*> out;
        for (DrawRecord* record = mList.head(); record; record = record->mpNext)
            out.push_back(record);
        return out;
    }

    FrameArenas mArenas;
    SelectingPass mPass;
    DrawList mList;
};

TEST_F(TerrainEngineTest, BasicTerrainAlwaysGetsItsRecord)
{
    TerrainBasicGeometryEngine engine(&mArenas);
    EXPECT_STREQ(engine.getName(), "TerrainBasicGeometryEngine");
    ShaderRecord record;
    ShaderHandle material;
    material.mpRecord = &record;
    TerrainMesh mesh;
    mesh.mPrimitive = kPrimitiveTriangleStrip;
    mesh.mFirstIndex = 6;
    mesh.mIndexCount = 30;
    mesh.mpMaterial = &material;
    TerrainInstance instance;
    instance.mpBasicMesh = &mesh;
    instance.mWorld[12] = 3.0f;
    TestTerrainSource source;
    source.mpInstance = &instance;
    // Sets bits in the upper part of the flags, so that the zeros expected for layer and group
    // cannot come from flags that were zero anyway.
    source.mFlags = (5u << 22) | (3u << 29);

    engine.beginFrame();
    std::vector<DrawRecord*> got = build(engine, source, &mPass);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0]->mpPassState, nullptr);
    EXPECT_EQ(got[0]->mpPassState->mpShader, &material);
    // Layer and group 0 whatever the flags say.
    EXPECT_EQ(mPass.mLayer.load(), 0u);
    EXPECT_EQ(mPass.mGroup.load(), 0u);
    EXPECT_TRUE(engine.pending().empty());

    // A material the pass does not draw: a record all the same.
    record.mNameHash = kNotDrawnHash;
    got = build(engine, source, &mPass);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->mpPassState, nullptr);
    EXPECT_EQ(got[0]->mSortKey, 0);

    RecordingBackend backend;
    // This record has no pass state, so the log holds just the matrix and the draw.
    got[0]->execute();
    const std::vector<BackendCall>& calls = backend.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mName, "setMatrix");
    EXPECT_EQ(calls[0].mValues[12], 3.0f);
    EXPECT_EQ(calls[1].mName, "drawIndexed");
    EXPECT_EQ(calls[1].mSlot, kPrimitiveTriangleStrip);
    // The first two values are the mesh's mFirstIndex and mIndexCount.
    EXPECT_EQ(calls[1].mValues, (std::vector<float>{6, 30, 0xffff, 0}));
    EXPECT_EQ(calls[1].mpObject, &mesh.mVertexBuffer);
    EXPECT_EQ(calls[1].mWords, (std::vector<uint64_t>{uint64_t(reinterpret_cast<uintptr_t>(&mesh.mIndexBuffer))}));

    // Nothing to draw: no record and no crash.
    instance.mpBasicMesh = nullptr;
    EXPECT_TRUE(build(engine, source, &mPass).empty());
    source.mpInstance = nullptr;
    EXPECT_TRUE(build(engine, source, &mPass).empty());
}

TEST_F(TerrainEngineTest, ClipmapRecordsHaveNoPassState)
{
    TerrainClipmapsGeometryEngine engine(&mArenas);
    EXPECT_STREQ(engine.getName(), "TerrainClipmapsGeometryEngine");
    ClipmapFixture fixture;
    engine.beginFrame();
    std::vector<DrawRecord*> got = build(engine, fixture.mSource, &mPass);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->mpPassState, nullptr);
    EXPECT_EQ(got[0]->mSortKey, 0);
    // The downcast relies on this engine linking ClipmapDrawRecord objects, which is why the list
    // is checked for exactly one record first.
    EXPECT_EQ(static_cast<ClipmapDrawRecord*>(got[0])->mpInstance, &fixture.mInstance);
    // The pass is not asked.
    EXPECT_EQ(mPass.mLayer.load(), 99u);
    fixture.mSource.mpInstance = nullptr;
    EXPECT_TRUE(build(engine, fixture.mSource, nullptr).empty());

    // Deferral stays off: nothing is kept, flushing and the frame's end do
    // nothing.
    EXPECT_FALSE(engine.deferThisFrame());
    engine.beginEvaluation();
    engine.endEvaluation();
    engine.endFrame();
    EXPECT_TRUE(engine.pending().empty());
}

// Frames with worker threads (the evaluation queue) and without.
class TerrainFrameTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        if (GetParam() != 0) {
            // A fatal failure in SetUp keeps the test body from running without its workers.
            ASSERT_TRUE(Kiv::Base::initDispatch(GetParam(), 1024, nullptr));
        }
        initRenderThread(&mArenas);
    }
    void TearDown() override
    {
        // The render thread goes down before the dispatcher, the reverse of SetUp.
        shutdownRenderThread();
        // A run with parameter 0 never started the dispatcher and skips its shutdown.
        if (Kiv::Base::isDispatchEnabled())
            Kiv::Base::shutdownDispatch();
    }

    // Handed out by address in SetUp. As a member it is destroyed only after TearDown has shut the
    // render thread down.
    FrameArenas mArenas;
};

TEST_P(TerrainFrameTest, EveryTaskGetsOneClipmapRecordPerSourceEachFrame)
{
    TerrainClipmapsGeometryEngine engine(&mArenas);
    ClipmapFixture first(4, 1);
    ClipmapFixture second(4, 1);
    // Routes both sources to the engine of this test, whose pending list is checked at the end.
    first.mSource.mpEngine = &engine;
    second.mSource.mpEngine = &engine;
    GeometryItem* items[2] = {&first.mSource, &second.mSource};
    RecordingBackend backend;
    RenderFrame* frame = getRenderFrame();
    for (int f = 0; f < 2; ++f) {
        // The log is cleared for each frame, whereas the sources' mAsked counters run on over
        // both.
        backend.clear();
        for (int t = 0; t < 3; ++t) {
            CommandList* list = frame->newCommandList(false);
            RenderFrame::addTask(*list, RenderTask("terrain", items, 2, nullptr, nullptr, nullptr, false), false);
        }
        frame->submit();
        // Three tasks of two sources: six records, each one clipmap draw
        // of 24 pieces.
        EXPECT_EQ(backend.callsNamed("useBuiltinProgram").size(), 6u);
        EXPECT_EQ(backend.callsNamed("drawIndexed").size(), 6u * 24u);
    }
    // Each source is in 3 tasks per frame, and 3 * 2 frames = 6.
    EXPECT_EQ(first.mSource.mAsked.load(), 6u);
    EXPECT_EQ(second.mSource.mAsked.load(), 6u);
    EXPECT_TRUE(engine.pending().empty());
}

INSTANTIATE_TEST_SUITE_P(Threads, TerrainFrameTest, testing::Values(0u, 2u));

TEST(TerrainEngines, RenderStartUpMakesBothAndShutdownDestroysThem)
{
    FrameArenas arenas;
    // A baseline is taken because the test measures what the engines add, not the absolute number
    // of listeners.
    const unsigned listeners = FrameListener::count();
    createGeometryEngines(&arenas, nullptr);
    TerrainBasicGeometryEngine* basic = getTerrainBasicEngine();
    TerrainClipmapsGeometryEngine* clipmaps = getTerrainClipmapsEngine();
    ASSERT_NE(basic, nullptr);
    ASSERT_NE(clipmaps, nullptr);
    EXPECT_EQ(FrameListener::count(), listeners + 2);
    // The clipmap engine was made second: it heads the list.
    EXPECT_EQ(FrameListener::first(), clipmaps);
    EXPECT_EQ(basic->arenas(), &arenas);
    EXPECT_FALSE(basic->deferRequested());
    EXPECT_FALSE(clipmaps->deferRequested());
    // A second creation must keep the existing engine, so the pointer obtained earlier stays
    // valid.
    createTerrainEngines(&arenas);
    EXPECT_EQ(getTerrainBasicEngine(), basic);
    // Both getters must return null afterwards and both listeners must be gone, or later frames
    // would call into destroyed engines.
    destroyGeometryEngines();
    EXPECT_EQ(getTerrainBasicEngine(), nullptr);
    EXPECT_EQ(getTerrainClipmapsEngine(), nullptr);
    EXPECT_EQ(FrameListener::count(), listeners);
}

} // namespace
