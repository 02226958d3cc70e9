/*
 * Renders a small fixed scene through the deferred pipeline and returns the pixels. start() brings
 * up the services, the boxes and the pipeline, addRoomLights() adds the lights, renderRoom() runs
 * frames and reads the colour target back, and stop() takes everything down. Within a frame the
 * scene query hands out each box's head, the head's engine turns it into a draw record, and the
 * record sets the box's constants and draws. startOnScreen() offers the same boxes to a world view
 * instead, through a global pointer that useRoomScene() puts into the view's settings.
 */
#pragma once
// The lit room: a floor and three boxes drawn into the G-buffer with the
// fixture material (and into the shadow maps with the caster material),
// lit by a directional light with shadows, four point lights (one the
// linear (1, 0.5, 0) x 2 light), a spot light with a checker cookie and an
// ambient box, seen from above and in front; drawn by the deferred
// pipeline on the Metal stand-in through the render harness. The device
// tests and the deferred frame benchmark share it.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ImageGolden.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/MeshRoomScene.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/ShadowCasterScene.h"
#include "Testing/SourceTree.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Kiv::Testing {

namespace LitRoom {
namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
constexpr uint32_t kFormatR32Float = 28;
constexpr uint32_t kFormatRgba8 = 1;
// Lights are registered and unregistered with this same value.
constexpr uint16_t kViewGroups = 2;
} // namespace LitRoom

namespace LitRoom {

inline constexpr char kGBufferBoxCodeName[] = "scGBufferBox";

// mHead has to stay the first member: roomQuery() hands out its address and buildDraw() casts the
// item pointer straight back to a RoomBox.
struct RoomBox {
    R::GeometryItem mHead;
    float mMin[4] = {0, 0, 0, 1};
    float mMax[4] = {0, 0, 0, 1};
    float mAlbedo[4] = {0.8f, 0.8f, 0.8f, 1.0f};
};

class RoomBoxEngine : public R::GeometryEngine {
public:
    // Keeps a pointer to the box, not a copy, so the corners and the albedo are read when the
    // record executes. The box must neither move nor go away before then.
    class BoxRecord : public R::DrawRecord {
    public:
        explicit BoxRecord(const RoomBox* box) : mpBox(box) {}
        void execute() override
        {
            R::Backend::setConstantVec4(1, mpBox->mMin);
            R::Backend::setConstantVec4(2, mpBox->mMax);
            R::Backend::setConstantVec4(3, mpBox->mAlbedo);
            // 36 vertices are six faces of two triangles; the corners come from constants 1 and 2.
            R::Backend::draw(R::kPrimitiveTriangles, nullptr, 0, 36, 0, 0);
        }
        const RoomBox* mpBox;
    };

    explicit RoomBoxEngine(R::FrameArenas* arenas) : GeometryEngine(arenas) { setDeferred(false); }
    void buildDraw(R::RenderFrame*, R::RenderPass* pass, R::RenderTask*, void* item, R::DrawList* drawList) override
    {
        const auto* box = static_cast<const RoomBox*>(item);
        // Without a pass, or when no draw item can be made, the box is left out of this pass.
        R::DrawItem* state =
            pass ? pass->createDrawItem(*arenas(), mpShader, box->mHead.group(), box->mHead.layer()) : nullptr;
        if (state)
            R::allocateDrawRecord<BoxRecord>(*arenas(), state, *drawList, box);
    }
    const char* getName() const override { return "RoomBoxEngine"; }
    // Nothing to flush: buildDraw() makes its record at once and keeps no list of waiting items.
    void flushPending() override {}
    const R::MeshBinding* meshBinding(const R::GeometryItem*) const override { return mpBinding; }

    R::ShaderHandle* mpShader = nullptr;
    const R::MeshBinding* mpBinding = nullptr;
};

// userData must point at the vector of boxes even for scene passes that get none, as it is
// dereferenced first. The list is cut at capacity: with room for three, the fourth box is not
// drawn.
inline uint32_t roomQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void* userData)
{
    auto& boxes = *static_cast<std::vector<RoomBox>*>(userData);
    if (kind != G::kScenePassOpaque && kind != G::kScenePassShadowCasters)
        return 0;
    uint32_t count = 0;
    for (; count < boxes.size() && count < capacity; ++count)
        out[count] = &boxes[count].mHead;
    return count;
}

