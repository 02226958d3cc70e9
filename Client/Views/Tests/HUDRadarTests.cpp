// The radar's drawing on a 1920 x 1080 node into a recording sprite batch:
// where an icon goes for a projection (pinned to the boundary, in place,
// or none), the boundary between ellipse and rectangle, the icon, size,
// glow and rotation of the tag bits, the glow's pulse, the full batch, the
// input device's shapes and the cases that draw nothing.
#include "Client/Views/HUD/HUDRadar.h"
#include "Client/App/HostHooks.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "Common/Tests/ContentWorld.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <iterator>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;

constexpr float kPi = 3.14159265358979f;
// The shift is done in 64 bits, because the tags used here go up to bit 48 and would not fit in an
// int.
constexpr uint64_t bit(uint32_t index) { return 1ull << index; }
// Bit 33 puts an actor on the radar. The other bits choose its look and do not make it appear by
// themselves.
constexpr uint64_t kTagged = bit(33);
// Positions are in the node's own space, with y growing downwards, so above the centre means a
// smaller y.
const Vector2 kNode{1920.0f, 1080.0f};
const Vector2 kCentre{960.0f, 540.0f};

// The atlas frames the radar draws, each 16 x 16 at its own place.
const char* const kFrames[] = {"plaque_elite1",   "plaque_elite3",   "hud_interact",   "Radar_Shop",
                               "Radar_Dreamer",   "Radar_Dragon",    "Radar_Artifact", "Radar_Shimmering",
                               "Radar_Gauntlet",  "Radar_SwapChar",  "Radar_Jexamunde", "Radar_Zevrakin",
                               "Radar_Yuskavarin", "Radar_Praxton",  "Radar_Ulvey",    "Radar_Kettlejaw",
                               "Radar_Glow"};

// A sprite read back from its six vertices.
struct Sprite {
    // The midpoint of two opposite corners, which is the same however far the sprite is turned.
    Vector2 mCentre;
    // The length of the top edge and not a difference in x, so a turned sprite still gives its
    // true width.
    float mWidth;
    // In radians from 0 up to a full turn, growing clockwise on the screen.
    float mRotation;
    // Packed with red in the lowest byte and alpha in the highest, the order emitSprite takes its
    // colour in.
    uint32_t mColor;
    // The texture coordinate of the first vertex. On an unflipped sprite that is the frame's left
    // edge, which is enough to tell the frames apart.
    float mU;
};

// Draws a radar into plain vertex arrays and turns the vertices back into sprites, so the tests
// can compare centres, sizes and angles instead of raw corners.
class RadarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(HUDRadar::kAtlasPath, hashed));
        // The atlas must lie under its hashed path before the radar is made and asks for it. The
        // frames stand side by side in a strip: 17 of 16 units take 272 of the 512.
        mHarness.textures()->mFiles[hashed.c_str()] = Kiv::Testing::atlasTexture(
            512, 16, Kiv::Testing::stripRegions({std::begin(kFrames), std::end(kFrames)}, 16));
        mpRadar = std::make_unique<HUDRadar>();
        mpRadar->setSize(kNode.x, kNode.y);
        // One step lets the texture load. Without a ready atlas the drawing tests would have
        // nothing to draw from.
        mHarness.step();
        ASSERT_NE(mpRadar->atlasTexture().readyTexture(), nullptr);
        // The insets and the view offset are global, so they are set to zero in case an earlier
        // test left values behind.
        C::setSafeAreaInsets(0, 0, 0, 0);
        C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
    }
    void TearDown() override
    {
        mpRadar.reset();
        C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
    }

    // The sprites of one actor at the projection.
    std::vector<Sprite> draw(uint64_t flags, Vector2 projected, uint32_t capacity = 64)
    {
        std::vector<C::CompositeVertex> vertices(capacity);
        // The writer holds the next vertex, the number written so far and the capacity. It does
        // not own the array.
        C::VertexWriter batch{vertices.data(), 0, capacity};
        mpRadar->drawActor(batch, flags, projected, kNode, {1.0f, 1.0f});
        return read(vertices, batch.mWritten);
    }
    // Vertices 0, 2 and 4 of each six are the top left, top right and bottom right corners; the
    // others repeat corners of the two triangles. A rest of fewer than six is not read.
    static std::vector<Sprite> read(const std::vector<C::CompositeVertex>& vertices, uint32_t written)
    {
        std::vector<Sprite> sprites;
        for (uint32_t i = 0; i + 6 <= written; i += 6) {
            const C::CompositeVertex& a = vertices[i];     // (-left, -top)
            const C::CompositeVertex& b = vertices[i + 4]; // (+right, +bottom)
            const C::CompositeVertex& c = vertices[i + 2]; // (+right, -top)
            Sprite s;
            s.mCentre = {(a.mX + b.mX) / 2.0f, (a.mY + b.mY) / 2.0f};
            s.mWidth = std::hypot(c.mX - a.mX, c.mY - a.mY);
            s.mRotation = std::atan2(c.mY - a.mY, c.mX - a.mX);
            // atan2 gives -pi to pi, so a sprite turned to the left comes back as -pi / 2 and is
            // moved to 3 pi / 2. Values a hair below 0 are rounding and stay, or an upright sprite
            // would read as a full turn.
            if (s.mRotation < -1e-4f)
                s.mRotation += 2.0f * kPi;
            s.mColor = uint32_t(a.mRed) | uint32_t(a.mGreen) << 8 | uint32_t(a.mBlue) << 16 | uint32_t(a.mAlpha) << 24;
            s.mU = a.mU;
            sprites.push_back(s);
        }
        return sprites;
    }
    // The frame a sprite shows, from its left texture coordinate.
    static std::string frameOf(const Sprite& sprite)
    {
        // For example, a left edge at 48 / 512 gives 48 / 16 = 3, which is Radar_Shop. Rounding
        // absorbs the float error, and an index outside the list gives a question mark instead of
        // a bad read.
        const int index = int(std::lround(sprite.mU * 512.0f / 16.0f));
        return index >= 0 && index < int(std::size(kFrames)) ? kFrames[index] : "?";
    }

    Kiv::Testing::UiHarness mHarness{640, 360};
    std::unique_ptr<HUDRadar> mpRadar;
};

