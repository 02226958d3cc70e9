#include "Client/Views/HUD/HUDRadar.h"

#include "Client/App/HostHooks.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivBase/Math/Projection.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.14159265358979f;
constexpr float kSteepRatio = 99999.0f;
constexpr uint32_t kFlagOnRadar = 33;
constexpr uint32_t kFirstHeroBit = 43;
constexpr uint32_t kLastHeroBit = 48;
constexpr uint64_t bit(uint32_t index) { return 1ull << index; }
constexpr uint64_t kHeroBits = bit(43) | bit(44) | bit(45) | bit(46) | bit(47) | bit(48);
constexpr uint64_t kMarkerBits = bit(34) | bit(35) | bit(36) | bit(37) | bit(38) | bit(39) | bit(40);
// A projected point behind the camera is replaced by the point this far
// from the camera toward it.
constexpr float kBehindDistance = 25.0f;
constexpr float kGlowSide = 140.0f;
constexpr float kGlowPulse = 50.0f;
constexpr float kGlowRate = 1.4f;

// RGBA bytes, red in the low byte.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
// The frames by their place in the table: the plain tag, bits 34 to 42,
// the heroes of bits 43 to 48, the glow.
const char* const kFrameNames[HUDRadar::kFrameCount] = {
    "plaque_elite1",   "plaque_elite3",  "hud_interact",    "Radar_Shop",       "Radar_Dreamer",  "Radar_Dragon",
    "Radar_Artifact",  "Radar_Shimmering", "Radar_Gauntlet", "Radar_SwapChar",  "Radar_Jexamunde", "Radar_Zevrakin",
    "Radar_Yuskavarin", "Radar_Praxton",  "Radar_Ulvey",     "Radar_Kettlejaw", "Radar_Glow"};
constexpr uint32_t kFirstMarkerFrame = 1;
constexpr uint32_t kGauntletFrame = 8;
constexpr uint32_t kSwapFrame = 9;
constexpr uint32_t kFirstHeroFrame = 10;
const uint32_t kHeroGlows[] = {
    rgba(176, 38, 255, 255), rgba(11, 130, 255, 255),  rgba(255, 142, 66, 255),
    rgba(227, 0, 0, 255),    rgba(200, 200, 200, 255), rgba(200, 200, 200, 255),
};

// A frame's texture coordinates: u of its left and right edges, v of its
// top and bottom ones.
struct FrameCoordinates {
    float mLeft, mRight, mTop, mBottom;
};

FrameCoordinates coordinatesOf(const C::AtlasEntry& frame, float textureWidth, float textureHeight)
{
    return {float(frame.x()) / textureWidth, float(frame.x() + frame.width()) / textureWidth,
            1.0f - float(frame.y()) / textureHeight, 1.0f - float(frame.y() + frame.height()) / textureHeight};
}

void putVertex(C::CompositeVertex& vertex, float x, float y, uint32_t color, float u, float v)
{
    vertex.mX = x;
    vertex.mY = y;
    vertex.mZ = 0.0f;
    vertex.mRed = uint8_t(color);
    vertex.mGreen = uint8_t(color >> 8);
    vertex.mBlue = uint8_t(color >> 16);
    vertex.mAlpha = uint8_t(color >> 24);
    vertex.mU = u;
    vertex.mV = v;
}

