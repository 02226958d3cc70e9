// A mesh view's scene from markup ("kit-mesh-scene"): a skinned three-bone
// bar ("root", "mid", "tip") with two animations (weights 1 and 3, speeds 1
// and 2) whose clip bends the tip, a cube attached to "tip" one unit out,
// a directional and an omni light, and a sparks effect attached to "mid",
// over 60 frames at 60 fps while the pointer drags 600 points across the
// view (20 a frame) from frame 10 and lets go at frame 40. Per frame the
// two clip times, the cube's world translation (to 1e-4), the view's turn,
// the effect's state and live particles; first the lights as the renderer
// keeps them.
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/HUD/MeshViewMarkup.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace {

namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;

// Binds every clip to the bend: the tip swings from straight up to one
// unit along x over the clip's second.
class BendLoader : public R::AnimClipLoader {
public:
    // Answers a clip request on the spot: copies mData into memory the animation manager allocates
    // for the resource, then binds it with a length of 1 second. The requested name is ignored, so
    // both "bend" sources in the scene get the same bytes. Returns false, with nothing bound, when
    // the allocation fails.
    bool request(const char*, R::AnimClipResource* resource) override
    {
        void* data = R::AnimationManager::getInstance()->allocate(uint32_t(mData.size()), resource);
        if (!data)
            return false;
        std::memcpy(data, mData.data(), mData.size());
        R::AnimClipResource::bind(resource, data, uint32_t(mData.size()), 0, 1.0f);
        return true;
    }
    // The complete clip file. It has to be filled before the loader is registered, since a request
    // copies whatever is here at that moment.
    std::string mData;
};

// The order of the two Mesh elements matters: the trace takes meshes()[0] as the bar and
// meshes()[1] as the cube. AttachMesh refers to the bar by its Name, and BoneIndex holds a bone
// name from the skeleton built below.
constexpr const char kScene[] =
    "<LayoutNode><MeshView Name=\"Model\">"
    "<DirLight Direction=\"0, -1, 0\" Intensity=\"2\" Color=\"255, 128, 0, 255\"/>"
    "<OmniLight Position=\"1, 2, 3\" Intensity=\"0.5\"/>"
    "<Mesh Name=\"bar\" Source=\"build://Bar.mesh\" Skeleton=\"build://Bar.skel\">"
    "<Anim Source=\"bend\" Weight=\"1\"/><Anim Source=\"bend\" Weight=\"3\" Speed=\"2\"/></Mesh>"
    "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"bar\" BoneIndex=\"tip\">"
    "<Mesh.Transform><Translate Value=\"0, 1, 0\"/></Mesh.Transform></Mesh>"
    "<ParticleEffect Source=\"sparks\" AttachMesh=\"bar\" BoneIndex=\"mid\"/>"
    "</MeshView></LayoutNode>";

const char* stateName(P::RequestedState state)
{
    switch (state) {
    case P::RequestedState::None: return "none";
    case P::RequestedState::Playing: return "playing";
    case P::RequestedState::PausedHidden: return "frozen";
    case P::RequestedState::Paused: return "paused";
    case P::RequestedState::Stopping: return "stopping";
    case P::RequestedState::Killed: return "ended";
    }
    // Reached only by a value that matches none of the cases.
    return "?";
}

// Rounds to four decimals. Adding 0.0 turns a negative zero into a plain one: -0.00003 scales to
// -0.3, rounds to -0 and would otherwise print as "-0.0000".
double rounded(float value) { return std::round(double(value) * 1e4) / 1e4 + 0.0; }

} // namespace

