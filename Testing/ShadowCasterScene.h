#pragma once
// The shadowing fixture scene: a spot light over a plane with a unit box,
// as axis-aligned boxes drawn by a geometry engine of their own through the
// caster passes; the fixture caster material (its functions built into
// ShadowCaster.mtlb in the build folder), the caster collector the
// techniques take, and images of depth and mask textures read back from the
// device. Header only: the engine needs the renderer, which the test
// support library does not link.
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Matrix4.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ForwardProgram.h"
#include "Testing/ImageGolden.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/SourceTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kiv::Testing {

// One caster: a box from mMin to mMax (world units).
struct CasterBox {
    Kiv::Rasterizer::GeometryItem mHead;
    float mMin[4] = {0, 0, 0, 1};
    float mMax[4] = {0, 0, 0, 1};
    Kiv::Rasterizer::ShaderHandle* mpShader = nullptr;
};

class CasterBoxEngine : public Kiv::Rasterizer::GeometryEngine {
public:
    class BoxRecord : public Kiv::Rasterizer::DrawRecord {
    public:
        BoxRecord(CasterBoxEngine* engine, const CasterBox* box) : mpEngine(engine), mpBox(box) {}
        void execute() override
        {
            ++mpEngine->mDrawn;
            Kiv::Rasterizer::Backend::setConstantVec4(1, mpBox->mMin);
            Kiv::Rasterizer::Backend::setConstantVec4(2, mpBox->mMax);
            Kiv::Rasterizer::Backend::draw(Kiv::Rasterizer::kPrimitiveTriangles, nullptr, 0, 36, 0, 0);
        }
        CasterBoxEngine* mpEngine;
        const CasterBox* mpBox;
    };

    explicit CasterBoxEngine(Kiv::Rasterizer::FrameArenas* arenas) : GeometryEngine(arenas) { setDeferred(false); }

    // A box drawn only when the pass has a program of the box's material.
    void buildDraw(Kiv::Rasterizer::RenderFrame*, Kiv::Rasterizer::RenderPass* pass, Kiv::Rasterizer::RenderTask*,
                   void* item, Kiv::Rasterizer::DrawList* drawList) override
    {
        const auto* box = static_cast<const CasterBox*>(item);
        Kiv::Rasterizer::DrawItem* state =
            pass ? pass->createDrawItem(*arenas(), box->mpShader, box->mHead.group(), box->mHead.layer()) : nullptr;
        if (state)
            Kiv::Rasterizer::allocateDrawRecord<BoxRecord>(*arenas(), state, *drawList, this, box);
    }
    const char* getName() const override { return "CasterBoxEngine"; }
    void flushPending() override {}

    // Boxes drawn through the back end so far (frame thread).
    uint32_t mDrawn = 0;
};

// The fixture light and its casters.
struct ShadowSceneLight {
    float mEye[3] = {2.0f, 5.0f, 1.0f};
    float mTarget[3] = {0.0f, 0.0f, 0.0f};
    float mFovDegrees = 60.0f;
    float mNear = 1.0f;
    float mFar = 10.0f;
};

// The light's transform looking from the eye at the target along its -Z
// axis (columns X, Y, Z, translation).
inline Kiv::Math::Matrix4 shadowSceneLightMatrix(const ShadowSceneLight& light)
{
    float z[3] = {light.mEye[0] - light.mTarget[0], light.mEye[1] - light.mTarget[1], light.mEye[2] - light.mTarget[2]};
    const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& v : z)
        v /= zl;
    // x = normalize(cross(unit y, z)); y = cross(z, x).
    float x[3] = {z[2], 0.0f, -z[0]};
    const float xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl;
    x[2] /= xl;
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    return {{x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, light.mEye[0], light.mEye[1],
             light.mEye[2], 1}};
}