// One sprite's six vertices at (x, y), its extents from the anchor given,
// turned by the angle of that cosine and sine; nothing with fewer than six
// vertices free.
inline void writeSprite(C::VertexWriter& batch, uint32_t color, const FrameCoordinates& uv, float x, float y,
                        float left, float right, float top, float bottom, float c, float s)
{
    const int64_t room = int64_t(batch.mCapacity) - int64_t(batch.mWritten);
    if (!batch.mpNext || room < int64_t(C::kQuadVertices))
        return;
    // The four corners: (-left, -top), (-left, bottom), (right, -top),
    // (right, bottom).
    const float topLeftX = x + -left * c - -top * s;
    const float topLeftY = y + -left * s + -top * c;
    const float bottomLeftX = x + -left * c - bottom * s;
    const float bottomLeftY = y + -left * s + bottom * c;
    const float topRightX = x + right * c - -top * s;
    const float topRightY = y + right * s + -top * c;
    const float bottomRightX = x + right * c - bottom * s;
    const float bottomRightY = y + right * s + bottom * c;
    C::CompositeVertex* out = batch.mpNext;
    putVertex(out[0], topLeftX, topLeftY, color, uv.mLeft, uv.mTop);
    putVertex(out[1], bottomLeftX, bottomLeftY, color, uv.mLeft, uv.mBottom);
    putVertex(out[2], topRightX, topRightY, color, uv.mRight, uv.mTop);
    putVertex(out[3], bottomLeftX, bottomLeftY, color, uv.mLeft, uv.mBottom);
    putVertex(out[4], bottomRightX, bottomRightY, color, uv.mRight, uv.mBottom);
    putVertex(out[5], topRightX, topRightY, color, uv.mRight, uv.mTop);
    batch.mpNext += C::kQuadVertices;
    batch.mWritten += C::kQuadVertices;
}

} // namespace

struct HUDRadar::FrameState {
    // Null: the frame is not in the atlas.
    const C::AtlasEntry* mpFrames[kFrameCount];
    FrameCoordinates mCoordinates[kFrameCount];
    float mTextureWidth;
    float mTextureHeight;
    float mMargin;
    Vector2 mShift;
    float mGlowSide;
};

HUDRadar::HUDRadar() : HUDWidget(0x00000000u, 256, 256)
{
    setLayoutFlags(kLayoutFlags);
    // The radar measures the screen by its own size: a layout that fills
    // the node gives it the whole of its parent, not the widget's size.
    setMinSize({0, 0});
    setMaxSize({C::kLayoutMaxLength, C::kLayoutMaxLength});
    mAtlas.load(kAtlasPath);
    for (uint32_t i = 0; i < kFrameCount; ++i)
        mFrameIds[i] = Kiv::Rasterizer::ResourceManager::regionNameHash(kFrameNames[i]);
}

HUDRadar::~HUDRadar()
{
    mAtlas.clear();
}

namespace {

// The first rule that matches: a marker of bits 34 to 40 (in that order,
// bit 40 being what is left), the gauntlet, the swap point, the first hero.
inline HUDRadar::Icon iconOf(uint64_t flags)
{
    const uint32_t markers = uint32_t(flags >> 34) & 0x7Fu;
    const uint32_t heroes = uint32_t(flags >> kFirstHeroBit) & 0x3Fu;
    uint32_t frame = 0;
    uint32_t glow = HUDRadar::kWhite;
    if (markers)
        frame = kFirstMarkerFrame + std::min(uint32_t(std::countr_zero(markers)), 6u);
    else if (flags & bit(41))
        frame = kGauntletFrame;
    else if (flags & bit(42))
        frame = kSwapFrame;
    else if (heroes) {
        const uint32_t hero = uint32_t(std::countr_zero(heroes));
        frame = kFirstHeroFrame + hero;
        glow = kHeroGlows[hero];
    }
    const float size = heroes ? 110.0f : (flags & bit(34)) ? 100.0f : 80.0f;
    return {kFrameNames[frame], frame, size, heroes != 0, glow, (flags & bit(35)) == 0};
}

} // namespace

HUDRadar::Icon HUDRadar::chooseIcon(uint64_t flags)
{
    return iconOf(flags);
}

