// The glare overlay: glares and their shared atlas, projection through the
// game camera, the near fade and the on-screen fraction, visibility fades
// and targets, and the recorded quads of three glares over frames.
#include "KivGameplay/Client/UI/GlareOverlay.h"

#include "KivBase/Components/Component.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using Kiv::Gameplay::GlareOverlay;
using Kiv::Testing::StillCamera;
using Kiv::Math::Vector3;
using Kiv::Testing::RecordedQuad;

constexpr float kWidth = StillCamera::kWidth;
constexpr float kHeight = StillCamera::kHeight;

// The members are public because the table cases are lambdas that reach them through a
// GlareOverlayTest reference. Code in the class TEST_F derives from this one could not use
// protected members that way.
class GlareOverlayTest : public Kiv::Testing::PlaqueTest {
public:
    void SetUp() override
    {
        PlaqueTest::SetUp();
        // Margins are global state, so they are cleared before each test. If an assertion ends
        // MarginsWidenTheScreenAndItsCentre early, its own reset is skipped and this one covers
        // for it.
        Kiv::Gameplay::setGameViewMargins({});
        // The camera must exist before makeOverlay, which takes its address.
        mCamera.emplace();
        makeOverlay();
    }
    void TearDown() override
    {
        // The overlay holds a pointer to mView and draws through the base fixture's frame state,
        // so it goes before the base is torn down.
        mpOverlay.reset();
        PlaqueTest::TearDown();
    }
    // A new overlay of the screen's size over the camera.
    void makeOverlay()
    {
        // The view keeps a handle to the camera and the overlay keeps a pointer to the view. After
        // mCamera is emplaced again the handle has to be set again, which is why this is done here
        // and not once in SetUp.
        mView.mCamera.set(&*mCamera);
        mpOverlay = std::make_unique<GlareOverlay>();
        mpOverlay->setSize(kWidth, kHeight);
        mpOverlay->setWorldView(&mView);
    }
    GlareOverlay& overlay() { return *mpOverlay; }

    // Returns the new glare's index, or -1 when it is refused. The default colour has alpha 0xC8,
    // which is 200, the figure the alpha checks multiply by. The constant last argument, 7, is
    // read back as mThird in the atlas case.
    int32_t add(const Vector3& position, bool targetControlled = false, uint32_t rgba = 0xC8FFFFFFu,
                float size = 0.1f, float offset = 0.0f, const char* name = "glare", bool worldSized = false)
    {
        return overlay().addGlare(Kiv::Testing::kUiAtlas, name, position, targetControlled, rgba, worldSized, size,
                                 offset, 7.0f);
    }
    // One frame of dt: the world's delta, then the draw.
    std::vector<RecordedQuad> draw(float dt = 0.025f)
    {
        // Each draw counts as a new world frame. The delta has to be set before recording, because
        // visibility moves by it while the overlay draws.
        ++mFrameNumber;
        Kiv::Gameplay::beginWorldFrame(25, 25, mFrameNumber, dt, dt);
        return Kiv::Testing::recordQuads(overlay());
    }
    static float centreX(const RecordedQuad& quad) { return (quad.mX0 + quad.mX1) * 0.5f; }
    static float centreY(const RecordedQuad& quad) { return (quad.mY0 + quad.mY1) * 0.5f; }
    // Alpha is the top byte of the colour: 0xC8FFFFFF gives 200.
    static uint32_t alphaOf(const RecordedQuad& quad) { return quad.mRgba >> 24; }

    // In place: a weak handle reads its target's serial after the target died,
    // as component pools keep the memory.
    std::optional<StillCamera> mCamera;
    GlareOverlay::WorldView mView;
    std::unique_ptr<GlareOverlay> mpOverlay;
};

