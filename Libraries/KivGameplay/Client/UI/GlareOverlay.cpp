/*
 * Stores glares and turns them into atlas sprites when vertices are emitted. addGlare ties each
 * glare to a glyph set shared by name, and the index it returns is what getPositions and
 * setTargetVisibility work with, so the array's order must not change. emitVertices needs a world
 * view with a live camera; it projects each glare, works out its fade and steps its visibility, so
 * drawing also changes state.
 */
#include "KivGameplay/Client/UI/GlareOverlay.h"

#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

// The area of the square (centre, side) inside [0, width] x [0, height].
float visibleArea(float centreX, float centreY, float side, float width, float height)
{
    // Both edges are clamped to the screen, so a square wholly outside collapses to zero area.
    // With centre x 0 and side 100, x runs from 0 to 50 and half the width counts.
    const float half = side * 0.5f;
    const float x0 = std::clamp(centreX - half, 0.0f, width);
    const float x1 = std::clamp(centreX + half, 0.0f, width);
    const float y0 = std::clamp(centreY - half, 0.0f, height);
    const float y1 = std::clamp(centreY + half, 0.0f, height);
    return std::max(x1 - x0, 0.0f) * std::max(y1 - y0, 0.0f);
}

} // namespace

GlareOverlay::GlareOverlay() = default;

GlareOverlay::~GlareOverlay()
{
    for (GlyphSet* set : mGlyphSets) {
        // Glares only borrow their set, so each set is deleted once, here.
        set->mImage.reset();
        delete set;
    }
}

int32_t GlareOverlay::addGlare(const char* atlasPath, const char* glyphSetName, const Kiv::Math::Vector3& position,
                               bool targetControlled, uint32_t rgba, bool worldSized, float size,
                               float offsetFactor, float third)
{
    const uint32_t atlasKey = Kiv::Base::hashFnv1a(atlasPath ? atlasPath : "");
    // Key 0 means no atlas is chosen yet. Later glares must match, because getTextures hands over
    // one texture for the whole draw.
    if (mAtlasKey == 0)
        mAtlasKey = atlasKey;
    else if (atlasKey != mAtlasKey)
        return -1;
    const uint32_t nameHash = Kiv::Base::hashFnv1a(glyphSetName ? glyphSetName : "");
    GlyphSet* glyphSet = nullptr;
    for (GlyphSet* set : mGlyphSets) {
        if (set->mNameHash == nameHash) {
            glyphSet = set;
            break;
        }
    }
    if (!glyphSet) {
        // Sets are allocated singly, so the pointers held by glares stay valid when the array
        // grows.
        glyphSet = new GlyphSet;
        glyphSet->mNameHash = nameHash;
        glyphSet->mImage.load(atlasPath, glyphSetName);
        mGlyphSets.add(glyphSet);
    }
    Glare* glare = mGlares.add();
    if (!glare)
        return -1;
    glare->mpGlyphSet = glyphSet;
    glare->mPosition = position;
    glare->mOffsetFactor = offsetFactor;
    glare->mSize = size;
    glare->mThird = third;
    glare->mbTargetControlled = targetControlled ? 1 : 0;
    glare->mColour = rgba;
    glare->mbWorldSized = worldSized ? 1 : 0;
    return int32_t(mGlares.count() - 1);
}

uint32_t GlareOverlay::getPositions(Kiv::Math::Vector3* out, uint32_t count) const
{
    if (!out)
        return 0;
    const uint32_t copied = std::min(count, mGlares.count());
    for (uint32_t i = 0; i < copied; ++i)
        out[i] = mGlares[i].mPosition;
    return copied;
}

void GlareOverlay::setTargetVisibility(uint32_t index, float value)
{
    // The view passes the indices of the positions it read; anything past
    // the glares would write outside the array.
    if (index >= mGlares.count())
        return;
    Glare& glare = mGlares[index];
    if (glare.mbTargetControlled)
        glare.mTargetVisibility = value;
}

void GlareOverlay::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                                     const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

uint32_t GlareOverlay::getTextures(Kiv::Rasterizer::Texture** out)
{
    if (mGlyphSets.empty() || !out || !mGlyphSets[0]->mImage.isLoaded())
        return 0;
    // Every set is cut from the same atlas, so the first one's texture serves all.
    out[0] = mGlyphSets[0]->mImage.texture();
    return 1;
}