namespace {

// The bodies of the boundary's measures, inline for the frame's loop:
// nothing that depends on the node alone is worked out per actor again,
// and the side of the rectangle is picked without a branch.
inline float rectangleEdgeScaleOf(const Vector2& d, const Vector2& centre, const Vector2& size, float inset)
{
    const float w = size.x;
    const float h = size.y;
    // The ray from the centre along d meets the vertical edge on its side
    // when |d.x| / |d.y| >= w / h (a ray with no height at all counts as
    // 99999 to 1), else the horizontal one. That is where the segment along
    // d, scaled by (1 + inset) and reaching past the half diagonal, cuts the
    // edge, for every length of d.
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    // In 32-bit flags, not bools: a loop over many directions runs several
    // at once.
    const uint32_t flat = uint32_t(ay < kEpsilon);
    const uint32_t steep = (flat & uint32_t(kSteepRatio >= w / h)) | (~flat & uint32_t(ax * h >= ay * w) & 1u);
    const float edgeX = d.x >= 0.0f ? w * (1.0f - inset / 2.0f) - centre.x : centre.x - w * inset / 2.0f;
    const float edgeY = d.y >= 0.0f ? h * (1.0f - inset / 2.0f) - centre.y : centre.y - h * inset / 2.0f;
    const float along = steep ? ax : ay;
    const float edge = std::max(steep ? edgeX : edgeY, 0.0f);
    // Divided unconditionally (by 1 where the answer is 0), so that loops
    // over many directions run several at once.
    const float quotient = edge / (along > 0.0f ? along : 1.0f);
    return along > 0.0f ? quotient : 0.0f;
}

// The boundary curves the shape picks: one curve, or a blend of two.
enum class Boundary { kCircle, kEllipse, kRectangle, kCircleToEllipse, kEllipseToRectangle };

Boundary boundaryOf(float shape)
{
    if (shape == 0.0f)
        return Boundary::kEllipse;
    if (shape < 0.0f)
        return shape == -1.0f ? Boundary::kCircle : Boundary::kCircleToEllipse;
    return shape == 1.0f ? Boundary::kRectangle : Boundary::kEllipseToRectangle;
}

// The boundary along d as a multiple of |d| for the curve K of the shape;
// inverseR is 1 / |d|.
template <Boundary K>
inline float boundaryScaleAs(const Vector2& d, float inverseR, float width, float height, float shape, float inset)
{
    float ellipse = 0.0f;
    if constexpr (K != Boundary::kCircle && K != Boundary::kRectangle) {
        const float toEllipseX = 2.0f / width;
        const float toEllipseY = 2.0f / height;
        const float ex = d.x * toEllipseX;
        const float ey = d.y * toEllipseY;
        ellipse = (1.0f - inset) / std::sqrt(ex * ex + ey * ey);
    }
    if constexpr (K == Boundary::kEllipse)
        return ellipse;
    if constexpr (K == Boundary::kCircle || K == Boundary::kCircleToEllipse) {
        const float circle = (0.5f - 0.5f * inset) * std::min(width, height) * inverseR;
        if constexpr (K == Boundary::kCircle)
            return circle;
        else
            return circle + (1.0f + shape) * (ellipse - circle);
    }
    if constexpr (K == Boundary::kRectangle || K == Boundary::kEllipseToRectangle) {
        const float rectangle = rectangleEdgeScaleOf(d, {width / 2.0f, height / 2.0f}, {width, height}, inset);
        if constexpr (K == Boundary::kRectangle)
            return rectangle;
        else
            return ellipse + shape * (rectangle - ellipse);
    }
}

float boundaryScaleOf(const Vector2& d, float inverseR, float width, float height, float shape, float inset)
{
    switch (boundaryOf(shape)) {
    case Boundary::kCircle:
        return boundaryScaleAs<Boundary::kCircle>(d, inverseR, width, height, shape, inset);
    case Boundary::kEllipse:
        return boundaryScaleAs<Boundary::kEllipse>(d, inverseR, width, height, shape, inset);
    case Boundary::kRectangle:
        return boundaryScaleAs<Boundary::kRectangle>(d, inverseR, width, height, shape, inset);
    case Boundary::kCircleToEllipse:
        return boundaryScaleAs<Boundary::kCircleToEllipse>(d, inverseR, width, height, shape, inset);
    case Boundary::kEllipseToRectangle:
        break;
    }
    return boundaryScaleAs<Boundary::kEllipseToRectangle>(d, inverseR, width, height, shape, inset);
}

} // namespace

