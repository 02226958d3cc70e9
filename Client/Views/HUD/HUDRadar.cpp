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

} // namespace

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

HUDRadar::Icon HUDRadar::chooseIcon(uint64_t flags)
{
    uint32_t frame = 0;
    uint32_t glow = kWhite;
    if (flags & kMarkerBits) {
        // Bits 34 to 39 in order; bit 40 is what is left.
        uint32_t i = 0;
        while (i < 6 && !(flags & bit(34 + i)))
            ++i;
        frame = kFirstMarkerFrame + i;
    } else if (flags & bit(41)) {
        frame = kGauntletFrame;
    } else if (flags & bit(42)) {
        frame = kSwapFrame;
    } else {
        for (uint32_t b = kFirstHeroBit; b <= kLastHeroBit; ++b)
            if (flags & bit(b)) {
                frame = kFirstHeroFrame + (b - kFirstHeroBit);
                glow = kHeroGlows[b - kFirstHeroBit];
                break;
            }
    }
    Icon icon{kFrameNames[frame], frame, 80.0f, false, glow, (flags & bit(35)) == 0};
    if (flags & bit(34))
        icon.mSize = 100.0f;
    if (flags & kHeroBits) {
        icon.mSize = 110.0f;
        icon.mbGlow = true;
    }
    return icon;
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
    const bool steep = ay < kEpsilon ? kSteepRatio >= w / h : ax * h >= ay * w;
    const float edgeX = d.x >= 0.0f ? w * (1.0f - inset / 2.0f) - centre.x : centre.x - w * inset / 2.0f;
    const float edgeY = d.y >= 0.0f ? h * (1.0f - inset / 2.0f) - centre.y : centre.y - h * inset / 2.0f;
    const float along = steep ? ax : ay;
    const float edge = std::max(steep ? edgeX : edgeY, 0.0f);
    return along > 0.0f ? edge / along : 0.0f;
}

// inverseR is 1 / |d|.
inline float boundaryScaleOf(const Vector2& d, float inverseR, float width, float height, float shape, float inset)
{
    const float toEllipseX = 2.0f / width;
    const float toEllipseY = 2.0f / height;
    const float ex = d.x * toEllipseX;
    const float ey = d.y * toEllipseY;
    const float ellipse = (1.0f - inset) / std::sqrt(ex * ex + ey * ey);
    if (shape == 0.0f)
        return ellipse;
    if (shape < 0.0f) {
        const float circle = (0.5f - 0.5f * inset) * std::min(width, height) * inverseR;
        return shape == -1.0f ? circle : circle + (1.0f + shape) * (ellipse - circle);
    }
    const float rectangle = rectangleEdgeScaleOf(d, {width / 2.0f, height / 2.0f}, {width, height}, inset);
    return shape == 1.0f ? rectangle : ellipse + shape * (rectangle - ellipse);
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
    bool mbPinned;
    bool mbShown;
};

inline Spot spotOf(float px, float py, float w, float h, float shape, float inset, float band)
{
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    Spot spot;
    spot.mDx = px - cx;
    spot.mDy = py - cy;
    spot.mR = std::sqrt(spot.mDx * spot.mDx + spot.mDy * spot.mDy);
    spot.mInverseR = 1.0f / spot.mR;
    // The boundary as a multiple of r: beyond it when below 1.
    const float k = boundaryScaleOf({spot.mDx, spot.mDy}, spot.mInverseR, w, h, shape, inset);
    spot.mbPinned = k < 1.0f;
    const bool inPlace = k * (1.0f - band) < 1.0f;
    spot.mX = spot.mbPinned ? cx + spot.mDx * k : px;
    spot.mY = spot.mbPinned ? cy + spot.mDy * k : py;
    spot.mbShown = spot.mR >= HUDRadar::kMinimumDistance && (spot.mbPinned || inPlace) &&
                   !(spot.mX == cx && spot.mY == cy);
    return spot;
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
    out.mbPinned = spot.mbPinned;
    return spot.mbShown;
}