// Copies a built shader library onto the memory device under the name the shader's code refers to.
// A missing file and an empty one both give false.
inline bool putLibrary(MemoryFileDevice& device, const char* file, const char* codeName)
{
    std::ifstream in(buildPath(file), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    device.putFile(std::string("sc/") + codeName, std::move(bytes));
    return true;
}

// One program into the G-buffer, the fixture caster program for both caster
// passes.
inline void buildRoomShader(R::ShaderRecord& record)
{
    ShaderDataProgram gBuffer;
    // Plain opaque drawing: depth is tested less-or-equal and written, stencil is always passed,
    // and the source factors are one.
    gBuffer.mStateWords[0] = R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha |
                             R::kStateDepthWrite | (uint64_t(R::kCompareLessEqual) << R::kStateDepthCompareShift) |
                             (uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift) |
                             (uint64_t(R::kBlendOne) << R::kStateSourceColorShift) |
                             (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift);
    gBuffer.mCode = shaderCodeNaming(kGBufferBoxCodeName);
    // Copied after the state words are set, so the caster differs from the G-buffer program in its
    // code alone.
    ShaderDataProgram caster = gBuffer;
    caster.mCode = shaderCodeNaming(kShadowCasterCodeName);
    ShaderDataSection section;
    section.mId = uint8_t(R::shaderSectionId(R::getBackendKind()));
    section.mPrograms = {gBuffer, caster};
    // The second number of each pair is an index into mPrograms, so the order of the programs
    // above matters.
    section.mPasses = {{R::kPassDeferredGeometry, 0}, {R::kPassShadowCaster, 1}, {R::kPassShadowCasterSecond, 1}};
    const std::vector<uint8_t> file = writeShaderData({section});
    R::ParsedShader parsed;
    R::parseShaderData(file.data(), file.size(), section.mId, "build://sc/room", parsed);
    R::buildShader(parsed, &record);
}

// A camera at eye looking at target (world Y up), with its frustum.
inline void lookAt(R::RenderCamera& camera, Kiv::Math::Frustum& frustum, const Kiv::Math::Vector3& eye,
            const Kiv::Math::Vector3& target, float fov, float aspect, float nearZ, float farZ)
{
    frustum.setPerspective(eye, target, {0, 1, 0}, nearZ, farZ, aspect, fov);
    // The camera looks along its negative z axis, so z points from the target back to the eye.
    float z[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
    const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& v : z)
        v /= zl;
    // World up crossed with z, which drops the y term. The eye and the target must differ in x or
    // z: looking straight up or down leaves this vector with no length to divide by.
    float x[3] = {z[2], 0.0f, -z[0]};
    const float xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl;
    x[2] /= xl;
    // z crossed with x; both are unit length and perpendicular, so y needs no normalizing.
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // Four values to a column: the three axes, then the eye's position. This is the camera's
    // placement in the world, and its inverse is the view matrix.
    const Kiv::Math::Matrix4 world = {{x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, eye.x, eye.y,
                                       eye.z, 1}};
    Kiv::Math::Matrix4 view;
    Kiv::Math::Matrix4::inverse(view, world);
    std::memcpy(camera.mView, view.m, sizeof view.m);
    std::memcpy(camera.mInverseView, world.m, sizeof world.m);
    // fov is the full vertical angle in degrees: 45 gives 1 / tan(22.5 degrees), about 2.414, and
    // an aspect of 2 halves that to 1.207 for x.
    const float f = 1.0f / std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    // Depth runs from -1 at the near plane to 1 at the far one. With 0.5 and 100, a point at z =
    // -0.5 gets clip z -0.5 over w 0.5, which is -1.
    const float projection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farZ + nearZ) / (nearZ - farZ), -1,
                                  0, 0, 2.0f * farZ * nearZ / (nearZ - farZ), 0};
    std::memcpy(camera.mProjection, projection, sizeof projection);
    // Only the pointer is kept, so the frustum has to outlive the camera's use.
    camera.mpFrustum = &frustum;
}