// An inset of 0.2 leaves half axes of 768 and 432. Shape 0 is the ellipse and 1 the rectangle,
// with a linear blend between them: on the diagonal, 532.48 and 610.94 give 571.71 at 0.5. Below 0
// the ellipse blends towards a circle of 432, so -0.6 gives about 472.2.
TEST_F(RadarTest, TheBoundaryLiesBetweenTheInsetEllipseAndRectangle)
{
    const Vector2 up{0.0f, -1.0f};
    const Vector2 diagonal{std::sqrt(0.5f), -std::sqrt(0.5f)};
    const struct {
        Vector2 d;
        float shape;
        float expected;
    } cases[] = {
        {up, 0.0f, 432.0f},        {up, 1.0f, 432.0f},        {up, 0.5f, 432.0f},
        {diagonal, 0.0f, 532.48f}, {diagonal, 1.0f, 610.94f}, {diagonal, 0.5f, 571.71f},
        {diagonal, -1.0f, 432.0f}, // the circle: (0.5 - 0.1) x 1080
        {diagonal, -0.6f, 432.0f + 0.4f * (532.48f - 432.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "d (" << c.d.x << ", " << c.d.y << ") shape " << c.shape);
        // The direction is stretched to 800, beyond all the expected distances, to show that the
        // result is the distance of the edge and not of the actor.
        const Vector2 d{c.d.x * 800.0f, c.d.y * 800.0f};
        EXPECT_NEAR(HUDRadar::boundaryDistance(d, kNode.x, kNode.y, c.shape, 0.2f), c.expected, 0.01f);
    }
    // The edge's distance does not depend on how far the actor is: a short
    // d reaches the edge too.
    for (float length : {1.0f, 300.0f, 500.0f, 508.0f, 5000.0f}) {
        SCOPED_TRACE(length);
        EXPECT_NEAR(HUDRadar::rectangleEdgeDistance({diagonal.x * length, diagonal.y * length}, kCentre, kNode, 0.2f),
                    610.94f, 0.01f);
    }
    // Straight sideways the rectangle's edge is cut at x = 1728.
    EXPECT_NEAR(HUDRadar::rectangleEdgeDistance({900.0f, 0.0f}, kCentre, kNode, 0.2f), 768.0f, 0.01f);
    // Left must mirror right: half of 1920 less the inset is 768 on both sides.
    EXPECT_NEAR(HUDRadar::rectangleEdgeDistance({-900.0f, 0.0f}, kCentre, kNode, 0.2f), 768.0f, 0.01f);
    // Straight up and down the top and bottom edges, 432 from the centre;
    // no direction at all has no edge.
    EXPECT_NEAR(HUDRadar::rectangleEdgeDistance({0.0f, -900.0f}, kCentre, kNode, 0.2f), 432.0f, 0.01f);
    EXPECT_NEAR(HUDRadar::rectangleEdgeDistance({0.0f, 900.0f}, kCentre, kNode, 0.2f), 432.0f, 0.01f);
    // A zero vector points at no edge, and dividing by its length would give NaN. The answer has
    // to be exactly 0.
    EXPECT_EQ(HUDRadar::rectangleEdgeDistance({0.0f, 0.0f}, kCentre, kNode, 0.2f), 0.0f);
}

// At the starting shape of 0.5, beyond the boundary an icon is pinned to it, in a band just inside
// it stays where it projects, and nearer the centre there is none. The band's inner end lies
// between 300 and 400 straight up and between 400 and 500 on the diagonal.
TEST_F(RadarTest, AProjectionIsPinnedDrawnInPlaceOrLeftOut)
{
    const Vector2 diagonal{std::sqrt(0.5f), -std::sqrt(0.5f)};
    const struct {
        const char* name;
        Vector2 direction;
        float distance;
        bool drawn;
        float drawnAt; // distance from the centre
    } cases[] = {
        {"near the centre", {0.0f, -1.0f}, 150.0f, false, 0.0f},
        {"above, beyond", {0.0f, -1.0f}, 700.0f, true, 432.0f},
        {"above, in the band", {0.0f, -1.0f}, 400.0f, true, 400.0f},
        {"above, inside", {0.0f, -1.0f}, 300.0f, false, 0.0f},
        {"diagonal, beyond", diagonal, 1000.0f, true, 571.71f},
        {"diagonal, in the band", diagonal, 500.0f, true, 500.0f},
        {"diagonal, inside", diagonal, 400.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The placement must not depend on the kind of icon, so a plain actor, one with bit 36 and
        // one with a glow go through the same positions.
        for (uint64_t tags : {kTagged, kTagged | bit(36), kTagged | bit(44)}) {
            const Vector2 at{kCentre.x + c.direction.x * c.distance, kCentre.y + c.direction.y * c.distance};
            const std::vector<Sprite> sprites = draw(tags, at);
            if (!c.drawn) {
                EXPECT_TRUE(sprites.empty());
                continue;
            }
            ASSERT_FALSE(sprites.empty());
            // The glow is written before the icon so that the icon covers it. The last sprite is
            // therefore the icon with or without a glow.
            const Sprite& icon = sprites.back();
            EXPECT_NEAR(icon.mCentre.x, kCentre.x + c.direction.x * c.drawnAt, 0.05f);
            EXPECT_NEAR(icon.mCentre.y, kCentre.y + c.direction.y * c.drawnAt, 0.05f);
        }
    }
    // Straight above at 700: (960, 108).
    const std::vector<Sprite> pinned = draw(kTagged, {960.0f, 540.0f - 700.0f});
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_NEAR(pinned[0].mCentre.x, 960.0f, 0.01f);
    EXPECT_NEAR(pinned[0].mCentre.y, 108.0f, 0.01f);
}

// When several bits are set, one decides the frame: 34 goes before 36, 36 before 41, 39 before 40,
// 42 before 44 and 43 before 48. Size and glow are chosen separately, so 34 with 45 keeps the
// frame of 34 but gets the side of 110 and a white glow.
TEST_F(RadarTest, TheTagBitsChooseIconSizeAndGlow)
{
    const uint32_t white = 0xFFFFFFFFu;
    // Red 11, green 130, blue 255 and full alpha, packed from the lowest byte up.
    const uint32_t zevrakin = 11u | 130u << 8 | 255u << 16 | 255u << 24;
    const struct {
        uint64_t bits;
        const char* frame;
        float size;
        bool glow;
        uint32_t glowColor;
    } cases[] = {
        {bit(34) | bit(36), "plaque_elite3", 100.0f, false, 0},
        {bit(36) | bit(41), "Radar_Shop", 80.0f, false, 0},
        {bit(42) | bit(44), "Radar_SwapChar", 110.0f, true, white},
        {bit(44), "Radar_Zevrakin", 110.0f, true, zevrakin},
        {0, "plaque_elite1", 80.0f, false, 0},
        {bit(35), "hud_interact", 80.0f, false, 0},
        {bit(40), "Radar_Shimmering", 80.0f, false, 0},
        {bit(39) | bit(40), "Radar_Artifact", 80.0f, false, 0},
        {bit(41), "Radar_Gauntlet", 80.0f, false, 0},
        {bit(43) | bit(48), "Radar_Jexamunde", 110.0f, true, 176u | 38u << 8 | 255u << 16 | 255u << 24},
        {bit(48), "Radar_Kettlejaw", 110.0f, true, 200u | 200u << 8 | 200u << 16 | 255u << 24},
        {bit(34) | bit(45), "plaque_elite3", 110.0f, true, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // This point is 740 above the centre, well past the boundary of 432, so each case is
        // drawn, whatever its icon.
        const std::vector<Sprite> sprites = draw(kTagged | c.bits, {960.0f, -200.0f});
        ASSERT_EQ(sprites.size(), c.glow ? 2u : 1u);
        const Sprite& icon = sprites.back();
        EXPECT_EQ(frameOf(icon), c.frame);
        EXPECT_NEAR(icon.mWidth, c.size, 0.01f);
        // The colour goes to the glow alone. The icon is drawn in white, which leaves its texture
        // unchanged.
        EXPECT_EQ(icon.mColor, white);
        if (c.glow) {
            EXPECT_EQ(frameOf(sprites[0]), "Radar_Glow");
            EXPECT_EQ(sprites[0].mColor, c.glowColor);
        }
    }
}

// An icon points up when unturned and is rotated clockwise towards its actor, so right is a
// quarter turn and left three quarters. The glow turns with it. Bit 35 keeps both upright, even
// together with bit 44.
TEST_F(RadarTest, IconsTurnTowardTheActorUnlessInteractable)
{
    const struct {
        const char* name;
        Vector2 at;
        float rotation;
    } cases[] = {
        {"above", {960.0f, -300.0f}, 0.0f},
        {"right", {3000.0f, 540.0f}, kPi / 2.0f},
        {"below", {960.0f, 1500.0f}, kPi},
        {"left", {-900.0f, 540.0f}, 3.0f * kPi / 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint64_t tags : {kTagged, kTagged | bit(44)}) {
            const std::vector<Sprite> sprites = draw(tags, c.at);
            ASSERT_FALSE(sprites.empty());
            for (const Sprite& sprite : sprites)
                EXPECT_NEAR(sprite.mRotation, c.rotation, 1e-4f);
        }
        const std::vector<Sprite> interact = draw(kTagged | bit(35) | bit(44), c.at);
        ASSERT_EQ(interact.size(), 2u);
        for (const Sprite& sprite : interact)
            EXPECT_NEAR(sprite.mRotation, 0.0f, 1e-4f);
    }
}

// The samples lie on 140 - 50 sin(1.4 t). At 1.4 t = pi / 6 the sine is 0.5, which gives 140 - 25
// = 115. The icon's side stays at 110 throughout.
TEST_F(RadarTest, TheHeroGlowPulsesBetween140And90)
{
    const struct {
        float clock;
        float side;
    } cases[] = {{0.0f, 140.0f}, {kPi / 2.0f / 1.4f, 90.0f}, {kPi / 1.4f, 140.0f}, {kPi / 6.0f / 1.4f, 115.0f}};
    float clock = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        // advanceTime takes a step and not a time, so the difference to the last clock is passed.
        // The last case lies earlier than the one before it, so its step is negative.
        mpRadar->advanceTime(c.clock - clock);
        clock = c.clock;
        const std::vector<Sprite> sprites = draw(kTagged | bit(46), {960.0f, -300.0f});
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_NEAR(sprites[0].mWidth, c.side, 0.01f);
        EXPECT_NEAR(sprites[1].mWidth, 110.0f, 0.01f);
    }
}

TEST_F(RadarTest, TheMarginTheScaleAndTheViewOffsetMoveTheIcon)
{
    // Far to the left and above: clamped into the margin, 50 or the larger
    // side inset, on both axes.
    C::setSafeAreaInsets(0, 0, 80, 0);
    // Straight to the left the boundary is 768 from the centre, so the icon lands at 192. That is
    // already inside a margin of 80, and the clamp must leave it there.
    std::vector<Sprite> sprites = draw(kTagged | bit(44), {-5000.0f, 540.0f});
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_NEAR(sprites[1].mCentre.x, 192.0f, 0.05f) << "pinned at 960 - 768 before the clamp";
    sprites = draw(kTagged, {960.0f, 540.0f - 5000.0f});
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_NEAR(sprites[0].mCentre.y, 108.0f, 0.05f);
    C::setSafeAreaInsets(0, 0, 0, 0);
    // The view's left and top margins shift the icon, not the glow.
    C::setViewOffset({0.0f, 0.0f, {30, 20, 0, 0}});
    // The boundary puts both sprites at (960, 108). The offset then moves the icon alone by 30 and
    // 20, to (990, 128).
    sprites = draw(kTagged | bit(44), {960.0f, -200.0f});
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_NEAR(sprites[0].mCentre.x, 960.0f, 0.05f);
    EXPECT_NEAR(sprites[0].mCentre.y, 108.0f, 0.05f);
    EXPECT_NEAR(sprites[1].mCentre.x, 990.0f, 0.05f);
    EXPECT_NEAR(sprites[1].mCentre.y, 128.0f, 0.05f);
    C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
    // The node's world scale scales positions and sides.
    std::vector<C::CompositeVertex> vertices(12);
    C::VertexWriter batch{vertices.data(), 0, 12};
    // Placement is worked out in unscaled units and scaled afterwards: (960, 108) becomes (480,
    // 54) and the side of 80 becomes 40.
    mpRadar->drawActor(batch, kTagged, {960.0f, -200.0f}, kNode, {0.5f, 0.5f});
    sprites = read(vertices, batch.mWritten);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_NEAR(sprites[0].mCentre.x, 480.0f, 0.05f);
    EXPECT_NEAR(sprites[0].mCentre.y, 54.0f, 0.05f);
    EXPECT_NEAR(sprites[0].mWidth, 40.0f, 0.01f);
}

// A sprite is written whole or not at all, because a batch that ends within one would draw a
// broken triangle.
TEST_F(RadarTest, ASpriteNeedsSixFreeVertices)
{
    for (uint32_t room : {0u, 5u, 6u, 11u, 12u}) {
        SCOPED_TRACE(room);
        std::vector<C::CompositeVertex> vertices(16);
        // The writer starts with 4 vertices already counted, so the free room is the capacity less
        // the count and not the capacity itself.
        C::VertexWriter batch{vertices.data(), 4, 4 + room};
        for (int i = 0; i < 3; ++i)
            HUDRadar::emitSprite(batch, 0xFFFFFFFFu, "Radar_Shop", mpRadar->atlasTexture(), false, false, 100.0f,
                                 100.0f, 80.0f, 80.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f);
        // Three sprites are offered and room / 6 of them fit. With 11 free that is one, so the
        // count ends at 4 + 6 = 10 and five places stay empty.
        EXPECT_EQ(batch.mWritten, 4 + (room / 6) * 6);
        EXPECT_EQ(batch.mpNext, vertices.data() + (room / 6) * 6);
    }
    // A batch already over its capacity takes nothing.
    std::vector<C::CompositeVertex> vertices(6);
    // The count of 9 is above the capacity of 6. Subtracting them as unsigned numbers would wrap
    // to a huge free room and write past the array.
    C::VertexWriter over{vertices.data(), 9, 6};
    HUDRadar::emitSprite(over, 0xFFFFFFFFu, "Radar_Shop", mpRadar->atlasTexture(), false, false, 0.0f, 0.0f, 8.0f,
                         8.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f);
    EXPECT_EQ(over.mWritten, 9u);
}

// Fixes the corner order that the read helper relies on: top left, bottom left, top right, then
// bottom left, bottom right, top right.
TEST_F(RadarTest, TheSpriteVerticesFollowTheWriteOrder)
{
    std::vector<C::CompositeVertex> v(6);
    C::VertexWriter batch{v.data(), 0, 6};
    const C::AtlasEntry* entry = mpRadar->atlasTexture().findEntry("Radar_Shop");
    ASSERT_NE(entry, nullptr);
    // The pivot of 0.25 and 0.5 splits the sides of 20 and 10 into 5 and 15 across and 5 and 5
    // down. The vertical scale of 2 makes the latter 10 each. The scale applies to the sides and
    // not to the position, which stays at (100, 50).
    HUDRadar::emitSprite(batch, 0x80402010u, *entry, 512.0f, 16.0f, false, false, 100.0f, 50.0f, 20.0f, 10.0f, 1.0f,
                         2.0f, 0.25f, 0.5f, 0.0f);
    // left 5, right 15, top 10, bottom 10; u from 48 / 512 to 64 / 512,
    // v from 1 at the top to 0 at the bottom.
    const float uL = 48.0f / 512.0f, uR = 64.0f / 512.0f;
    const struct {
        float x, y, u, v;
    } expected[] = {{95, 40, uL, 1}, {95, 60, uL, 0}, {115, 40, uR, 1}, {95, 60, uL, 0}, {115, 60, uR, 0}, {115, 40, uR, 1}};
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].mX, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].mY, expected[i].y);
        EXPECT_FLOAT_EQ(v[i].mZ, 0.0f);
        EXPECT_FLOAT_EQ(v[i].mU, expected[i].u);
        EXPECT_FLOAT_EQ(v[i].mV, expected[i].v);
        // The colour 0x80402010 has four different bytes, so two exchanged channels would show up.
        EXPECT_EQ(v[i].mRed, 0x10);
        EXPECT_EQ(v[i].mGreen, 0x20);
        EXPECT_EQ(v[i].mBlue, 0x40);
        EXPECT_EQ(v[i].mAlpha, 0x80);
    }
    // Flipped both ways the coordinates swap.
    batch = {v.data(), 0, 6};
    // Flipping swaps the texture coordinates and leaves the corners in place, so the first vertex
    // now gets the right edge and v = 0.
    HUDRadar::emitSprite(batch, 0xFFFFFFFFu, *entry, 512.0f, 16.0f, true, true, 0.0f, 0.0f, 8.0f, 8.0f, 1.0f, 1.0f,
                         0.5f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(v[0].mU, uR);
    EXPECT_FLOAT_EQ(v[0].mV, 0.0f);
}