bool HUDRadar::beginFrame(FrameState& state) const
{
    const Kiv::Rasterizer::Texture* texture = mAtlas.readyTexture();
    if (!texture || texture->mWidth == 0 || texture->mHeight == 0)
        return false;
    for (uint32_t i = 0; i < kFrameCount; ++i)
        state.mpFrames[i] = mAtlas.findEntryById(mFrameIds[i]);
    state.mTextureWidth = float(texture->mWidth);
    state.mTextureHeight = float(texture->mHeight);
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
    const Icon icon = chooseIcon(flags);
    // Turned by pi / 2 + atan2(d.y, d.x): the cosine is -d.y / r and the
    // sine d.x / r, no trigonometry needed.
    const float cosine = icon.mbRotates ? -unitY : 1.0f;
    const float sine = icon.mbRotates ? unitX : 0.0f;
    const float margin = state.mMargin;
    Vector2 at{std::clamp(spot.x, margin, std::max(margin, size.x - margin)),
               std::clamp(spot.y, margin, std::max(margin, size.y - margin))};
    at = {at.x * scale.x, at.y * scale.y};
    if (icon.mbGlow && state.mpFrames[kGlowFrame])
        emitTurnedSprite(batch, icon.mGlowColor, *state.mpFrames[kGlowFrame], state.mTextureWidth,
                         state.mTextureHeight, false, false, at.x, at.y, state.mGlowSide, state.mGlowSide, scale.x,
                         scale.y, 0.5f, 0.5f, cosine, sine);
    if (const C::AtlasEntry* frame = state.mpFrames[icon.mFrameIndex])
        emitTurnedSprite(batch, kWhite, *frame, state.mTextureWidth, state.mTextureHeight, false, false,
                         at.x + state.mShift.x, at.y + state.mShift.y, icon.mSize, icon.mSize, scale.x, scale.y,
                         0.5f, 0.5f, cosine, sine);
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
    Lanes& lanes = mLanes;

    // The actors' ground points and flags, then their projections, several
    // at once; a point behind the camera (clip w below 1) is projected
    // again from 25 units toward it, one at a time.
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3 ground = mActors[i]->getPosition();
        lanes.mGroundX[i] = ground.x;
        lanes.mGroundZ[i] = ground.z;
        lanes.mFlags[i] = G::getWorldFlags(mActors[i]);
    }
    const float* m = toClip.m;
    for (uint32_t i = 0; i < count; ++i) {
        const float x = lanes.mGroundX[i];
        const float z = lanes.mGroundZ[i];
        const float clipX = m[0] * x + m[8] * z + m[12];
        const float clipY = m[1] * x + m[9] * z + m[13];
        const float clipW = m[3] * x + m[11] * z + m[15];
        const bool behind = !(clipW >= 1.0f);
        const float inverseW = 1.0f / (behind ? 1.0f : clipW);
        lanes.mScreenX[i] = (clipX * inverseW * 0.5f + 0.5f) * screenWidth;
        lanes.mScreenY[i] = (-clipY * inverseW * 0.5f + 0.5f) * screenHeight;
        lanes.mBehind[i] = behind ? 1 : 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!lanes.mBehind[i])
            continue;
        const Vector3 p{lanes.mGroundX[i], 0.0f, lanes.mGroundZ[i]};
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
        lanes.mScreenX[i] = screen.x;
        lanes.mScreenY[i] = screen.y;
    }
    // Where each icon goes, several at once.
    const float shape = mShape;
    const float inset = mInset;
    const float band = mBand;
    for (uint32_t i = 0; i < count; ++i) {
        const Spot spot = spotOf(lanes.mScreenX[i], lanes.mScreenY[i], size.x, size.y, shape, inset, band);
        lanes.mSpotX[i] = spot.mX;
        lanes.mSpotY[i] = spot.mY;
        lanes.mUnitX[i] = spot.mDx * spot.mInverseR;
        lanes.mUnitY[i] = spot.mDy * spot.mInverseR;
        lanes.mShown[i] = spot.mbShown ? 1 : 0;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (lanes.mShown[i])
            drawSprites(batch, state, lanes.mFlags[i], {lanes.mSpotX[i], lanes.mSpotY[i]}, lanes.mUnitX[i],
                        lanes.mUnitY[i], size, scale);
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
    const int64_t room = int64_t(batch.mCapacity) - int64_t(batch.mWritten);
    if (!batch.mpNext || room < int64_t(C::kQuadVertices))
        return;
    const float left = scaleX * width * anchorX;
    const float right = scaleX * width * (1.0f - anchorX);
    const float top = scaleY * height * anchorY;
    const float bottom = scaleY * height * (1.0f - anchorY);
    float uL = float(frame.x()) / textureWidth;
    float uR = float(frame.x() + frame.width()) / textureWidth;
    float vT = 1.0f - float(frame.y()) / textureHeight;
    float vB = 1.0f - float(frame.y() + frame.height()) / textureHeight;
    if (flipX)
        std::swap(uL, uR);
    if (flipY)
        std::swap(vT, vB);
    C::CompositeVertex* out = batch.mpNext;
    auto corner = [&](C::CompositeVertex& vertex, float lx, float ly, float u, float v) {
        putVertex(vertex, x + lx * c - ly * s, y + lx * s + ly * c, color, u, v);
    };
    corner(out[0], -left, -top, uL, vT);
    corner(out[1], -left, bottom, uL, vB);
    corner(out[2], right, -top, uR, vT);
    corner(out[3], -left, bottom, uL, vB);
    corner(out[4], right, bottom, uR, vB);
    corner(out[5], right, -top, uR, vT);
    batch.mpNext += C::kQuadVertices;
    batch.mWritten += C::kQuadVertices;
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