float HUDRadar::rectangleEdgeScale(const Vector2& d, const Vector2& centre, const Vector2& size, float inset)
{
    return rectangleEdgeScaleOf(d, centre, size, inset);
}

float HUDRadar::rectangleEdgeDistance(const Vector2& d, const Vector2& centre, const Vector2& size, float inset)
{
    return rectangleEdgeScaleOf(d, centre, size, inset) * std::sqrt(d.x * d.x + d.y * d.y);
}

float HUDRadar::boundaryScale(const Vector2& d, float r, float width, float height, float shape, float inset)
{
    return boundaryScaleOf(d, 1.0f / r, width, height, shape, inset);
}

float HUDRadar::boundaryDistance(const Vector2& d, float width, float height, float shape, float inset)
{
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    return r > 0.0f ? r * boundaryScale(d, r, width, height, shape, inset) : 0.0f;
}

namespace {

// Where one projection's icon goes on a w x h node (w, h > 0): pinned to
// the boundary beyond it, in place within the band, else not shown (nor
// closer than the minimum distance, nor exactly at the centre). Free of
// branches on the projection, so that a frame's loop over its actors runs
// several at once.
struct Spot {
    float mX, mY;
    float mDx, mDy, mR, mInverseR;
    // 1 or 0, as 32-bit flags for the same reason.
    uint32_t mPinned;
    uint32_t mShown;
};

// The spot of a projection against the boundary: its distance as a
// multiple of r (beyond it when below 1) given.
inline Spot spotFrom(float px, float py, float cx, float cy, float dx, float dy, float r, float inverseR, float k,
                     float band)
{
    Spot spot;
    spot.mDx = dx;
    spot.mDy = dy;
    spot.mR = r;
    spot.mInverseR = inverseR;
    spot.mPinned = uint32_t(k < 1.0f);
    const uint32_t inPlace = uint32_t(k * (1.0f - band) < 1.0f);
    spot.mX = spot.mPinned ? cx + dx * k : px;
    spot.mY = spot.mPinned ? cy + dy * k : py;
    // Bitwise, not short-circuit: no branch in a loop over many.
    spot.mShown = uint32_t(r >= HUDRadar::kMinimumDistance) & (spot.mPinned | inPlace) &
                  (uint32_t(spot.mX != cx) | uint32_t(spot.mY != cy));
    return spot;
}

template <Boundary K>
inline Spot spotAs(float px, float py, float w, float h, float shape, float inset, float band)
{
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const float dx = px - cx;
    const float dy = py - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float inverseR = 1.0f / r;
    const float k = boundaryScaleAs<K>({dx, dy}, inverseR, w, h, shape, inset);
    return spotFrom(px, py, cx, cy, dx, dy, r, inverseR, k, band);
}

Spot spotOf(float px, float py, float w, float h, float shape, float inset, float band)
{
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const float dx = px - cx;
    const float dy = py - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float inverseR = 1.0f / r;
    const float k = boundaryScaleOf({dx, dy}, inverseR, w, h, shape, inset);
    return spotFrom(px, py, cx, cy, dx, dy, r, inverseR, k, band);
}

// The spots of a frame's projections for the curve K, with the unit
// vectors toward them; shown is 1 where the actor gets an icon.
// The lanes are distinct arrays (restrict): the loop runs several at once.
template <Boundary K>
void spotsAs(uint32_t count, const float* __restrict screenX, const float* __restrict screenY, float w, float h,
             float shape, float inset, float band, float* __restrict spotX, float* __restrict spotY,
             float* __restrict unitX, float* __restrict unitY, uint32_t* __restrict shown)
{
    for (uint32_t i = 0; i < count; ++i) {
        const Spot spot = spotAs<K>(screenX[i], screenY[i], w, h, shape, inset, band);
        spotX[i] = spot.mX;
        spotY[i] = spot.mY;
        unitX[i] = spot.mDx * spot.mInverseR;
        unitY[i] = spot.mDy * spot.mInverseR;
        shown[i] = spot.mShown;
    }
}

} // namespace