// The plane (8 x 8, a thin slab under y = 0) and the unit box on it, then
// as many copies of the unit box as extra asks, on a grid over the plane.
inline std::vector<CasterBox> shadowSceneCasters(CasterBoxEngine& engine, Kiv::Rasterizer::ShaderHandle* shader,
                                                 uint32_t extra = 0)
{
    std::vector<CasterBox> boxes(2 + extra);
    const float plane[2][3] = {{-4.0f, -0.05f, -4.0f}, {4.0f, 0.0f, 4.0f}};
    const float unit[2][3] = {{-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        CasterBox& box = boxes[i];
        box.mHead.mpEngine = &engine;
        box.mpShader = shader;
        const auto& corners = i == 0 ? plane : unit;
        float offset[3] = {0.0f, 0.0f, 0.0f};
        if (i >= 2) {
            const uint32_t cell = (i - 2) % 64;
            offset[0] = -3.5f + float(cell % 8);
            offset[2] = -3.5f + float(cell / 8);
            offset[1] = 0.001f * float((i - 2) / 64);
        }
        for (int axis = 0; axis < 3; ++axis) {
            box.mMin[axis] = corners[0][axis] + offset[axis];
            box.mMax[axis] = corners[1][axis] + offset[axis];
        }
    }
    return boxes;
}

// The collector's user data: the scene's casters.
struct ShadowSceneCasters {
    std::vector<CasterBox>* mpBoxes = nullptr;
};

// Hands back the scene's casters (up to capacity), whatever the volume.
inline uint32_t collectShadowSceneCasters(Kiv::Rasterizer::GeometryItem** items, uint32_t capacity, uint32_t,
                                          const Kiv::Math::Frustum*, void*, void* userData)
{
    auto* scene = static_cast<ShadowSceneCasters*>(userData);
    if (!scene || !scene->mpBoxes)
        return 0;
    const uint32_t count = std::min<uint32_t>(capacity, uint32_t(scene->mpBoxes->size()));
    for (uint32_t i = 0; i < count; ++i)
        items[i] = &(*scene->mpBoxes)[i].mHead;
    return count;
}

// The fixture caster material: one program for both caster passes, writing
// depth (and 0 into the mask), drawn without culling.
constexpr char kShadowCasterCodeName[] = "scShadowCaster";

// Puts the built caster library where the back end looks for the program
// code of kShadowCasterCodeName; false when the build made none.
inline bool putShadowCasterLibrary(MemoryFileDevice& device)
{
    std::ifstream in(buildPath("Testing/ShadowCaster.mtlb"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    device.putFile(std::string("sc/") + kShadowCasterCodeName, std::move(bytes));
    return true;
}

inline void buildShadowCasterShader(Kiv::Rasterizer::ShaderRecord& record)
{
    using namespace Kiv::Rasterizer;
    ShaderDataProgram program;
    program.mStateWords[0] = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
                             kStateDepthWrite | (uint64_t(kCompareLess) << kStateDepthCompareShift) |
                             (uint64_t(kBlendOne) << kStateSourceColorShift) |
                             (uint64_t(kBlendOne) << kStateSourceAlphaShift);
    program.mCode = shaderCodeNaming(kShadowCasterCodeName);
    ShaderDataSection section;
    section.mId = uint8_t(shaderSectionId(getBackendKind()));
    section.mPrograms = {program};
    section.mPasses = {{kPassShadowCaster, 0}, {kPassShadowCasterSecond, 0}};
    const std::vector<uint8_t> file = writeShaderData({section});
    ParsedShader parsed;
    parseShaderData(file.data(), file.size(), section.mId, "build://sc/shadowCaster", parsed);
    buildShader(parsed, &record);
}

// The 32-bit float depth texture's values, top row first.
inline std::vector<float> readDepthTexels(const Kiv::Rasterizer::Texture& texture)
{
    std::vector<float> texels;
    if (!texture.mpTexture)
        return texels;
    const uint32_t width = texture.mpTexture->width();
    const uint32_t height = texture.mpTexture->height();
    texels.resize(size_t(width) * height);
    texture.mpTexture->getBytes(texels.data(), width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, width, height), 0);
    return texels;
}

// Depth as grey: the light-space distance between near (black) and far
// (white) of a perspective map whose depth runs 0 to 1.
inline RgbaImage perspectiveDepthImage(const Kiv::Rasterizer::Texture& texture, float nearZ, float farZ)
{
    RgbaImage image;
    const std::vector<float> texels = readDepthTexels(texture);
    if (texels.empty())
        return image;
    image.width = texture.mpTexture->width();
    image.height = texture.mpTexture->height();
    image.rgba.resize(texels.size() * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        const float ndc = 2.0f * texels[i] - 1.0f;
        const float distance = 2.0f * nearZ * farZ / ((farZ + nearZ) - ndc * (farZ - nearZ));
        const float unit = std::clamp((distance - nearZ) / (farZ - nearZ), 0.0f, 1.0f);
        const auto grey = uint8_t(std::lround(unit * 255.0f));
        image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = grey;
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

// An 8-bit single-channel texture as grey.
inline RgbaImage singleChannelImage(const Kiv::Rasterizer::Texture& texture)
{
    RgbaImage image;
    if (!texture.mpTexture)
        return image;
    image.width = texture.mpTexture->width();
    image.height = texture.mpTexture->height();
    std::vector<uint8_t> texels(size_t(image.width) * image.height);
    texture.mpTexture->getBytes(texels.data(), image.width, Kiv::Platform::MTLRegionMake2D(0, 0, image.width, image.height),
                                0);
    image.rgba.resize(texels.size() * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = texels[i];
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

} // namespace Kiv::Testing
