/*
 * Draws an atlas entry as a tinted quad and fits its size to the layout. setImage loads the
 * texture and picks the entry, whose pixel size then stands in for an axis without an explicit
 * size and whose ratio drives the layout methods when keep aspect is on. For drawing, the node
 * hands itself to recordDrawable as the drawable, and its overrides supply vertices, texture,
 * shader and parameters. The vertices combine the entry's texture coordinates, the world transform
 * and the tint; the rotated variant turns the corners about its pivot itself.
 */
#include "KivComposite/Image/ImageNode.h"

#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivRasterizer/Backend/Backend.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

namespace {

constexpr float kAspectEpsilon = 1.1920929e-7f;

// The colour is unpacked with red in the lowest byte: 0x80402010 gives red 0x10, green 0x20, blue
// 0x40 and alpha 0x80.
void putVertex(CompositeVertex& vertex, float x, float y, uint32_t rgba, float u, float v)
{
    vertex.mX = x;
    vertex.mY = y;
    vertex.mZ = 0.0f;
    vertex.mRed = uint8_t(rgba);
    vertex.mGreen = uint8_t(rgba >> 8);
    vertex.mBlue = uint8_t(rgba >> 16);
    vertex.mAlpha = uint8_t(rgba >> 24);
    vertex.mU = u;
    vertex.mV = v;
}

} // namespace

ImageNode::ImageNode()
{
    // A negative size marks an axis as not set, and drawnSize then takes the entry's; 0 is a real
    // explicit size.
    mWidth = -1.0f;
    mHeight = -1.0f;
    mLayoutFlags = kLayoutFlags;
}

ImageNode::~ImageNode() { mTexture.release(); }

void ImageNode::setImage(const char* path, const char* entryName)
{
    mTexture.clear();
    mTexture.load(path);
    // The lookup has to follow the load, as it searches the texture now held. A changed entry can
    // change the drawn size, so the world transform is invalidated.
    const AtlasEntry* entry = mTexture.findEntry(entryName);
    if (entry != mpAtlasEntry) {
        mpAtlasEntry = entry;
        invalidateWorldTransform();
    }
}

Kiv::Math::Vector2 ImageNode::drawnSize() const
{
    const float entryWidth = mpAtlasEntry ? float(mpAtlasEntry->width()) : 0.0f;
    const float entryHeight = mpAtlasEntry ? float(mpAtlasEntry->height()) : 0.0f;
    return {mWidth >= 0.0f ? mWidth : entryWidth, mHeight >= 0.0f ? mHeight : entryHeight};
}

// Reports zero until both the entry and the texture are there, even when an explicit size is set;
// drawnSize does not make that check.
Kiv::Math::Vector2 ImageNode::getSize() const
{
    if (!mpAtlasEntry || !mTexture.mpEntry)
        return {0.0f, 0.0f};
    return drawnSize();
}

Kiv::Math::Vector2 ImageNode::getScaledSize() const
{
    const Kiv::Math::Vector2 size = getSize();
    return {size.x * mScale.x, size.y * mScale.y};
}

float ImageNode::aspect() const
{
    if (!keepsAspect() || !mpAtlasEntry)
        return 0.0f;
    const float height = float(mpAtlasEntry->height());
    return height < kAspectEpsilon ? 0.0f : float(mpAtlasEntry->width()) / height;
}

int32_t ImageNode::heightForWidth(int32_t width)
{
    const float ratio = aspect();
    // The result is truncated: an entry of 200 by 100 has ratio 2, so width 101 gives height 50.
    // -1 means there is no ratio to keep.
    return ratio > 0.0f ? int32_t(float(width) / ratio) : -1;
}

int32_t ImageNode::widthForHeight(int32_t height)
{
    const float ratio = aspect();
    return ratio > 0.0f ? int32_t(ratio * float(height)) : -1;
}

int32_t ImageNode::setWidthKeepAspect(int32_t width)
{
    const float ratio = aspect();
    if (ratio <= 0.0f)
        return -1;
    const int32_t height = int32_t(float(width) / ratio);
    // The size is set only if an axis moves by at least one unit, so fractions lost in the integer
    // conversion do not cause another change.
    if (std::fabs(float(width) - mWidth) >= 1.0f || std::fabs(float(height) - mHeight) >= 1.0f)
        setSize(float(width), float(height));
    return height;
}

int32_t ImageNode::setHeightKeepAspect(int32_t height)
{
    const float ratio = aspect();
    if (ratio <= 0.0f)
        return -1;
    const int32_t width = int32_t(ratio * float(height));
    setSize(float(width), float(height));
    return width;
}

void ImageNode::onSizeChanged(float width, float height)
{
    LayoutNode::onSizeChanged(width, height);
    // With ratio 2, a box of 300 by 100 would need height 150, so the height leads and the result
    // is 200 by 100. A box of 300 by 200 lets the width lead and gives 300 by 150.
    if (aspect() <= 0.0f)
        return;
    // Contained in the box.
    if (height < float(heightForWidth(int32_t(width))))
        setHeightKeepAspect(int32_t(height));
    else
        setWidthKeepAspect(int32_t(width));
}

LayoutSize ImageNode::sizeHint() const
{
    const Kiv::Math::Vector2 size = getSize();
    // Converting a negative float to an unsigned integer is undefined, hence the clamp at 0.
    return {uint32_t(std::max(size.x, 0.0f)), uint32_t(std::max(size.y, 0.0f))};
}

void ImageNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view)
{
    recordDrawable(this, this, frame, items, view);
}