bool HUDRadar::place(const Vector2& projected, float width, float height, Placement& out) const
{
    // A zero-sized node has no centre to measure from.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    const Spot spot = spotOf(projected.x, projected.y, width, height, mShape, mInset, mBand);
    out.mAt = {spot.mX, spot.mY};
    out.mDirection = {spot.mDx, spot.mDy};
    out.mDistance = spot.mR;
    out.mbPinned = spot.mPinned != 0;
    return spot.mShown != 0;
}

bool HUDRadar::beginFrame(FrameState& state) const
{
    const Kiv::Rasterizer::Texture* texture = mAtlas.readyTexture();
    if (!texture || texture->mWidth == 0 || texture->mHeight == 0)
        return false;
    state.mTextureWidth = float(texture->mWidth);
    state.mTextureHeight = float(texture->mHeight);
    for (uint32_t i = 0; i < kFrameCount; ++i) {
        state.mpFrames[i] = mAtlas.findEntryById(mFrameIds[i]);
        if (state.mpFrames[i])
            state.mCoordinates[i] = coordinatesOf(*state.mpFrames[i], state.mTextureWidth, state.mTextureHeight);
    }
    const C::ScreenInsets insets = C::getSafeAreaInsets();
    state.mMargin = std::max({float(insets.mLeft), float(insets.mRight), kMinimumMargin});
    const C::ViewOffset view = C::getViewOffset();
    state.mShift = {float(view.mMargins.mLeft), float(view.mMargins.mTop)};
    state.mGlowSide = kGlowSide - kGlowPulse * std::fabs(std::sin(kGlowRate * mClock));
    return true;
}

void HUDRadar::drawActor(C::VertexWriter& batch, uint64_t flags, const Vector2& projected, const Vector2& size,
                         const Vector2& scale)
{
    FrameState state;
    Placement placement;
    if (!beginFrame(state) || !place(projected, size.x, size.y, placement))
        return;
    const float inverse = 1.0f / placement.mDistance;
    drawSprites(batch, state, flags, placement.mAt, placement.mDirection.x * inverse,
                placement.mDirection.y * inverse, size, scale);
}

void HUDRadar::drawSprites(C::VertexWriter& batch, const FrameState& state, uint64_t flags, const Vector2& spot,
                           float unitX, float unitY, const Vector2& size, const Vector2& scale) const
{
    const Icon icon = iconOf(flags);
    // Turned by pi / 2 + atan2(d.y, d.x): the cosine is -d.y / r and the
    // sine d.x / r, no trigonometry needed.
    const float cosine = icon.mbRotates ? -unitY : 1.0f;
    const float sine = icon.mbRotates ? unitX : 0.0f;
    const float margin = state.mMargin;
    Vector2 at{std::clamp(spot.x, margin, std::max(margin, size.x - margin)),
               std::clamp(spot.y, margin, std::max(margin, size.y - margin))};
    at = {at.x * scale.x, at.y * scale.y};
    // Anchored at the centre: the extents on either side are equal.
    if (icon.mbGlow && state.mpFrames[kGlowFrame]) {
        const float halfX = scale.x * state.mGlowSide * 0.5f;
        const float halfY = scale.y * state.mGlowSide * 0.5f;
        writeSprite(batch, icon.mGlowColor, state.mCoordinates[kGlowFrame], at.x, at.y, halfX, halfX, halfY, halfY,
                    cosine, sine);
    }
    if (state.mpFrames[icon.mFrameIndex]) {
        const float halfX = scale.x * icon.mSize * 0.5f;
        const float halfY = scale.y * icon.mSize * 0.5f;
        writeSprite(batch, kWhite, state.mCoordinates[icon.mFrameIndex], at.x + state.mShift.x, at.y + state.mShift.y,
                    halfX, halfX, halfY, halfY, cosine, sine);
    }
}