// A mask with 8 in it gives -0.6, even together with 1. The other masks here, 0 included, give
// 0.25, so the starting shape of 0.5 lasts only until the first device change.
TEST_F(RadarTest, TheInputDeviceSetsTheShape)
{
    EXPECT_FLOAT_EQ(mpRadar->mShape, 0.5f);
    const struct {
        uint32_t mask;
        float shape;
    } cases[] = {{1, 0.25f}, {8, -0.6f}, {2, 0.25f}, {1 | 8, -0.6f}, {0, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The inset and the band are set to wrong values first, so the checks prove that a device
        // change puts them back to 0.2.
        mpRadar->mInset = 0.7f;
        mpRadar->mBand = 0.7f;
        mpRadar->onDeviceKindChanged(uint16_t(c.mask));
        EXPECT_FLOAT_EQ(mpRadar->mShape, c.shape);
        EXPECT_FLOAT_EQ(mpRadar->mInset, 0.2f);
        EXPECT_FLOAT_EQ(mpRadar->mBand, 0.2f);
    }
    // Through the binding list, as the input system tells it: a controller
    // and then touch.
    mpRadar->onInputDeviceChanged(Kiv::UI::ActionBindingList::kGamepad);
    EXPECT_FLOAT_EQ(mpRadar->mShape, 0.25f);
    mpRadar->onInputDeviceChanged(Kiv::UI::ActionBindingList::kTouch);
    EXPECT_FLOAT_EQ(mpRadar->mShape, -0.6f);
}

// The radar may be drawn before it has a world view, and before layout has given it a size. In
// both cases the batch must stay untouched.
TEST_F(RadarTest, NothingIsDrawnWithoutAWorldViewOrOnAZeroSizedNode)
{
    std::vector<C::CompositeVertex> vertices(60);
    C::VertexWriter batch{vertices.data(), 0, 60};
    mpRadar->draw(batch);
    EXPECT_EQ(batch.mWritten, 0u);
    // A zero in either direction is enough to stop the drawing, as the boundary would have no
    // extent there.
    for (const Vector2 size : {Vector2{0.0f, 1080.0f}, Vector2{1920.0f, 0.0f}, Vector2{0.0f, 0.0f}}) {
        mpRadar->drawActor(batch, kTagged, {-100.0f, -100.0f}, size, {1.0f, 1.0f});
        EXPECT_EQ(batch.mWritten, 0u);
    }
    // The drawing interface hands out the atlas.
    Kiv::Rasterizer::Texture* textures[C::kMaxDrawableTextures] = {};
    EXPECT_EQ(mpRadar->getTextures(textures), 1u);
    EXPECT_EQ(textures[0], mpRadar->atlasTexture().readyTexture());
}

TEST_F(RadarTest, ALayoutThatFillsTheRadarGivesItTheWholeParent)
{
    // The screen the radar measures is its own size: placed in a filling
    // stack it takes the parent's, not the widget's own 256 x 256.
    C::LayoutNode parent;
    parent.setSize(1600.0f, 900.0f);
    C::LayoutStacked* stack = C::LayoutStacked::create();
    ASSERT_NE(stack, nullptr);
    parent.setLayout(stack);
    // The radar starts at a size unlike the parent's, so the sizes checked below can come only
    // from the layout pass.
    mpRadar->setSize(256.0f, 256.0f);
    stack->addNode(mpRadar.get(), C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    parent.runLayoutPass(0.016f);
    EXPECT_FLOAT_EQ(mpRadar->getSize().x, 1600.0f);
    EXPECT_FLOAT_EQ(mpRadar->getSize().y, 900.0f);
    parent.setLayout(nullptr);
    // The fixture owns the radar and the parent is a local, so the radar is taken out before the
    // parent is destroyed.
    mpRadar->removeFromParent(false);
}

// The whole frame in a headless world: a camera above the ground looking
// down, the local player, and tagged actors around it.
namespace WorldCase {

// Room for the crowd of 5000 plus the player. The two overrides come after the common test
// capacities, so that these do not replace them.
void crowdCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Solvane::Testing::setTestCapacities(registry);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), 6000);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAttributeSet"), 6000);
}

} // namespace WorldCase