enum class RoomShadows { Pcf, Variance, Masked };

// The region the sun's map covers: the room's floor and what stands on it.
inline void roomBounds(const Kiv::Math::Frustum&, G::SceneQuery, void*, uint32_t, const G::LightShadowDescriptor&,
                Kiv::Math::Vector3 outPoints[8])
{
    // Bits 1, 2 and 4 of i pick the maximum in x, y and z: i = 5 gives (6, -0.1, 5). The top of
    // 2.5 leaves space above the tallest box, which ends at 2.
    for (int i = 0; i < 8; ++i)
        outPoints[i] = {i & 1 ? 6.0f : -6.0f, i & 2 ? 2.5f : -0.1f, i & 4 ? 5.0f : -5.0f};
}

// The boxes a world view draws in place of its world's scene while a room
// is on a screen (LitRoomScene::startOnScreen), null otherwise.
inline std::vector<RoomBox>* gpScreenRoomBoxes = nullptr;

// A world view's pre-render callback: the room's scene in place of the
// world's, its sun's map fitted to the room.
inline void useRoomScene(G::ViewRenderSettings& settings)
{
    // The boxes' pointer is read when the callback runs, so it has to run between startOnScreen()
    // and stopOnScreen(); roomQuery() cannot take a null one.
    settings.mpSceneQuery = &roomQuery;
    settings.mpQueryUserData = gpScreenRoomBoxes;
    settings.mDirShadow.mpBoundsCallback = &roomBounds;
}

class LitRoomScene {
public:
    LitRoomScene(uint32_t width, uint32_t height) : mWidth(width), mHeight(height) {}
    LitRoomScene(const LitRoomScene&) = delete;
    LitRoomScene& operator=(const LitRoomScene&) = delete;

    // The room on the screen, made the room's size: started, the scene
    // layer on the screen and the room's lights with soft shadows; a world
    // view whose pre-render callback is useRoomScene draws its boxes.
    // stopOnScreen ends it all.
    bool startOnScreen(Kiv::Composite::ScreenNode& screen)
    {
        if (!start())
            return false;
        // After start(), because the scene layer is given the render frame that the renderer's
        // start-up provides.
        Kiv::Composite::initialize(R::getRenderFrame());
        Kiv::Composite::setScreenSize(float(mWidth), float(mHeight));
        screen.setSize(float(mWidth), float(mHeight));
        addRoomLights(RoomShadows::Pcf);
        gpScreenRoomBoxes = &mBoxes;
        return true;
    }
    void stopOnScreen()
    {
        // The reverse of startOnScreen(): the boxes are withdrawn and the scene layer is shut down
        // while the renderer under it still runs.
        gpScreenRoomBoxes = nullptr;
        Kiv::Composite::shutdown();
        Kiv::Composite::setScreenSize(Kiv::Composite::kDefaultScreenWidth, Kiv::Composite::kDefaultScreenHeight);
        stop();
    }