void HUDRadar::growLanes(uint32_t room)
{
    if (mActors.size() >= room)
        return;
    mActors.resize(room);
    mLanes.mGroundX.resize(room);
    mLanes.mGroundZ.resize(room);
    mLanes.mFlags.resize(room);
    mLanes.mScreenX.resize(room);
    mLanes.mScreenY.resize(room);
    mLanes.mBehind.resize(room);
    mLanes.mSpotX.resize(room);
    mLanes.mSpotY.resize(room);
    mLanes.mUnitX.resize(room);
    mLanes.mUnitY.resize(room);
    mLanes.mShown.resize(room);
}

void HUDRadar::draw(C::VertexWriter& batch)
{
    G::Camera* camera = mpWorldView ? dynamic_cast<G::Camera*>(mpWorldView->mCamera.resolve()) : nullptr;
    if (!camera || !G::ActorHelpers::hasLocalPlayerActor())
        return;
    const Vector2 size = getSize();
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    G::ActorQuery query;
    query.mRequiredStateFlags = bit(kFlagOnRadar);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
    query.setOption(G::ActorQuery::kReservedOption, false);
    // Room for every actor that may exist: grown only when that number
    // grows, never on the stack.
    const uint32_t room = G::getComponentTypeUsed(G::CAttributeSet::sTypeIndex);
    growLanes(room);
    const uint32_t count = room ? G::collectActorsMatching(query, mActors.data(), room, nullptr) : 0;
    FrameState state;
    if (!count || !beginFrame(state))
        return;
    const C::CompositeVertex* first = batch.mpNext;

    const Vector3 eye = [&] {
        const Kiv::Math::Matrix4 toWorld = camera->getCameraToWorldMatrix();
        return Vector3{toWorld.m[12], toWorld.m[13], toWorld.m[14]};
    }();
    // The camera's view and projection, read once for the frame: a ground
    // point (x, 0, z) goes to the clip x, y and w of their product.
    const Kiv::Math::Matrix4 view = camera->getViewMatrix();
    const Kiv::Math::Matrix4 projection = camera->getProjectionMatrix();
    Kiv::Math::Matrix4 toClip;
    Kiv::Math::Matrix4::multiply(toClip, view, projection);
    const uint32_t width = uint32_t(size.x);
    const uint32_t height = uint32_t(size.y);
    const float screenWidth = float(width);
    const float screenHeight = float(height);
    const Vector2 scale = getWorldTransform().mScale;
    // The lanes through local pointers: no store of the passes can change
    // where they point, so each pass runs several actors at once.
    float* groundX = mLanes.mGroundX.data();
    float* groundZ = mLanes.mGroundZ.data();
    uint64_t* flags = mLanes.mFlags.data();
    float* screenX = mLanes.mScreenX.data();
    float* screenY = mLanes.mScreenY.data();
    uint32_t* behind = mLanes.mBehind.data();
    float* spotX = mLanes.mSpotX.data();
    float* spotY = mLanes.mSpotY.data();
    float* unitX = mLanes.mUnitX.data();
    float* unitY = mLanes.mUnitY.data();
    uint32_t* shown = mLanes.mShown.data();
    const G::CActor* const* actors = mActors.data();

    // The actors' ground points and flags, then their projections; a point
    // behind the camera (clip w below 1) is projected again from 25 units
    // toward it, one at a time.
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3 ground = actors[i]->getPosition();
        groundX[i] = ground.x;
        groundZ[i] = ground.z;
    }
    G::getWorldFlags(reinterpret_cast<const G::Component* const*>(actors), count, flags);
    const float* m = toClip.m;
    const float m0 = m[0], m1 = m[1], m3 = m[3], m8 = m[8], m9 = m[9], m11 = m[11], m12 = m[12], m13 = m[13],
                m15 = m[15];
    uint32_t anyBehind = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float x = groundX[i];
        const float z = groundZ[i];
        const float clipX = m0 * x + m8 * z + m12;
        const float clipY = m1 * x + m9 * z + m13;
        const float clipW = m3 * x + m11 * z + m15;
        const bool isBehind = !(clipW >= 1.0f);
        const float inverseW = 1.0f / (isBehind ? 1.0f : clipW);
        screenX[i] = (clipX * inverseW * 0.5f + 0.5f) * screenWidth;
        screenY[i] = (-clipY * inverseW * 0.5f + 0.5f) * screenHeight;
        behind[i] = isBehind ? 1u : 0u;
        anyBehind |= behind[i];
    }
    for (uint32_t i = 0; anyBehind && i < count; ++i) {
        if (!behind[i])
            continue;
        const Vector3 p{groundX[i], 0.0f, groundZ[i]};
        Vector3 screen{0.0f, 0.0f, 0.0f};
        if (!Kiv::Math::worldToScreen(screen, p, view, projection, width, height)) {
            const Vector3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
            const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
            if (lengthSquared >= kEpsilon) {
                const float k = kBehindDistance / std::sqrt(lengthSquared);
                if (!Kiv::Math::worldToScreen(screen, {eye.x + d.x * k, eye.y + d.y * k, eye.z + d.z * k}, view,
                                              projection, width, height))
                    screen = {std::nanf(""), std::nanf(""), 0.0f}; // no icon
            }
        }
        screenX[i] = screen.x;
        screenY[i] = screen.y;
    }
    // Where each icon goes, for the boundary curve of the shape.
    const float shape = mShape;
    const float inset = mInset;
    const float band = mBand;
    const float w = size.x;
    const float h = size.y;
    switch (boundaryOf(shape)) {
    case Boundary::kCircle:
        spotsAs<Boundary::kCircle>(count, screenX, screenY, w, h, shape, inset, band, spotX, spotY, unitX, unitY,
                                   shown);
        break;
    case Boundary::kEllipse:
        spotsAs<Boundary::kEllipse>(count, screenX, screenY, w, h, shape, inset, band, spotX, spotY, unitX, unitY,
                                    shown);
        break;
    case Boundary::kRectangle:
        spotsAs<Boundary::kRectangle>(count, screenX, screenY, w, h, shape, inset, band, spotX, spotY, unitX, unitY,
                                      shown);
        break;
    case Boundary::kCircleToEllipse:
        spotsAs<Boundary::kCircleToEllipse>(count, screenX, screenY, w, h, shape, inset, band, spotX, spotY, unitX,
                                            unitY, shown);
        break;
    case Boundary::kEllipseToRectangle:
        spotsAs<Boundary::kEllipseToRectangle>(count, screenX, screenY, w, h, shape, inset, band, spotX, spotY,
                                               unitX, unitY, shown);
        break;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (shown[i])
            drawSprites(batch, state, flags[i], {spotX[i], spotY[i]}, unitX[i], unitY[i], size, scale);
    if (getHostHooks().mpTrace)
        traceSprites(first, batch.mpNext, state);
}