// Adds a live world to the radar: a camera 30 above the origin looking straight down, a player
// beneath it and actors placed by the tests. On the screen, +x is to the right and -z is up.
class RadarWorldTest : public RadarTest {
protected:
    void SetUp() override
    {
        RadarTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so the check is needed
        // to stop here as well.
        if (HasFatalFailure())
            return;
        mWorld.emplace(&WorldCase::crowdCapacities);
        ASSERT_TRUE(mWorld->ready());
        mpCamera = G::componentAs<G::CCamera3D>(G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mpCamera->setPosition({0.0f, 30.0f, 0.0f});
        mpCamera->setRotationDegrees({90.0f, 0.0f, 0.0f});
        // The aspect ratio is that of the node, so projected points match the 1920 x 1080 space
        // the tests calculate in.
        mpCamera->setAspectRatio(kNode.x / kNode.y);
        mpView = std::make_unique<G::GameWorldView>();
        mpView->mCamera.set(mpCamera);
        mpRadar->setWorldView(mpView.get());
        // The player has no tags, so it never adds a sprite of its own to the counts.
        mpPlayer = tagged(0, {0.0f, 0.0f, 0.0f});
        G::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 255);
    }
    void TearDown() override
    {
        G::ActorHelpers::clearLocalPlayers();
        // The radar lets go of the view before the view is deleted, and the view goes before the
        // world that holds its camera.
        mpRadar->setWorldView(nullptr);
        mpView.reset();
        mWorld.reset();
        RadarTest::TearDown();
    }
    // An actor with an attribute set (the radar counts those) and the tags.
    G::CActor* tagged(uint64_t tags, Kiv::Math::Vector3 at)
    {
        G::CActor* actor = mWorld->addActor(0, at);
        // addActor gives null when it cannot make an actor. Returning that lets the tests that
        // place large crowds check for it.
        if (!actor)
            return nullptr;
        G::createComponent(actor, G::CAttributeSet::sTypeIndex);
        // As every actor in play: spawned.
        G::Component::setFlags(actor, G::kActorFlagSpawned, true);
        if (tags)
            G::Component::setFlags(actor, tags, true);
        return actor;
    }
    // Draws a whole frame and returns the number of sprites. The capacity is in vertices, so the
    // default of 600 has room for 100 sprites.
    uint32_t frameSprites(uint32_t capacity = 600)
    {
        std::vector<C::CompositeVertex> vertices(capacity);
        C::VertexWriter batch{vertices.data(), 0, capacity};
        mpRadar->draw(batch);
        EXPECT_LE(batch.mWritten, capacity);
        return batch.mWritten / 6;
    }