// Brings up the renderer, particles, file system and animation manager, plays the scene, then
// takes them down in the reverse order. A missing view is only traced, without an early return, so
// the teardown at the end still runs.
void runKitMeshScene(ScenarioTrace& trace)
{
    UiHarness harness(512, 256);
    Kiv::Composite::registerUIEvents();
    Kiv::UI::registerUIMLCoreTypes();
    namespace UI = Kiv::UI;
    using Kiv::Base::hashFnv1a;
    // Element types are keyed by the hash of their tag name and must be in place before the scene
    // is read and instantiated.
    UI::registerElementType<S::MeshViewElement>(hashFnv1a("MeshView"));
    UI::registerElementType<S::DirLightElement>(hashFnv1a("DirLight"));
    UI::registerElementType<S::OmniLightElement>(hashFnv1a("OmniLight"));
    UI::registerElementType<S::MeshElement>(hashFnv1a("Mesh"));
    UI::registerElementType<S::MeshAnimationElement>(hashFnv1a("Anim"));
    UI::registerElementType<S::ParticleEffectElement>(hashFnv1a("ParticleEffect"));
    UI::registerElementType<S::TransformElement>(hashFnv1a("Transform"));
    UI::registerElementType<S::TranslateElement>(hashFnv1a("Translate"));
    S::registerMeshViewMarkup();
    // Handed over by address, so it has to outlive shutdownRenderThread at the end of the
    // function.
    R::FrameArenas arenas;
    R::initRenderThread(&arenas);
    R::initFrontEnd(0);
    R::initGlobalShaderParams();
    R::createLightManager();
    P::ParticleSystem::init(R::getRenderFrame()->arenas(), nullptr, true);
    // If the file does not open, the iterators yield an empty text and registration is still
    // attempted with it.
    std::ifstream in(sourcePath("Testing/Effects/MeshViewSparks.fx.json"), std::ios::binary);
    trace.line("sparks %s", registerFakeEffectSource("sparks", std::string(std::istreambuf_iterator<char>(in),
                                                                            std::istreambuf_iterator<char>()))
                                ? "compiled"
                                : "missing");

    Kiv::VFS::createFileSystem(false);
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    std::vector<SkeletonBone> bones = skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    // These names are what BoneIndex in the scene refers to, so the two must change together.
    bones[0].mName = "root";
    bones[1].mName = "mid";
    bones[2].mName = "tip";
    const std::string rig = skeletonFile(bones);
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath("build://Bar.skel", hashed);
    device->putFile(hashed.substr(hashed.find("://") + 3), std::vector<uint8_t>(rig.begin(), rig.end()));
    R::AnimationManager::create();
    BendLoader loader;
    AnimMotion motion;
    // Eleven keys span ten intervals, which at 10 keys a second make 1 second, the length
    // BendLoader passes to bind.
    motion.mRate = 10.0f;
    motion.mKeyCount = 11;
    motion.mTrackCount = 3;
    // Keys are stored key by key with all three tracks together, so track t of key k lies at index
    // k * 3 + t; the tip at key 5 is entry 17.
    for (uint32_t k = 0; k < motion.mKeyCount; ++k) {
        for (uint32_t track = 0; track < motion.mTrackCount; ++track) {
            R::AnimTransform key = R::AnimTransform::identity();
            key.mTranslation[1] = track == 0 ? 0.0f : 1.0f;
            // The tip moves in a straight line, not an arc: (0, 1) at key 0, (0.5, 0.5) at key 5,
            // (1, 0) at key 10.
            if (track == 2) {
                key.mTranslation[0] = 0.1f * float(k);
                key.mTranslation[1] = 1.0f - 0.1f * float(k);
            }
            motion.mKeys.push_back(key);
        }
        // One root entry per key, all identity, so the clip itself adds no root motion.
        motion.mRoot.push_back(R::AnimTransform::identity());
    }
    loader.mData = animClipData(motion, 0);
    // The manager is given a pointer to a local, which is why clearLoader runs before this
    // function ends. Registration comes before instantiation so that the scene's clips can be
    // served.
    R::AnimationManager::getInstance()->setLoader(&loader);
    {
        // This block ends the view and document before the systems below are shut down. The view
        // is declared after the document and so is destroyed first.
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kScene;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        // Null both when no node has this name and when the node is of another type.
        auto* model = dynamic_cast<S::MeshView*>(view.findInstanceNode("Model"));
        if (!model) {
            trace.line("no view");
        } else {
            trace.line("meshes %zu effects %zu lights %zu", model->meshes().size(), model->effects().size(),
                       model->lights().size());
            // The kind decides the cast. The directional colour is traced multiplied by its
            // intensity, the omni colour as stored.
            for (const R::Light* light : model->lights()) {
                if (light->kind() == R::kLightDirectional) {
                    const auto* dir = static_cast<const R::DirLight*>(light);
                    trace.line("DirLight.Dir (%.4f, %.4f, %.4f) DirLight.Color (%.4f, %.4f, %.4f) DirLight.Shadow "
                               "(%.4f, %.4f, %.4f)",
                               double(dir->mDirection[0]), double(dir->mDirection[1]), double(dir->mDirection[2]),
                               double(dir->mColour.r * dir->mIntensity), double(dir->mColour.g * dir->mIntensity),
                               double(dir->mColour.b * dir->mIntensity), double(dir->mShadowColour.r),
                               double(dir->mShadowColour.g), double(dir->mShadowColour.b));
                } else if (light->kind() == R::kLightPoint) {
                    const auto* omni = static_cast<const R::PointLight*>(light);
                    trace.line("OmniLight.Position (%.4f, %.4f, %.4f) OmniLight.Color (%.4f, %.4f, %.4f)",
                               double(omni->mPosition[0]), double(omni->mPosition[1]), double(omni->mPosition[2]),
                               double(omni->mColour.r), double(omni->mColour.g), double(omni->mColour.b));
                }
            }
            const S::MeshViewMesh* bar = model->meshes()[0].get();
            const S::MeshViewMesh* cube = model->meshes()[1].get();
            const S::MeshViewEffect* sparks = model->effects().empty() ? nullptr : model->effects()[0].get();
            // Without an effect the bone prints as 65535.
            trace.line("bar active %d skinned %d; cube attached to bone %u; effect bone %u", int(bar->isActive()),
                       int(bar->isSkinned()), unsigned(cube->mBone), sparks ? unsigned(sparks->mBone) : 0xFFFFu);
            // Only the address matters here: press and release pass the same one to identify the
            // pointer.
            int pointer = 0;
            for (uint32_t frame = 0; frame < 60; ++frame) {
                if (frame == 10)
                    model->onPress(&pointer, 0.0f, 0.0f);
                // Moves run from frame 11 (x = 20) to frame 39 (x = 580); frame 40 releases
                // without a further move.
                if (frame > 10 && frame < 40)
                    model->onMove(float(frame - 10) * 20.0f, 0.0f);
                if (frame == 40)
                    model->onRelease(&pointer);
                // Input comes first, then the view, then the particles, so the trace line below
                // shows the state after this frame's step; frame 0 is already 1/60 s in.
                model->onFrame(1.0f / 60.0f);
                P::ParticleSystem::getInstance()->update(nullptr, 1.0f / 60.0f, 1.0f / 60.0f);
                // Elements 12 to 14 of the matrix hold the translation.
                const float* w = cube->mWorld.m;
                trace.line("frame %u clips %.4f %.4f cube (%.4f, %.4f, %.4f) turn %.4f effect %s live %u",
                           unsigned(frame), double(bar->mAnimations[0].mpInstance->mTime),
                           double(bar->mAnimations[1].mpInstance->mTime), rounded(w[12]), rounded(w[13]),
                           rounded(w[14]), double(model->rotation()[0]),
                           sparks && sparks->mpInstance ? stateName(sparks->mpInstance->requestedState()) : "none",
                           sparks ? unsigned(sparks->liveParticles()) : 0u);
            }
        }
        // Clears the view's content while the managers still exist; the model, mesh and effect
        // pointers above must not be used after this.
        view.instantiate(nullptr);
    }
    // From here the order mirrors the set-up, last created first destroyed.
    R::AnimationManager::getInstance()->clearLoader();
    R::AnimationManager::destroy();
    Kiv::VFS::destroyFileSystem();
    P::ParticleSystem::shutdown();
    R::destroyLightManager();
    R::releaseGlobalShaderParams();
    R::shutdownFrontEnd();
    R::shutdownRenderThread();
}

} // namespace Kiv::Testing