void HUDRadar::traceSprites(const C::CompositeVertex* first, const C::CompositeVertex* end,
                            const FrameState& state)
{
    // A line for every sprite, whenever the frame's sprites differ from
    // the last traced ones.
    uint64_t signature = 1469598103934665603ull;
    for (const auto* byte = reinterpret_cast<const uint8_t*>(first); byte < reinterpret_cast<const uint8_t*>(end);
         ++byte)
        signature = (signature ^ *byte) * 1099511628211ull;
    if (signature == mTracedSignature)
        return;
    mTracedSignature = signature;
    const uint32_t sprites = uint32_t(end - first) / C::kQuadVertices;
    traceLine("radar sprites %u", unsigned(sprites));
    for (const C::CompositeVertex* v = first; v + C::kQuadVertices <= end; v += C::kQuadVertices) {
        const char* name = "?";
        for (uint32_t i = 0; i < kFrameCount; ++i)
            if (const C::AtlasEntry* entry = state.mpFrames[i])
                if (v[0].mU == float(entry->x()) / state.mTextureWidth &&
                    v[0].mV == 1.0f - float(entry->y()) / state.mTextureHeight)
                    name = kFrameNames[i];
        const float side = std::sqrt((v[2].mX - v[0].mX) * (v[2].mX - v[0].mX) + (v[2].mY - v[0].mY) * (v[2].mY - v[0].mY));
        float degrees = std::atan2(v[2].mY - v[0].mY, v[2].mX - v[0].mX) * 180.0f / kPi;
        if (degrees < -0.05f)
            degrees += 360.0f;
        traceLine("radar sprite %s at %.1f %.1f side %.1f turned %.1f colour %02x%02x%02x%02x", name,
                  double((v[0].mX + v[4].mX) / 2.0f), double((v[0].mY + v[4].mY) / 2.0f), double(side),
                  double(std::fabs(degrees) < 0.05f ? 0.0f : degrees), v[0].mRed, v[0].mGreen, v[0].mBlue,
                  v[0].mAlpha);
    }
}