    std::optional<Testing::ContentWorld> mWorld;
    // The camera is a component of the world and is not deleted through this pointer. A test that
    // frees it early sets the pointer to null.
    G::CCamera3D* mpCamera = nullptr;
    std::unique_ptr<G::GameWorldView> mpView;
    G::CActor* mpPlayer = nullptr;
};

TEST_F(RadarWorldTest, TaggedActorsAwayFromTheCentreAreDrawn)
{
    // Under the camera: at the centre, no icon. Far out: pinned.
    EXPECT_EQ(frameSprites(), 0u);
    // The actor with bits 33 and 36 adds one sprite and the one with bits 33 and 44 adds two. The
    // one at -400 lacks bit 33 and adds none, which makes 3.
    tagged(kTagged | bit(36), {400.0f, 0.0f, 0.0f});
    tagged(bit(36), {-400.0f, 0.0f, 0.0f}); // not on the radar
    tagged(kTagged | bit(44), {0.0f, 0.0f, 400.0f});
    EXPECT_EQ(frameSprites(), 3u) << "the shop, and the hero over its glow";
}

TEST_F(RadarWorldTest, NoCameraStaleCameraOrNoPlayerDrawsNothing)
{
    tagged(kTagged, {400.0f, 0.0f, 0.0f});
    // Shows that the scene draws one sprite, so each zero below comes from the part that was taken
    // away.
    ASSERT_EQ(frameSprites(), 1u);
    G::ActorHelpers::clearLocalPlayers();
    EXPECT_EQ(frameSprites(), 0u) << "no local player";
    // The player is put back before the camera is removed, so that just one thing is missing at a
    // time.
    G::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 255);
    mpView->mCamera.reset();
    EXPECT_EQ(frameSprites(), 0u) << "no camera";
    mpView->mCamera.set(mpCamera);
    // The camera is freed while the view's handle still names it. Drawing has to notice that and
    // not use the freed component.
    G::freeComponentNow(mpCamera);
    mpCamera = nullptr;
    EXPECT_EQ(frameSprites(), 0u) << "a stale handle";
    EXPECT_EQ(mpView->mCamera.target(), nullptr) << "cleared";
}

