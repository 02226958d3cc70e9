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
#include "KivBase/Math/Intersect2D.h"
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

float HUDRadar::rectangleEdgeDistance(const Vector2& d, const Vector2& centre, const Vector2& size, float inset)
{
    const float w = size.x;
    const float h = size.y;
    // The segment runs along d, scaled by (1 + inset), and at least as far
    // as the node's half diagonal: a shorter one would stop short of the
    // edge for a point inside the rectangle and miss it. |d.x| + |d.y| is
    // at most sqrt(2) |d|, so (w + h) / (|d.x| + |d.y|) times d reaches
    // (w + h) / sqrt(2), beyond the half diagonal, without a square root.
    const float sum = std::fabs(d.x) + std::fabs(d.y);
    const float reach = std::max(1.0f, (w + h) / std::max(sum, kEpsilon));
    const Vector2 end{centre.x + d.x * (1.0f + inset) * reach, centre.y + d.y * (1.0f + inset) * reach};
    const float ratio = std::fabs(d.y) < kEpsilon ? kSteepRatio : std::fabs(d.x / d.y);
    Vector2 q0, q1;
    if (ratio >= w / h) {
        const float x = d.x >= 0.0f ? w * (1.0f - inset / 2.0f) : w * inset / 2.0f;
        q0 = {x, h * inset / 2.0f};
        q1 = {x, h * (1.0f - inset / 2.0f)};
    } else {
        const float y = d.y >= 0.0f ? h * (1.0f - inset / 2.0f) : h * inset / 2.0f;
        q0 = {w * inset / 2.0f, y};
        q1 = {w * (1.0f - inset / 2.0f), y};
    }
    Vector2 point;
    Kiv::Math::intersectSegments(centre, end, q0, q1, point);
    const Vector2 along{point.x - centre.x, point.y - centre.y};
    return std::sqrt(along.x * along.x + along.y * along.y);
}

float HUDRadar::boundaryDistance(const Vector2& d, float width, float height, float shape, float inset)
{
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    const float circle = (0.5f - 0.5f * inset) * std::min(width, height);
    const float ellipse = (1.0f - inset) * r / std::sqrt((d.x / cx) * (d.x / cx) + (d.y / cy) * (d.y / cy));
    if (shape == -1.0f)
        return circle;
    if (shape == 0.0f)
        return ellipse;
    const float rectangle = rectangleEdgeDistance(d, {cx, cy}, {width, height}, inset);
    if (shape == 1.0f)
        return rectangle;
    if (shape < 0.0f)
        return circle + (1.0f + shape) * (ellipse - circle);
    return ellipse + shape * (rectangle - ellipse);
}

bool HUDRadar::place(const Vector2& projected, float width, float height, Placement& out) const
{
    // A zero-sized node has no centre to measure from.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    const Vector2 centre{width / 2.0f, height / 2.0f};
    const Vector2 d{projected.x - centre.x, projected.y - centre.y};
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(r >= kMinimumDistance))
        return false;
    const float limit = boundaryDistance(d, width, height, mShape, mInset);
    out.mDirection = d;
    if (r > limit) {
        const float k = limit / r;
        out.mAt = {centre.x + d.x * k, centre.y + d.y * k};
        out.mbPinned = true;
    } else if (r > limit * (1.0f - mBand)) {
        out.mAt = projected;
        out.mbPinned = false;
    } else {
        return false;
    }
    return !(out.mAt.x == centre.x && out.mAt.y == centre.y);
}

bool HUDRadar::beginFrame(FrameState& state) const
{
    const Kiv::Rasterizer::Texture* texture = mAtlas.readyTexture();
    if (!texture || texture->mWidth == 0 || texture->mHeight == 0)
        return false;
    for (uint32_t i = 0; i < kFrameCount; ++i)
        state.mpFrames[i] = mAtlas.findEntry(kFrameNames[i]);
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
    if (beginFrame(state))
        drawActor(batch, state, flags, projected, size, scale);
}

void HUDRadar::drawActor(C::VertexWriter& batch, const FrameState& state, uint64_t flags, const Vector2& projected,
                         const Vector2& size, const Vector2& scale) const
{
    Placement placement;
    if (!place(projected, size.x, size.y, placement))
        return;
    const Icon icon = chooseIcon(flags);
    const float rotation =
        icon.mbRotates ? kPi / 2.0f + std::atan2(placement.mDirection.y, placement.mDirection.x) : 0.0f;
    const float margin = state.mMargin;
    Vector2 at{std::clamp(placement.mAt.x, margin, std::max(margin, size.x - margin)),
               std::clamp(placement.mAt.y, margin, std::max(margin, size.y - margin))};
    at = {at.x * scale.x, at.y * scale.y};
    if (icon.mbGlow && state.mpFrames[kGlowFrame])
        emitSprite(batch, icon.mGlowColor, *state.mpFrames[kGlowFrame], state.mTextureWidth, state.mTextureHeight,
                   false, false, at.x, at.y, state.mGlowSide, state.mGlowSide, scale.x, scale.y, 0.5f, 0.5f,
                   rotation);
    if (const C::AtlasEntry* frame = state.mpFrames[icon.mFrameIndex])
        emitSprite(batch, kWhite, *frame, state.mTextureWidth, state.mTextureHeight, false, false,
                   at.x + state.mShift.x, at.y + state.mShift.y, icon.mSize, icon.mSize, scale.x, scale.y, 0.5f,
                   0.5f, rotation);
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
    if (mActors.size() < room)
        mActors.resize(room);
    const uint32_t count = room ? G::collectActorsMatching(query, mActors.data(), room, nullptr) : 0;
    FrameState state;
    if (!count || !beginFrame(state))
        return;
    const C::CompositeVertex* first = batch.mpNext;

    const Vector3 eye = [&] {
        const Kiv::Math::Matrix4 toWorld = camera->getCameraToWorldMatrix();
        return Vector3{toWorld.m[12], toWorld.m[13], toWorld.m[14]};
    }();
    const uint32_t width = uint32_t(size.x);
    const uint32_t height = uint32_t(size.y);
    const Vector2 scale = getWorldTransform().mScale;
    for (uint32_t i = 0; i < count; ++i) {
        G::CActor* actor = mActors[i];
        const Vector3 ground = actor->getPosition();
        const Vector3 p{ground.x, 0.0f, ground.z};
        Vector3 screen{0.0f, 0.0f, 0.0f};
        if (!camera->worldToScreen(screen, p, width, height)) {
            const Vector3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
            const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
            if (lengthSquared >= kEpsilon) {
                const float k = kBehindDistance / std::sqrt(lengthSquared);
                if (!camera->worldToScreen(screen, {eye.x + d.x * k, eye.y + d.y * k, eye.z + d.z * k}, width, height))
                    continue;
            }
        }
        drawActor(batch, state, G::getWorldFlags(actor), {screen.x, screen.y}, size, scale);
    }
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
    const int64_t room = int64_t(batch.mCapacity) - int64_t(batch.mWritten);
    if (!batch.mpNext || room < int64_t(C::kQuadVertices))
        return;
    const float left = scaleX * width * anchorX;
    const float right = scaleX * width * (1.0f - anchorX);
    const float top = scaleY * height * anchorY;
    const float bottom = scaleY * height * (1.0f - anchorY);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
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