TEST_F(GlareOverlayTest, ProjectionFadesTargetsAndTheSharedAtlas)
{
    // Each case gets a fresh overlay from the loop at the end. The check returns void, so a failed
    // ASSERT leaves only that lambda and the later cases still run.
    struct Case {
        const char* mpWhat;
        std::function<void(GlareOverlayTest&)> mCheck;
    };
    const Case cases[] = {
        {"a light behind the camera is never drawn and its visibility does not move",
         [](GlareOverlayTest& t) {
             const int32_t behind = t.add({0.0f, 0.0f, 5.0f}, true);
             // This one is in front of the camera, which looks along -z, but only by 0.05, and it
             // is skipped just like the one behind.
             const int32_t at = t.add({0.0f, 0.0f, -0.05f}, true);
             t.overlay().setTargetVisibility(uint32_t(behind), 0.0f);
             t.overlay().setTargetVisibility(uint32_t(at), 0.0f);
             for (int i = 0; i < 3; ++i)
                 EXPECT_TRUE(t.draw().empty());
             // Three frames of 0.025 s would have brought a drawn glare down to 0.25. Staying at 1
             // shows that the skip happens before the visibility step.
             EXPECT_EQ(t.overlay().glare(uint32_t(behind)).mVisibility, 1.0f);
             EXPECT_EQ(t.overlay().glare(uint32_t(at)).mVisibility, 1.0f);
         }},
        {"a light 2 units away draws at 40% of its alpha times its on-screen fraction",
         [](GlareOverlayTest& t) {
             // At distance 2 the near fade gives 0.4, so the alpha is 0.4 * 1.0039176 * 200 =
             // 80.3, floored to 80.
             t.add({0.0f, 0.0f, -2.0f});
             // Also 2 away, at the left edge: half of the 40-pixel square
             // (0.4 of the height) is on screen.
             t.add({-1.7888544f, 0.0f, -0.8944272f});
             // Quads are recorded in the order the glares were added, so quads[0] is the centred
             // light and quads[1] the one at the edge.
             const std::vector<RecordedQuad> quads = t.draw();
             ASSERT_EQ(quads.size(), 2u);
             EXPECT_EQ(alphaOf(quads[0]), uint32_t(std::floor(0.4f * 1.0039176f * 200.0f)));
             // Half on screen halves the factor to 0.2, giving 40.2 and so 40. The fraction is
             // measured on the 40-pixel square, not on the 10-pixel quad that is drawn.
             EXPECT_EQ(alphaOf(quads[1]), uint32_t(std::floor(0.2f * 1.0039176f * 200.0f)));
             EXPECT_EQ(quads[0].mX1 - quads[0].mX0, 10.0f) << "0.1 of the screen height";
             EXPECT_EQ(quads[0].mImage, "glare");
             // The fades touch alpha only; the colour bits come through unchanged.
             EXPECT_EQ(quads[0].mRgba & 0xFFFFFFu, 0xFFFFFFu);
         }},
        {"a glare wholly off screen is skipped and its visibility stays",
         [](GlareOverlayTest& t) {
             // x / depth is 50 here, while the screen's edge is at 2, so no part of the glare can
             // reach the screen.
             const int32_t off = t.add({-100.0f, 0.0f, -2.0f}, true);
             t.overlay().setTargetVisibility(uint32_t(off), 0.0f);
             EXPECT_TRUE(t.draw().empty());
             EXPECT_EQ(t.overlay().glare(uint32_t(off)).mVisibility, 1.0f);
         }},
        {"a target on a glare that is not target controlled is ignored",
         [](GlareOverlayTest& t) {
             const int32_t free = t.add({0.0f, 0.0f, -10.0f});
             t.overlay().setTargetVisibility(uint32_t(free), 0.0f);
             // Five frames make 0.125 s, longer than the 0.1 s a full fade takes, so a target that
             // had been accepted would have emptied the last draws.
             for (int i = 0; i < 5; ++i)
                 ASSERT_EQ(t.draw().size(), 1u);
             EXPECT_EQ(t.overlay().glare(uint32_t(free)).mVisibility, 1.0f);
             EXPECT_EQ(t.overlay().glare(uint32_t(free)).mTargetVisibility, 1.0f);
         }},
        {"offset factors -1, 1 and -2 put the glare at the centre, twice as far out, at the mirror image",
         [](GlareOverlayTest& t) {
             // The light lands at (110, 45), 10 right of and 5 above the centre.
             for (float offset : {0.0f, -1.0f, 1.0f, -2.0f})
                 t.add({1.0f, 0.5f, -5.0f}, false, 0xFFFFFFFFu, 0.1f, offset);
             const std::vector<RecordedQuad> quads = t.draw();
             ASSERT_EQ(quads.size(), 4u);
             const float expected[4][2] = {{110, 45}, {100, 50}, {120, 40}, {90, 55}};
             for (size_t i = 0; i < 4; ++i) {
                 EXPECT_NEAR(centreX(quads[i]), expected[i][0], 1e-4f) << i;
                 EXPECT_NEAR(centreY(quads[i]), expected[i][1], 1e-4f) << i;
             }
             // The four glares share the name "glare", so they share one glyph set; the atlas case
             // adds a second name and gets a second set.
             EXPECT_EQ(t.overlay().glyphSetCount(), 1u) << "one glyph set per name";
         }},
        {"visibility falls from 1 to 0 in 0.1 s, after which nothing is drawn",
         [](GlareOverlayTest& t) {
             const uint32_t index = uint32_t(t.add({0.0f, 0.0f, -10.0f}, true));
             t.overlay().setTargetVisibility(index, 0.0f);
             // A full fade takes 0.1 s, so a frame of 0.025 s moves visibility by 0.25. The step
             // comes before the quad is emitted: the fourth frame reaches 0 and already draws
             // nothing.
             const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
             for (float visibility : expected) {
                 const std::vector<RecordedQuad> quads = t.draw(0.025f);
                 EXPECT_FLOAT_EQ(t.overlay().glare(index).mVisibility, visibility);
                 EXPECT_EQ(quads.size(), visibility > 0.0f ? 1u : 0u);
             }
             // The rise from 0 gets a frame of 0.5 s, far more than it needs, to show that the
             // step is clamped at 0.6 and does not overshoot.
             t.overlay().setTargetVisibility(index, 0.6f);
             t.draw(0.5f);
             EXPECT_FLOAT_EQ(t.overlay().glare(index).mVisibility, 0.6f) << "never past the target";
         }},
        {"a second atlas is refused with -1; out-of-range indices are ignored",
         [](GlareOverlayTest& t) {
             EXPECT_EQ(t.add({0.0f, 0.0f, -3.0f}, true), 0);
             // The first glare fixes the atlas for the overlay. A glare from another one must
             // leave both counts as they were, and the next accepted glare still gets index 1.
             EXPECT_EQ(t.overlay().addGlare("build://UI/Other.tex", "glare", {0.0f, 0.0f, -3.0f}, true,
                                           0xFFFFFFFFu, false, 0.1f, 0.0f, 0.0f),
                       -1);
             EXPECT_EQ(t.overlay().glareCount(), 1u);
             EXPECT_EQ(t.overlay().glyphSetCount(), 1u);
             EXPECT_EQ(t.add({0.0f, 0.0f, -3.0f}, true, 0xFFFFFFFFu, 0.1f, 0.0f, "ring"), 1);
             EXPECT_EQ(t.overlay().glyphSetCount(), 2u);
             // Index 2 is one past the end. 0xFFFFFFFF is what the refusal value -1 becomes as
             // uint32_t, so passing on an unchecked result changes no glare.
             t.overlay().setTargetVisibility(2, 0.0f);
             t.overlay().setTargetVisibility(0xFFFFFFFFu, 0.0f);
             EXPECT_EQ(t.overlay().glare(0).mTargetVisibility, 1.0f);
             EXPECT_EQ(t.overlay().glare(1).mTargetVisibility, 1.0f);
             Vector3 positions[4];
             // The count returned is the smaller of the glares held and the room given: 2 of 4,
             // then 1 of 1. A null array gives 0 whatever room is claimed.
             EXPECT_EQ(t.overlay().getPositions(positions, 4), 2u);
             EXPECT_EQ(t.overlay().getPositions(positions, 1), 1u);
             EXPECT_EQ(t.overlay().getPositions(nullptr, 4), 0u);
             EXPECT_EQ(positions[0].z, -3.0f);
             EXPECT_EQ(t.overlay().glare(0).mThird, 7.0f);
         }},
        {"a world-sized glare shrinks with distance; a stale camera draws nothing",
         [](GlareOverlayTest& t) {
             t.add({0.0f, 0.0f, -10.0f}, false, 0xFFFFFFFFu, 1.0f, 0.0f, "glare", true);
             std::vector<RecordedQuad> quads = t.draw();
             ASSERT_EQ(quads.size(), 1u);
             // A world size is turned into an angle: atan(1 / 10) over atan(1), times the height
             // of 100, is about 12.7 pixels. Read as a fraction of the height, the same size of 1
             // would give 100.
             EXPECT_NEAR(quads[0].mX1 - quads[0].mX0, std::atan(0.1f) * kHeight / std::atan(1.0f), 1e-3f);
             // Ends the camera while the view still holds its handle. The next draw must notice
             // this, draw nothing and clear the handle.
             t.mCamera.reset();
             EXPECT_TRUE(t.draw().empty());
             EXPECT_EQ(t.mView.mCamera.target(), nullptr) << "the stale handle is cleared";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // A case may have destroyed the camera, so it is restored first. The overlay is rebuilt
        // regardless, because cases rely on indices and glyph set counts starting from zero.
        if (!mCamera)
            mCamera.emplace();
        makeOverlay();
        c.mCheck(*this);
    }
}

TEST_F(GlareOverlayTest, MarginsWidenTheScreenAndItsCentre)
{
    // The overlay was made and sized in SetUp, before these margins were set, so the checks below
    // also show that it picks up margins changed later.
    Kiv::Gameplay::setGameViewMargins({10, 4, 30, 6});
    // Offset -1 puts the glare at the screen's centre, so its position reveals the widened centre
    // directly: (10 + 200 + 30) / 2 = 120 and (4 + 100 + 6) / 2 = 55.
    add({0.0f, 0.0f, -10.0f}, false, 0xFFFFFFFFu, 0.1f, -1.0f);
    const std::vector<RecordedQuad> quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    // 240 x 110: the centre (120, 55), the glare 11 pixels wide.
    EXPECT_NEAR(centreX(quads[0]), 120.0f, 1e-4f);
    EXPECT_NEAR(centreY(quads[0]), 55.0f, 1e-4f);
    EXPECT_NEAR(quads[0].mX1 - quads[0].mX0, 11.0f, 1e-4f);
    Kiv::Gameplay::setGameViewMargins({});
    Kiv::Rasterizer::Texture* textures[Kiv::Composite::kMaxDrawableTextures] = {};
    // One texture, because every glare of an overlay draws from the shared atlas.
    EXPECT_EQ(overlay().getTextures(textures), 1u);
    EXPECT_EQ(overlay().getDrawKind(), Kiv::Composite::kDrawKindGlare);
}

TEST_F(GlareOverlayTest, ThreeGlaresOverFramesMatchTheGolden)
{
    // A near sun glare fading in and out with its target, a flare on the
    // line through the centre, and a world-sized ring at the right edge.
    const uint32_t sun = uint32_t(add({-1.0f, 1.0f, -4.0f}, true, 0xF0FFE0A0u, 0.3f));
    // The light projects to (87.5, 37.5), 12.5 left of and above the centre. Offset -1.6 carries
    // the flare across to (107.5, 57.5).
    add({-1.0f, 1.0f, -4.0f}, false, 0x9080C0FFu, 0.12f, -1.6f, "ring");
    // The light lands at x = 100 + 50 * 9 / 5 = 190 on a screen 200 wide.
    add({9.0f, 0.0f, -5.0f}, false, 0xFFFFFFFFu, 2.0f, 0.0f, "ring", true);
    std::string text;
    // Frames of 0.05 s move visibility by half. The sun drops to 0.5 in frame 1 and to 0 in frame
    // 2, stays undrawn in frame 3, and starts to return in frame 4.
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 1)
            overlay().setTargetVisibility(sun, 0.0f);
        if (frame == 4)
            overlay().setTargetVisibility(sun, 1.0f);
        // The frame heading is written even when a glare is missing, so the golden text shows in
        // which frame a quad disappears.
        text += "frame " + std::to_string(frame) + "\n" + Kiv::Testing::quadLines(draw(0.05f));
    }
    Kiv::Testing::expectGoldenText("Libraries/KivGameplay/Client/Tests/Golden/GlareOverlay.golden", text);
}

} // namespace