TEST_F(RadarWorldTest, AnActorBehindTheCameraIsProjectedFromInFront)
{
    // Looking along -z from the ground: an actor far behind fails both
    // projections and is left out; one in front and aside is drawn.
    mpCamera->setRotationDegrees({0.0f, 0.0f, 0.0f});
    mpCamera->setPosition({0.0f, 0.0f, 0.0f});
    tagged(kTagged, {0.0f, 0.0f, 500.0f});
    EXPECT_EQ(frameSprites(), 0u);
    tagged(kTagged, {-300.0f, 0.0f, -500.0f});
    // The actor behind is still in the world, so a count of 1 also confirms that it stays left out
    // while the one in front is drawn.
    EXPECT_EQ(frameSprites(), 1u);
}

// The frame's passes, made for each boundary curve of the shape, place
// every actor where the one-actor path places its projection.
TEST_F(RadarWorldTest, EveryShapeDrawsTheFrameWhereEachActorIsPlaced)
{
    // Keeps the tags and positions of the actors, so the same crowd can be drawn a second time,
    // one by one, without asking the world.
    std::vector<std::pair<uint64_t, Kiv::Math::Vector3>> crowd;
    const uint64_t kinds[] = {0, bit(34), bit(35), bit(36) | bit(41), bit(42), bit(44)};
    for (uint32_t ring = 0; ring < 6; ++ring)
        for (uint32_t step = 0; step < 12; ++step) {
            // Each ring is turned by 0.3 of a step against the one before, so actors of different
            // rings do not share a direction and pile up on one boundary point.
            const float angle = 2.0f * kPi * (float(step) + 0.3f * float(ring)) / 12.0f;
            // The first ring under the camera: too close for icons.
            const float radius = ring == 0 ? 1.5f : 8.0f * float(ring);
            // Twelve steps over six kinds put each kind into each ring twice, so each icon type is
            // tried near the centre and far out.
            crowd.push_back({kTagged | kinds[(ring + step) % std::size(kinds)],
                             {radius * std::cos(angle), 0.0f, radius * std::sin(angle)}});
        }
    for (const auto& [tags, at] : crowd)
        ASSERT_NE(tagged(tags, at), nullptr);
    // The shapes cover the circle, the ellipse, the rectangle and the blends between them,
    // including both device shapes.
    for (const float shape : {-1.0f, -0.6f, 0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(shape);
        mpRadar->mShape = shape;
        std::vector<C::CompositeVertex> frame(6 * 400);
        C::VertexWriter batch{frame.data(), 0, uint32_t(frame.size())};
        mpRadar->draw(batch);
        // The same actors one at a time; the frame's order is the query's,
        // so the sprites are compared as sets.
        std::vector<C::CompositeVertex> single(frame.size());
        C::VertexWriter one{single.data(), 0, uint32_t(single.size())};
        for (const auto& [tags, at] : crowd) {
            Kiv::Math::Vector3 screen;
            // Projects with the node's size, as the frame does. The assertion matters because a
            // failed projection would leave no usable screen point.
            ASSERT_TRUE(mpCamera->worldToScreen(screen, at, uint32_t(kNode.x), uint32_t(kNode.y)));
            mpRadar->drawActor(one, tags, {screen.x, screen.y}, kNode, {1.0f, 1.0f});
        }
        // Equal counts are required before the comparison by index, which would otherwise read
        // past the shorter list.
        ASSERT_EQ(batch.mWritten, one.mWritten);
        EXPECT_GT(batch.mWritten, 0u);
        auto sorted = [](std::vector<Sprite> sprites) {
            std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
                // A hero's glow and icon share a centre: to a tenth of a
                // unit, then by frame.
                const auto key = [](const Sprite& s) {
                    // Two runs may differ in the last digits, so centres are compared in rounded
                    // tenths. A glow and its icon then tie, and the texture coordinate puts them
                    // in a fixed order.
                    return std::make_tuple(std::lround(s.mCentre.x * 10.0f), std::lround(s.mCentre.y * 10.0f), s.mU);
                };
                return key(a) < key(b);
            });
            return sprites;
        };
        const std::vector<Sprite> drawn = sorted(read(frame, batch.mWritten));
        const std::vector<Sprite> placed = sorted(read(single, one.mWritten));
        uint32_t skipped = 0;
        for (const auto& [tags, at] : crowd) {
            Kiv::Math::Vector3 screen;
            HUDRadar::Placement placement;
            mpCamera->worldToScreen(screen, at, uint32_t(kNode.x), uint32_t(kNode.y));
            // Counts the actors for which place reports no icon. Without at least one, the frame's
            // test for actors near the centre would not have been exercised.
            skipped += mpRadar->place({screen.x, screen.y}, kNode.x, kNode.y, placement) ? 0 : 1;
        }
        EXPECT_GT(skipped, 0u) << "some actors get no icon";
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].mCentre.x, placed[i].mCentre.x, 1e-2f) << "sprite " << i;
            EXPECT_NEAR(drawn[i].mCentre.y, placed[i].mCentre.y, 1e-2f) << "sprite " << i;
            EXPECT_NEAR(drawn[i].mWidth, placed[i].mWidth, 1e-3f) << "sprite " << i;
            EXPECT_NEAR(drawn[i].mRotation, placed[i].mRotation, 1e-4f) << "sprite " << i;
            EXPECT_EQ(drawn[i].mColor, placed[i].mColor) << "sprite " << i;
            EXPECT_EQ(drawn[i].mU, placed[i].mU) << "sprite " << i;
        }
    }
}