    // The device, files, renderer, shadowing, lights' manager, room and
    // pipeline; false when one of them cannot be made.
    bool start()
    {
        if (!(mHarness.ok()))
            return false;
        Kiv::VFS::createFileSystem(false);
        mpDevice = new MemoryFileDevice("build");
        if (!(Kiv::VFS::getFileSystem()->addDevice(mpDevice)))
            return false;
        // Both shader libraries go onto the device before buildRoomShader() below names them.
        if (!(putShadowCasterLibrary(*mpDevice)))
            return false;
        if (!(putLibrary(*mpDevice, "Testing/GBufferBox.mtlb", kGBufferBoxCodeName)))
            return false;
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        G::initShadowing();
        R::createLightManager();
        buildRoomShader(mMesh.mRecord);
        mpEngine = std::make_unique<RoomBoxEngine>(&mArenas);
        mpEngine->mpShader = &mMesh.mMaterial;
        mpEngine->mpBinding = &mMesh.mBinding;
        // Minimum corner, then maximum. The first entry is the floor, a slab 0.1 thick whose top
        // is y = 0, where the other three stand.
        const float boxes[4][6] = {{-6, -0.1f, -5, 6, 0, 5}, {-0.6f, 0, -0.6f, 0.6f, 1.2f, 0.6f},
                                   {1.8f, 0, -2.0f, 2.8f, 2.0f, -1.0f}, {-3.2f, 0, 0.2f, -2.2f, 0.6f, 1.2f}};
        const float albedo[4][3] = {{0.7f, 0.7f, 0.7f}, {0.9f, 0.3f, 0.2f}, {0.3f, 0.8f, 0.3f}, {0.3f, 0.4f, 0.9f}};
        // The only resize: draw records and gpScreenRoomBoxes point into or at this vector
        // afterwards, so boxes must not be added while frames are drawn.
        mBoxes.resize(4);
        for (size_t i = 0; i < mBoxes.size(); ++i) {
            mBoxes[i].mHead.mpEngine = mpEngine.get();
            for (int k = 0; k < 3; ++k) {
                mBoxes[i].mMin[k] = boxes[i][k];
                mBoxes[i].mMax[k] = boxes[i][3 + k];
                mBoxes[i].mAlbedo[k] = albedo[i][k];
            }
        }
        if (!(mOutput.create(mWidth, mHeight, 1, true, 0)))
            return false;
        mTileDepth.construct();
        // Memoryless: the texture's contents exist only within the render pass, so the depth has
        // to be read inside that pass and cannot be fetched later.
        mTileDepth.setFlags(R::kTextureRenderTarget | R::kTextureMemoryless | G::kTextureInPassRead);
        mTileDepth.create(nullptr, 0, mWidth, mHeight, 1, kFormatR32Float, 0, 0);
        // Attached before the pipeline is initialized with this target further down.
        mOutput.mpTarget->setColorTexture(G::kGBufferTileDepth, &mTileDepth);
        mOutputPass.setSize(mWidth, mHeight);
        mOutputPass.mpTarget = mOutput.mpTarget;
        // Fills in the defaults, so the room's own settings have to come after it.
        G::initViewRenderSettings(mSettings);
        mSettings.mpSceneQuery = &roomQuery;
        mSettings.mpQueryUserData = &mBoxes;
        mSettings.mClearColour[3] = 255;
        // The aspect is fixed at 2, whatever mWidth and mHeight are, so proportions are right when
        // the width is twice the height.
        lookAt(mCamera, mFrustum, {0.0f, 7.0f, 9.0f}, {0.0f, 0.0f, -0.5f}, 45.0f, 2.0f, 0.5f, 100.0f);
        // A 4 x 4 checker as the spot light's cookie.
        uint8_t checker[4 * 4 * 4];
        for (int i = 0; i < 16; ++i) {
            // Column plus row, odd or even: i = 0 gives 96, i = 1 and i = 4 give 255. The dark
            // squares dim the light and do not block it.
            const uint8_t v = ((i % 4) + (i / 4)) % 2 ? 255 : 96;
            checker[i * 4] = checker[i * 4 + 1] = checker[i * 4 + 2] = v;
            checker[i * 4 + 3] = 255;
        }
        mCookie.construct();
        mCookie.create(checker, sizeof checker, 4, 4, 1, kFormatRgba8, 0, 0);
        mCookie.setAddressModes(0, 0, 0);
        mCookie.setFilters(0, 0, 0);
        mPipeline.init(mOutput.mpTarget);
        return true;
    }
    void stop()
    {
        // Largely the reverse of start(). The pipeline goes first, the lights before their
        // manager, the shader programs before the front end, and the file system last.
        mPipeline.release();
        for (R::Light* light : mLights) {
            R::unregisterLight(light, kViewGroups);
            R::destroyLight(light);
        }
        R::destroyLightManager();
        G::shutdownShadowing();
        R::releasePooledTargets();
        mOutput.destroy();
        mTileDepth.release();
        mCookie.release();
        mMesh.mBinding.clear();
        mpEngine.reset();
        freeShaderPrograms(mMesh.mRecord);
        R::shutdownFrontEnd();
        R::shutdownRenderThread();
        Kiv::VFS::destroyFileSystem();
    }