void HUDRadar::onDeviceKindChanged(uint16_t mask)
{
    mShape = (mask & kPointerDeviceMask) ? kPointerShape : kOtherShape;
    mInset = kDefaultInset;
    mBand = kDefaultBand;
}

void HUDRadar::emitSprite(C::VertexWriter& batch, uint32_t color, const char* frame, const C::TextureRef& atlas,
                          bool flipX, bool flipY, float x, float y, float width, float height, float scaleX,
                          float scaleY, float anchorX, float anchorY, float rotation)
{
    const Kiv::Rasterizer::Texture* texture = atlas.readyTexture();
    const C::AtlasEntry* entry = frame ? atlas.findEntry(frame) : nullptr;
    if (!texture || !entry || texture->mWidth == 0 || texture->mHeight == 0)
        return;
    emitSprite(batch, color, *entry, float(texture->mWidth), float(texture->mHeight), flipX, flipY, x, y, width,
               height, scaleX, scaleY, anchorX, anchorY, rotation);
}

void HUDRadar::emitSprite(C::VertexWriter& batch, uint32_t color, const C::AtlasEntry& frame, float textureWidth,
                          float textureHeight, bool flipX, bool flipY, float x, float y, float width, float height,
                          float scaleX, float scaleY, float anchorX, float anchorY, float rotation)
{
    emitTurnedSprite(batch, color, frame, textureWidth, textureHeight, flipX, flipY, x, y, width, height, scaleX,
                     scaleY, anchorX, anchorY, std::cos(rotation), std::sin(rotation));
}

void HUDRadar::emitTurnedSprite(C::VertexWriter& batch, uint32_t color, const C::AtlasEntry& frame,
                                float textureWidth, float textureHeight, bool flipX, bool flipY, float x, float y,
                                float width, float height, float scaleX, float scaleY, float anchorX, float anchorY,
                                float c, float s)
{
    FrameCoordinates uv = coordinatesOf(frame, textureWidth, textureHeight);
    if (flipX)
        std::swap(uv.mLeft, uv.mRight);
    if (flipY)
        std::swap(uv.mTop, uv.mBottom);
    writeSprite(batch, color, uv, x, y, scaleX * width * anchorX, scaleX * width * (1.0f - anchorX),
                scaleY * height * anchorY, scaleY * height * (1.0f - anchorY), c, s);
}

uint32_t HUDRadar::getTextures(Kiv::Rasterizer::Texture** out)
{
    Kiv::Rasterizer::Texture* texture = mAtlas.readyTexture();
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

const Kiv::Rasterizer::Program* HUDRadar::getShader()
{
    return C::Drawable::getShader();
}

} // namespace Kiv::Solvane