void GlareOverlay::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    if (!mpWorldView || mGlyphSets.empty() || mGlares.empty())
        return;
    // A stale handle is cleared by resolving it.
    Camera* camera = dynamic_cast<Camera*>(mpWorldView->mCamera.resolve());
    if (!camera)
        return;
    const GameViewMargins& margins = getGameViewMargins();
    const float width = mScale.x * mWidth + float(margins.mLeft + margins.mRight);
    const float height = mScale.y * mHeight + float(margins.mTop + margins.mBottom);
    const float centreX = width * 0.5f;
    const float centreY = height * 0.5f;
    const float fadeStep = getFrameDelta() * kFadePerSecond;
    const Kiv::Math::Matrix4 view = camera->getViewMatrix();
    // Element 5 is the cotangent of half the vertical field of view, so atan(1 / it) below gives
    // that half angle.
    const float projectionScale = camera->getProjectionMatrix().m[5];
    const uint32_t screenWidth = uint32_t(std::max(width, 0.0f));
    const uint32_t screenHeight = uint32_t(std::max(height, 0.0f));

    for (Glare& glare : mGlares) {
        const Kiv::UI::ImageAsset& image = glare.mpGlyphSet->mImage;
        if (!image.isLoaded())
            continue;
        const Kiv::Math::Vector3& p = glare.mPosition;
        const float vx = view.m[0] * p.x + view.m[4] * p.y + view.m[8] * p.z + view.m[12];
        const float vy = view.m[1] * p.x + view.m[5] * p.y + view.m[9] * p.z + view.m[13];
        const float vz = view.m[2] * p.x + view.m[6] * p.y + view.m[10] * p.z + view.m[14];
        // View depth is negative in front of the camera, so larger values are dropped before
        // projecting.
        if (vz >= kBehindDepth)
            continue;
        Kiv::Math::Vector3 light{0.0f, 0.0f, 0.0f};
        if (!camera->worldToScreen(light, p, screenWidth, screenHeight))
            continue;
        // With centre 960, a light at 1160 and offset factor -2, spread is -1 and the sprite lands
        // at 760, mirrored through the centre.
        const float spread = glare.mOffsetFactor + 1.0f;
        const float x = centreX + spread * (light.x - centreX);
        const float y = centreY + spread * (light.y - centreY);
        const float distance = std::sqrt(vx * vx + vy * vy + vz * vz);
        float side = glare.mSize * height;
        // The angle the size spans is scaled against the half field of view: when element 5 is 1,
        // a size equal to the distance fills the screen height. Zero distance or a zero element
        // keeps the fractional size instead of dividing by zero.
        if (glare.mbWorldSized && distance > 0.0f && projectionScale != 0.0f)
            side = std::atan(glare.mSize / distance) * height / std::atan(1.0f / projectionScale);
        if (visibleArea(x, y, side, width, height) <= 0.0f)
            continue;
        float fade = std::clamp(kNearFadePerUnit * distance, 0.0f, 1.0f);
        if (fade > 0.0f) {
            // The test square shrinks with the near fade. At 2.5 units fade is 0.5 and the square
            // is half the screen height; a light on the left edge then shows half of it, leaving
            // 0.25.
            const float square = fade * height;
            const float area = square * square;
            fade *= area > 0.0f ? visibleArea(light.x, light.y, square, width, height) / area : 0.0f;
        }
        // Glares skipped above do not get here, so their visibility stands still until they are
        // drawable again. At a delta of 0.016 the step is at most 0.16.
        const float change = std::clamp(glare.mTargetVisibility - glare.mVisibility, -fadeStep, fadeStep);
        glare.mVisibility += change;
        const float strength = glare.mVisibility * fade;
        if (strength <= 0.0f)
            continue;
        // Full strength with colour alpha 255 gives about 255.999, floored to 255; the minimum
        // keeps the shifted value within its byte.
        const uint32_t alpha = std::min(uint32_t(std::floor(strength * kAlphaFactor * float(glare.mColour >> 24))), 255u);
        image.draw(writer, x - side * 0.5f, y - side * 0.5f, side, side, (glare.mColour & 0x00FFFFFFu) | alpha << 24);
    }
}

} // namespace Kiv::Gameplay