// The trace lambda captures nothing, so the lines it receives are kept outside the test body.
std::vector<std::string> gTraced;

// A frame traces one line with the number of sprites and one for each sprite, but only if
// something differs from the frame before. Two equal frames therefore give 2 lines, and the move
// brings the total to 4.
TEST_F(RadarWorldTest, TheHostTraceHearsTheSpritesWhenTheyChange)
{
    // The hooks are shared by the whole program, so the previous ones are kept and put back after
    // the last frame.
    const HostHooks saved = getHostHooks();
    HostHooks hooks;
    hooks.mpTrace = [](const char* line) { gTraced.emplace_back(line); };
    setHostHooks(hooks);
    gTraced.clear();
    G::CActor* shop = tagged(kTagged | bit(36), {400.0f, 0.0f, 0.0f});
    frameSprites();
    frameSprites();
    ASSERT_EQ(gTraced.size(), 2u) << "the same sprites are traced once";
    EXPECT_EQ(gTraced[0], "radar sprites 1");
    // rfind with position 0 tests whether the line starts with this text. The shop is far to the
    // right, so it is pinned at 960 + 768 = 1728 and turned by 90 degrees.
    EXPECT_EQ(gTraced[1].rfind("radar sprite Radar_Shop at 1728.0 540.0 side 80.0 turned 90.0 colour ffffffff", 0), 0u)
        << gTraced[1];
    // Moves the shop to -z, which is up on the screen. The icon then goes to 540 - 432 = 108 and
    // is upright again.
    shop->setTransformFromFacing({0.0f, 0.0f, -400.0f}, {1.0f, 0.0f, 0.0f});
    frameSprites();
    setHostHooks(saved);
    ASSERT_EQ(gTraced.size(), 4u);
    EXPECT_EQ(gTraced[3], "radar sprite Radar_Shop at 960.0 108.0 side 80.0 turned 0.0 colour ffffffff");
}

// The actors form a grid of 100 by 50 at distances of 10, reaching far beyond the boundary on all
// sides, so many of them are pinned.
TEST_F(RadarWorldTest, AThousandsStrongCrowdDrawsWithoutOverflow)
{
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_NE(tagged(kTagged, {float(i % 100) * 10.0f - 500.0f, 0.0f, float(i / 100) * 10.0f - 250.0f}), nullptr)
            << i;
    // 36000 vertices have room for 6000 sprites, more than the 5000 actors can need at one each.
    EXPECT_GT(frameSprites(6000 * 6), 100u);
    // The full batch keeps what fits.
    EXPECT_EQ(frameSprites(60), 10u);
}

} // namespace
} // namespace Kiv::Solvane