bool ImageNode::textureCoordinates(float& u0, float& v0, float& u1, float& v1) const
{
    const Kiv::Rasterizer::Texture* texture = mTexture.readyTexture();
    if (!mpAtlasEntry || !texture || texture->mWidth == 0 || texture->mHeight == 0)
        return false;
    const float width = float(texture->mWidth);
    const float height = float(texture->mHeight);
    // For a 256 by 128 texture and a 64 by 32 entry at (64, 32), u runs from 0.25 to 0.5 and v
    // from 0.75 down to 0.5.
    u0 = float(mpAtlasEntry->x()) / width;
    u1 = float(mpAtlasEntry->x() + mpAtlasEntry->width()) / width;
    // The atlas's first row is at v = 1.
    v0 = 1.0f - float(mpAtlasEntry->y()) / height;
    v1 = 1.0f - float(mpAtlasEntry->y() + mpAtlasEntry->height()) / height;
    // Mirroring swaps the ends of a texture range; the corner positions stay as they are.
    if (mTexture.mFlags & TextureRef::kMirrorHorizontal)
        std::swap(u0, u1);
    if (mTexture.mFlags & TextureRef::kMirrorVertical)
        std::swap(v0, v1);
    return true;
}

void ImageNode::emitVertices(VertexWriter& writer)
{
    float u0, v0, u1, v1;
    if (!writer.hasRoomForQuad() || !textureCoordinates(u0, v0, u1, v1))
        return;
    const WorldTransform& world = getWorldTransform();
    // The colour's own alpha is not used: the world alpha is.
    const uint32_t alpha = uint32_t(std::clamp(world.mAlpha, 0.0f, 1.0f) * 255.0f);
    // The alpha must be in the top byte before the colour is premultiplied. A world alpha of 0.5
    // becomes 127 here.
    const uint32_t rgba = premultipliedRgba((mColor & 0x00FFFFFFu) | alpha << 24);
    const Kiv::Math::Vector2 size = drawnSize();
    const float x0 = world.mTopLeft.x;
    const float y0 = world.mTopLeft.y;
    emitQuad(writer, rgba, false, x0, y0, x0 + world.mScale.x * size.x, y0 + world.mScale.y * size.y, 0.0f, u0, v0,
             u1, v1);
}

uint32_t ImageNode::getTextures(Kiv::Rasterizer::Texture** out)
{
    Kiv::Rasterizer::Texture* texture = mTexture.readyTexture();
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

const Kiv::Rasterizer::Program* ImageNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(shaderNumber());
}

uint32_t ImageNode::getShaderParams(float* out)
{
    // The other shaders read the tint block's white, which a parameter
    // would replace.
    if (shaderNumber() != SHADER_TEXTURE_SAT || !out)
        return 0;
    // The default of 255 gives 1, and 128 gives about 0.5.
    out[0] = std::clamp(float(mOptions & kSaturationMask) / 255.0f, 0.0f, 1.0f);
    return 1;
}

void RotatedImageNode::setRotation(float radians)
{
    mAngle = radians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The first pair is where the x axis ends up and the second pair is where the y axis does.
    mMatrix[0] = c;
    mMatrix[1] = s;
    mMatrix[2] = -s;
    mMatrix[3] = c;
    invalidateWorldTransform();
}

void RotatedImageNode::emitVertices(VertexWriter& writer)
{
    float u0, v0, u1, v1;
    if (!writer.hasRoomForQuad() || !textureCoordinates(u0, v0, u1, v1))
        return;
    const WorldTransform& world = getWorldTransform();
    const float alpha = std::clamp(std::round(world.mAlpha * 255.0f), 0.0f, 255.0f);
    const uint32_t rgba = premultipliedRgba((mColor & 0x00FFFFFFu) | uint32_t(alpha) << 24);
    const Kiv::Math::Vector2 size = drawnSize();
    const float sx = world.mScale.x;
    const float sy = world.mScale.y;
    // The pivot is taken in scaled units, as the corner offsets are. Each offset is turned and the
    // pivot added back, so the pivot point stays in place. For a 100 by 50 image at scale 1 with a
    // centred pivot, a quarter turn takes the top-left offset (-50, -25) to (25, -50), which is
    // (75, -25) from the untouched top-left.
    const float pivotX = mPivot.x * size.x * sx;
    const float pivotY = mPivot.y * size.y * sy;
    float corners[4][2];
    const float local[4][2] = {{0.0f, 0.0f}, {size.x, 0.0f}, {0.0f, size.y}, {size.x, size.y}};
    for (int i = 0; i < 4; ++i) {
        const float dx = local[i][0] * sx - pivotX;
        const float dy = local[i][1] * sy - pivotY;
        corners[i][0] = world.mTopLeft.x + pivotX + mMatrix[0] * dx + mMatrix[2] * dy;
        corners[i][1] = world.mTopLeft.y + pivotY + mMatrix[1] * dx + mMatrix[3] * dy;
    }
    // Top-left 0, top-right 1, bottom-left 2, bottom-right 3.
    CompositeVertex* v = writer.mpNext;
    // Two triangles share the diagonal from bottom-left to top-right and wind the same way.
    putVertex(v[0], corners[0][0], corners[0][1], rgba, u0, v0);
    putVertex(v[1], corners[2][0], corners[2][1], rgba, u0, v1);
    putVertex(v[2], corners[1][0], corners[1][1], rgba, u1, v0);
    putVertex(v[3], corners[2][0], corners[2][1], rgba, u0, v1);
    putVertex(v[4], corners[3][0], corners[3][1], rgba, u1, v1);
    putVertex(v[5], corners[1][0], corners[1][1], rgba, u1, v0);
    // The pointer and the count advance together, past the six vertices just written.
    writer.mpNext += kQuadVertices;
    writer.mWritten += kQuadVertices;
}

} // namespace Kiv::Composite