    // Kind and the kind number must name the same light type, as the cast is unchecked. A light
    // that is made goes into mLights, from which stop() unregisters and destroys it, so callers
    // must not destroy it themselves; null is returned when none could be made.
    template <typename Kind>
    Kind* addLight(int kind)
    {
        auto* light = static_cast<Kind*>(R::createLight(kind));
        if (light) {
            light->mActive = 1;
            R::registerLight(light, kViewGroups, 1, 0);
            mLights.push_back(light);
        }
        return light;
    }

    // The room's lights, the sun's shadow drawn with the filter asked for.
    void addRoomLights(RoomShadows shadows)
    {
        // Call once after start(): each call adds a whole new set of lights to those already
        // there.
        auto* sun = addLight<R::DirLight>(R::kLightDirectional);
        // Close to unit length as written: the squares add up to 1.0025.
        const float direction[3] = {-0.45f, -0.8f, -0.4f};
        std::memcpy(sun->mDirection, direction, sizeof direction);
        sun->mIntensity = 0.7f;
        sun->mColour = {1.0f, 0.95f, 0.85f};
        sun->mShadowColour = {0.15f, 0.15f, 0.25f};
        sun->mFlags = R::kLightCastsShadows;
        sun->mCutoff = 0.0f;
        G::ShadowSettings& dir = mSettings.mDirShadow;
        dir.mDepthMapAllowed = 1;
        dir.mStaticShadows = 1;
        dir.mVarianceMapSize = 512;
        dir.mDepthMapSize = 512;
        // Pcf takes technique 0 with dynamic shadows and no caster mask, Masked is the same with
        // the mask, and Variance takes technique 2 with dynamic shadows off.
        dir.mTechnique = shadows == RoomShadows::Variance ? 2 : 0;
        dir.mDynamicShadows = shadows == RoomShadows::Variance ? 0 : 1;
        dir.mUseCasterMask = shadows == RoomShadows::Masked ? 1 : 0;
        dir.mpBoundsCallback = &roomBounds;

        struct Point {
            float mPosition[3];
            float mColour[3];
            float mIntensity;
            float mRange;
            int32_t mFalloff;
        };
        // Position, colour, intensity, range, falloff kind. The last light's range of 100 reaches
        // far past the 12 by 10 floor, so it does not end inside the room.
        const Point points[] = {
            {{-4.0f, 1.0f, 3.0f}, {0.2f, 0.5f, 1.0f}, 1.5f, 4.0f, 2},
            {{4.0f, 0.8f, 2.0f}, {1.0f, 0.2f, 0.6f}, 1.2f, 3.0f, 2},
            {{0.0f, 0.6f, 3.5f}, {0.9f, 0.9f, 0.3f}, 0.8f, 2.5f, 0},
            {{-1.5f, 0.5f, -3.0f}, {1.0f, 0.5f, 0.0f}, 2.0f, 100.0f, 1},
        };
        for (const Point& p : points)
            addPoint(p.mPosition, {p.mColour[0], p.mColour[1], p.mColour[2]}, p.mIntensity, p.mRange, p.mFalloff, 0.1f);

        auto* spot = addLight<R::SpotLight>(R::kLightSpot);
        // Above the floor at (1, 4, 2), shining straight down (-Z = -Y).
        spot->mTransform = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 1.0f, 4.0f, 2.0f, 1}};
        spot->setConeAngle(50.0f);
        // Twice the height of 4 above the floor, so the light reaches the floor well before its
        // range ends.
        spot->mRange = 8.0f;
        spot->mIntensity = 1.2f;
        spot->mPenumbra = 0.3f;
        // Points at the member texture, which stop() releases only after the lights are destroyed.
        spot->mpCookieTexture = &mCookie;
        spot->mCutoff = 0.0f;

        auto* ambient = addLight<R::AmbientLight>(R::kLightAmbient);
        // Axes scaled by 14, 8 and 12 about (0, 2, 0), more than the floor's 12 by 10.
        ambient->mBox = {{14, 0, 0, 0, 0, 8, 0, 0, 0, 0, 12, 0, 0, 2, 0, 1}};
        ambient->mSkyColour = {0.2f, 0.22f, 0.3f};
        ambient->mHorizonColour = {0.12f, 0.12f, 0.12f};
        ambient->mGroundColour = {0.05f, 0.04f, 0.03f};
        ambient->mCutoff = 0.0f;
    }

    R::PointLight* addPoint(const float position[3], R::Colour3 colour, float intensity, float range,
                            int32_t falloff, float cutoff)
    {
        auto* light = addLight<R::PointLight>(R::kLightPoint);
        std::memcpy(light->mPosition, position, 3 * sizeof(float));
        light->mColour = colour;
        light->mIntensity = intensity;
        light->mRange = range;
        light->mFalloffKind = falloff;
        light->mCutoff = cutoff;
        return light;
    }

    // One frame of a screen on the device: its update and layout, a black
    // clear, its recording and the frame's execution. The screen's own
    // update: the composite root's (its pending resize, its scheduler, the
    // pointers and the posted tasks before the nodes) is no override of the
    // node's, so the screen keeps its type.
    template <class Screen>
    void drawScreenFrame(Screen& screen)
    {
        static_assert(std::is_base_of_v<Kiv::Composite::ScreenNode, Screen>);
        mHarness.beginFrame();
        screen.update(1.0f / 60.0f);
        screen.runLayoutPass(1.0f / 60.0f);
        R::PassTarget target(0, 0, uint16_t(mWidth), uint16_t(mHeight));
        R::RenderCamera camera;
        R::TargetTask clear("clear", &target, &camera);
        clear.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Added before the screen records its tasks, so the clear comes first in the frame. The
        // task, its target and its camera are locals handed over by reference, which is why the
        // frame is executed before this function returns.
        R::RenderFrame::addTask(*R::getRenderFrame()->newCommandList(false), clear, false);
        screen.recordRenderTasks(R::getRenderFrame());
        R::getRenderFrame()->prepare();
        R::getRenderFrame()->execute();
        mHarness.endFrame();
    }

    // Every frame draws into the same output, and the pixels are read once, after the last frame
    // has ended; the image therefore shows only that frame. Lights have to be added beforehand.
    RgbaImage renderRoom(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            mHarness.beginFrame();
            R::CommandList* list = R::getRenderFrame()->newCommandList(false);
            mPipeline.render(*list, mSettings, mOutputPass, mCamera, nullptr, 0.0f);
            R::getRenderFrame()->submit();
            mHarness.endFrame();
        }
        RgbaImage image;
        image.width = mWidth;
        image.height = mHeight;
        image.rgba = readRgba8(*mOutput.mpColor);
        return image;
    }

    // The two sizes stay declared ahead of mHarness, whose initializer reads them: members are
    // initialized in declaration order.
    uint32_t mWidth;
    uint32_t mHeight;
    RenderHarness mHarness{mWidth, mHeight};
    // Set by start() and reachable from outside, so further shader libraries can be put on the
    // device with putLibrary() once the room runs.
    MemoryFileDevice* mpDevice = nullptr;
    R::FrameArenas mArenas;
    SingleSubMeshBinding mMesh;
    std::unique_ptr<RoomBoxEngine> mpEngine;
    std::vector<RoomBox> mBoxes;
    R::OffscreenTarget mOutput;
    R::Texture mTileDepth{};
    R::Texture mCookie{};
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    R::RenderCamera mCamera;
    Kiv::Math::Frustum mFrustum;
    G::RenderPipelineDeferred mPipeline;
    std::vector<R::Light*> mLights;
};

} // namespace LitRoom

using LitRoom::LitRoomScene;

} // namespace Kiv::Testing
