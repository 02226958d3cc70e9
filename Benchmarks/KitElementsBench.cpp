// A page of 40 game element test gauges (Testing/Scenarios/GaugeElement.h),
// each with a literal level, caption and flag, instantiated from its markup
// document into a view and let go, against the same 40 widgets built in
// code into the same stack layout of a page node, given the same values and
// let go. Both pages are checked once, before timing, to hold 40 gauges with
// the same values. "markup_over_code" is the ratio of the two pages' times.
//
// A store page of 12 item cards from markup (StoreItemWidgetV2, each with
// its six values), against 12 bare view controllers that load the same
// card layout and take the same six values by name, each on the same page
// node. Both are checked once to publish the same names at the same
// refresh. "cards_over_views" is the ratio.
//
// The mesh scene's document (a skinned three-bone bar with two animations,
// a cube attached to its tip, a directional and an omni light) instantiated
// into a view and let go, against the same mesh view built with direct
// calls to its operations; both checked once to hold the same meshes,
// animations, lights and attachment. "markup_over_calls" is the ratio.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Testing/SourceTree.h"
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/HUD/MeshViewMarkup.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/SkeletonWriter.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/GaugeElement.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
using Kiv::Solvane::RecordingGauge;

constexpr int kGauges = 40;

int32_t levelOf(int i) { return i * 3 + 1; }
std::string captionOf(int i) { return "gauge " + std::to_string(i); }
bool litOf(int i) { return i % 2 == 0; }

std::string pageMarkup()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < kGauges; ++i)
        xml += "<TestGauge Level=\"" + std::to_string(levelOf(i)) + "\" Caption=\"" + captionOf(i) + "\" Lit=\"" +
               (litOf(i) ? "true" : "false") + "\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// The gauges a page holds, in order, as "level caption lit".
std::vector<std::string> gaugesUnder(const C::Node* node)
{
    std::vector<std::string> found;
    if (!node)
        return found;
    for (const C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling) {
        if (const auto* gauge = dynamic_cast<const RecordingGauge*>(child))
            found.push_back(std::to_string(gauge->mLevel) + " " + gauge->mCaption + " " + (gauge->mbLit ? "1" : "0"));
        for (const std::string& nested : gaugesUnder(child))
            found.push_back(nested);
    }
    return found;
}

// The page in code: a node with a stack layout, 40 gauges flagged
// owned-by-parent and added to it with their values.
C::LayoutNode* buildInCode()
{
    auto* page = new C::LayoutNode;
    C::LayoutStacked* stack = C::LayoutStacked::create();
    page->setLayout(stack);
    for (int i = 0; i < kGauges; ++i) {
        auto* gauge = new RecordingGauge;
        gauge->setFlag(C::kNodeOwnedByParent, true);
        page->addChild(gauge, true);
        stack->addNode(gauge, C::Alignment(36), 0, 0, 0, 0, false, false);
        gauge->setLevel(levelOf(i));
        gauge->setCaption(Kiv::Base::WString(captionOf(i).c_str()));
        gauge->setLit(litOf(i));
    }
    return page;
}

void BM_GameElementPageVersusCode(benchmark::State& state)
{
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGaugeTags();
    Kiv::Testing::UiHarness harness(240, 120);
    Kiv::UI::UIMLDocument document;
    Kiv::UI::UIMLTextDataLoader reader;
    const std::string xml = pageMarkup();
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    if (!document.mpRoot) {
        state.SkipWithError("the page does not read");
        return;
    }
    // Checked once: both pages hold the same 40 gauges.
    {
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        const std::vector<std::string> markup = gaugesUnder(view.getView());
        view.instantiate(nullptr);
        C::LayoutNode* page = buildInCode();
        const std::vector<std::string> code = gaugesUnder(page);
        C::deleteNode(page);
        if (markup.size() != size_t(kGauges) || markup != code) {
            state.SkipWithError("the markup page and the code page differ");
            return;
        }
    }
    RecordingGauge::calls().clear();
    RecordingGauge::callers().clear();
    double markup = 0.0, code = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            Kiv::UI::ViewController view;
            view.instantiate(&document);
            benchmark::DoNotOptimize(view.getView());
            view.instantiate(nullptr);
        }
        markup += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        C::LayoutNode* page = buildInCode();
        benchmark::DoNotOptimize(page);
        C::deleteNode(page);
        code += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        RecordingGauge::calls().clear();
        RecordingGauge::callers().clear();
        state.ResumeTiming();
    }
    state.counters["markup_over_code"] = code > 0.0 ? markup / code : 0.0;
}

BENCHMARK(BM_GameElementPageVersusCode)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

constexpr int kCards = 12;

std::string cardName(int i) { return "Card " + std::to_string(i); }

// The card layout both pages load: a label per published text.
constexpr const char kCardLayout[] =
    "<ContentPage><StackLayout><PushButton Name=\"Button\"/>"
    "<Label Name=\"ItemName\" Text=\"{Binding Path=ItemName}\"/>"
    "<Label Name=\"ItemDescription\" Text=\"{Binding Path=ItemDescription}\"/>"
    "<Label Name=\"ItemCategory\" Text=\"{Binding Path=ItemCategory}\"/>"
    "<Label Name=\"IconSource\" Text=\"{Binding Path=IconSource}\"/>"
    "<Label Name=\"ButtonTag\" Text=\"{Binding Path=ButtonTag}\"/>"
    "</StackLayout></ContentPage>";

std::string storePage()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < kCards; ++i)
        xml += "<StoreItemWidgetV2 ItemName=\"" + cardName(i) + "\" ItemDescription=\"About it\" "
               "ItemCategory=\"Gear\" IconSource=\"Icons:item\" Locked=\"false\" Tag=\"buy\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// The names every card under the node shows, in order.
std::vector<std::string> namesUnder(const C::Node* node)
{
    std::vector<std::string> found;
    for (const C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
        if (const auto* view = dynamic_cast<const Kiv::UI::ControllerView*>(child)) {
            if (auto* label = dynamic_cast<Kiv::UI::Label*>(view->existingMember(Kiv::Base::hashFnv1a("ItemName"))))
                found.push_back(label->getText().str());
        }
        for (const std::string& nested : namesUnder(child))
            found.push_back(nested);
    }
    return found;
}

// The same page from bare views: each loads the card layout and takes the
// six values by name.
C::LayoutNode* bareViews()
{
    auto* page = new C::LayoutNode;
    C::LayoutStacked* stack = C::LayoutStacked::create();
    page->setLayout(stack);
    for (int i = 0; i < kCards; ++i) {
        auto* view = new Kiv::UI::ViewController();
        C::LayoutNode* node = view->getView();
        node->setFlag(C::kNodeOwnedByParent, true);
        view->giveToView();
        view->setLayout(Kiv::Solvane::StoreItemWidgetV2::kLayoutPath);
        page->addChild(node, true);
        stack->addNode(node, C::Alignment(36), 0, 0, 0, 0, false, false);
        const Kiv::Base::WString name(cardName(i).c_str());
        const Kiv::Base::WString description("About it");
        const Kiv::Base::WString category("Gear");
        const Kiv::Base::String icon = "Icons:item";
        const Kiv::Base::String tag = "buy";
        const bool locked = false;
        view->setValue("ItemName", &name, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        view->setValue("ItemDescription", &description, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        view->setValue("ItemCategory", &category, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        view->setValue("IconSource", &icon, Kiv::RTTI::typeOf<Kiv::Base::String>());
        view->setValue("ButtonTag", &tag, Kiv::RTTI::typeOf<Kiv::Base::String>());
        view->setValue("LockedVisible", &locked, Kiv::RTTI::typeOf<bool>());
    }
    return page;
}

void refreshCards(const C::Node* node)
{
    for (const C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
        if (const auto* view = dynamic_cast<const Kiv::UI::ControllerView*>(child))
            if (auto* card = dynamic_cast<Kiv::Solvane::StoreItemWidgetV2*>(view->controller()))
                card->refresh();
        refreshCards(child);
    }
}

void BM_StorePageVersusBareViews(benchmark::State& state)
{
    Kiv::Testing::UiHarness harness(640, 360);
    C::LayoutPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::UI::registerElementType<Kiv::Solvane::StoreItemV2Element>(Kiv::Base::hashFnv1a("StoreItemWidgetV2"));
    Kiv::Solvane::registerStoreItemWidgetMarkup();
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    std::string bytes, error;
    Kiv::Testing::compileUiml(kCardLayout, bytes, error);
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(Kiv::Solvane::StoreItemWidgetV2::kLayoutPath, hashed);
    device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    C::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    Kiv::UI::UIMLDocument document;
    Kiv::UI::UIMLTextDataLoader reader;
    const std::string xml = storePage();
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    bool same = false;
    if (document.mpRoot) {
        // Checked once: the cards after their refresh show what the bare
        // views were given.
        Kiv::UI::ViewController view;
        view.instantiate(&document);
        refreshCards(view.getView());
        const std::vector<std::string> cards = namesUnder(view.getView());
        view.instantiate(nullptr);
        C::LayoutNode* page = bareViews();
        same = cards.size() == size_t(kCards) && cards == namesUnder(page);
        C::deleteNode(page);
    }
    double cards = 0.0, views = 0.0;
    if (!same)
        state.SkipWithError("the store page and the bare views differ");
    for (auto _ : state) {
        if (!same)
            break;
        auto start = std::chrono::steady_clock::now();
        {
            Kiv::UI::ViewController view;
            view.instantiate(&document);
            benchmark::DoNotOptimize(view.getView());
            view.instantiate(nullptr);
        }
        cards += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        C::LayoutNode* page = bareViews();
        benchmark::DoNotOptimize(page);
        C::deleteNode(page);
        views += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cards_over_views"] = views > 0.0 ? cards / views : 0.0;
    Kiv::UI::UIMLDocumentManager::destroy();
    C::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    C::LayoutPool::destroy();
}

} // namespace

BENCHMARK(BM_StorePageVersusBareViews)->Unit(benchmark::kMicrosecond);

namespace {

namespace R = Kiv::Rasterizer;
namespace S = Kiv::Solvane;

class StillLoader : public R::AnimClipLoader {
public:
    bool request(const char*, R::AnimClipResource* resource) override
    {
        void* data = R::AnimationManager::getInstance()->allocate(uint32_t(mData.size()), resource);
        if (!data)
            return false;
        std::memcpy(data, mData.data(), mData.size());
        R::AnimClipResource::bind(resource, data, uint32_t(mData.size()), 0, 1.0f);
        return true;
    }
    std::string mData;
};

constexpr const char kScene[] =
    "<LayoutNode><MeshView Name=\"Model\">"
    "<DirLight Direction=\"0, -1, 0\" Intensity=\"2\" Color=\"255, 128, 0, 255\"/>"
    "<OmniLight Position=\"1, 2, 3\" Intensity=\"0.5\"/>"
    "<Mesh Name=\"bar\" Source=\"build://Bar.mesh\" Skeleton=\"build://Bar.skel\">"
    "<Anim Source=\"bend\" Weight=\"1\"/><Anim Source=\"bend\" Weight=\"3\" Speed=\"2\"/></Mesh>"
    "<Mesh Source=\"build://Cube.mesh\" AttachMesh=\"bar\" BoneIndex=\"tip\">"
    "<Mesh.Transform><Translate Value=\"0, 1, 0\"/></Mesh.Transform></Mesh>"
    "</MeshView></LayoutNode>";

// The same scene through the view's operations, the element's settings
// included.
S::MeshView* sceneByCalls()
{
    auto* view = new S::MeshView();
    // What the element sets from its (default) members.
    view->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    view->setCamera({0, 3, 4}, {0, 0, 0}, {0, 1, 0});
    view->setPerspective(40.0f, 0.1f, 1000.0f);
    view->setAmbientOcclusion(false, 0xFF000000u, 0.2f);
    view->setPivotOffset({0, 0, 0});
    view->setPivotBone(S::kMeshViewNoBone);
    view->setShadows(false);
    view->setColorLut("");
    view->setContentScale(1.0f);
    view->setDynamicScale(1.0f);
    view->setTint(0xFFFFFFFFu);
    S::MeshViewMesh* bar = view->addSkinnedMesh("build://Bar.mesh", "build://Bar.skel");
    view->addAnimation(bar, "bend", 1.0f);
    view->addAnimation(bar, "bend", 3.0f)->mSpeed = 2.0f;
    bar->mAnimations.back().mSpeed = 2.0f;
    bar->setActive(true);
    S::MeshViewMesh* cube = view->addStaticMesh("build://Cube.mesh");
    view->setMeshTransform(cube, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}});
    view->attachMesh(cube, bar, R::AnimSkeleton::findBone(bar->mpSkeleton, Kiv::Base::hashFnv1a("tip")));
    view->addDirectionalLight({0, -1, 0}, {1.0f, 128.0f / 255.0f, 0.0f}, 2.0f);
    view->addOmniLight({1, 2, 3}, {0.5f, 0.5f, 0.5f});
    return view;
}

std::string sceneOf(const S::MeshView* view)
{
    if (!view || view->meshes().size() != 2)
        return "no scene";
    const S::MeshViewMesh& bar = *view->meshes()[0];
    const S::MeshViewMesh& cube = *view->meshes()[1];
    return std::to_string(bar.mAnimations.size()) + " animations, active " + std::to_string(bar.isActive()) +
           ", cube on bone " + std::to_string(cube.mBone) + ", " + std::to_string(view->lights().size()) + " lights";
}

void BM_MeshSceneMarkupVersusCalls(benchmark::State& state)
{
    Kiv::Testing::UiHarness harness(512, 256);
    Kiv::UI::registerUIMLCoreTypes();
    using Kiv::Base::hashFnv1a;
    Kiv::UI::registerElementType<S::MeshViewElement>(hashFnv1a("MeshView"));
    Kiv::UI::registerElementType<S::DirLightElement>(hashFnv1a("DirLight"));
    Kiv::UI::registerElementType<S::OmniLightElement>(hashFnv1a("OmniLight"));
    Kiv::UI::registerElementType<S::MeshElement>(hashFnv1a("Mesh"));
    Kiv::UI::registerElementType<S::MeshAnimationElement>(hashFnv1a("Anim"));
    Kiv::UI::registerElementType<S::TransformElement>(hashFnv1a("Transform"));
    Kiv::UI::registerElementType<S::TranslateElement>(hashFnv1a("Translate"));
    S::registerMeshViewMarkup();
    R::FrameArenas arenas;
    R::initRenderThread(&arenas);
    R::initFrontEnd(0);
    R::initGlobalShaderParams();
    R::createLightManager();
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    std::vector<Kiv::Testing::SkeletonBone> bones = Kiv::Testing::skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    bones[0].mName = "root";
    bones[1].mName = "mid";
    bones[2].mName = "tip";
    const std::string rig = Kiv::Testing::skeletonFile(bones);
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath("build://Bar.skel", hashed);
    device->putFile(hashed.substr(hashed.find("://") + 3), std::vector<uint8_t>(rig.begin(), rig.end()));
    R::AnimationManager::create();
    StillLoader loader;
    Kiv::Testing::AnimMotion motion;
    motion.mRate = 10.0f;
    motion.mKeyCount = 2;
    motion.mTrackCount = 3;
    for (uint32_t k = 0; k < motion.mKeyCount * motion.mTrackCount; ++k)
        motion.mKeys.push_back(R::AnimTransform::identity());
    for (uint32_t k = 0; k < motion.mKeyCount; ++k)
        motion.mRoot.push_back(R::AnimTransform::identity());
    loader.mData = Kiv::Testing::animClipData(motion, 0);
    R::AnimationManager::getInstance()->setLoader(&loader);
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kScene;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Checked once: both scenes hold the same.
        std::string markup;
        {
            Kiv::UI::ViewController view;
            view.instantiate(&document);
            markup = sceneOf(dynamic_cast<S::MeshView*>(view.findInstanceNode("Model")));
            view.instantiate(nullptr);
        }
        S::MeshView* direct = sceneByCalls();
        const std::string calls = sceneOf(direct);
        C::deleteNode(direct);
        double viaMarkup = 0.0, viaCalls = 0.0;
        if (markup != calls || markup == "no scene")
            state.SkipWithError(("the scenes differ: " + markup + " / " + calls).c_str());
        for (auto _ : state) {
            if (markup != calls)
                break;
            auto start = std::chrono::steady_clock::now();
            {
                Kiv::UI::ViewController view;
                view.instantiate(&document);
                benchmark::DoNotOptimize(view.getView());
                view.instantiate(nullptr);
            }
            viaMarkup += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            start = std::chrono::steady_clock::now();
            S::MeshView* view = sceneByCalls();
            benchmark::DoNotOptimize(view);
            C::deleteNode(view);
            viaCalls += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["markup_over_calls"] = viaCalls > 0.0 ? viaMarkup / viaCalls : 0.0;
    }
    R::AnimationManager::getInstance()->clearLoader();
    R::AnimationManager::destroy();
    Kiv::VFS::destroyFileSystem();
    R::destroyLightManager();
    R::releaseGlobalShaderParams();
    R::shutdownFrontEnd();
    R::shutdownRenderThread();
}

} // namespace

BENCHMARK(BM_MeshSceneMarkupVersusCalls)->Unit(benchmark::kMicrosecond);

// A page of 16 artifact cards from markup (each with its fifteen values),
// against 16 bare view controllers that load the same card layout (the
// shipped one) and take fifteen values by name, each on the same page
// node. Both are checked once to hold the same card views and label texts.
// "cards_over_views" is the ratio.
//
// A run details page of 22 items from markup (each with an atlas, an icon,
// a name and its icon size), against 22 bare view controllers that load the
// same item layout and take the same values by name. Both are checked once
// to hold the same item views and label texts. "items_over_views" is the ratio.
namespace {

namespace UI = Kiv::UI;

constexpr int kArtifacts = 16;
constexpr int kRunItems = 22;

std::string shippedLayout(const char* path)
{
    std::ifstream file(Kiv::Testing::sourcePath(path));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void serveLayout(Kiv::Testing::MemoryFileDevice& device, const char* url, const std::string& xml)
{
    std::string bytes, error;
    if (!Kiv::Testing::compileUiml(xml, bytes, error))
        std::fprintf(stderr, "%s does not compile: %s\n", url, error.c_str());
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(url, hashed);
    device.putFile(hashed.substr(hashed.find("://") + 3), bytes);
}

std::string artifactName(int i) { return "Artifact " + std::to_string(i); }
int32_t artifactPrice(int i) { return 10 * (i + 1); }

std::string artifactPage()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < kArtifacts; ++i)
        xml += "<ArtifactsWidget Level=\"3\" Price=\"" + std::to_string(artifactPrice(i)) +
               "\" PriceState=\"AFFORDABLE\" Locked=\"false\" UpgradeName=\"" + artifactName(i) +
               "\" EquipButton=\"true\" ArtifactSelected=\"false\" Badge=\"build://MenuImages.atlas:NoticeIcon_Red\" "
               "ShowBadge=\"true\" EquipText=\"Equip\" Enabled=\"true\" NewArtifact=\"false\" "
               "PreviouslyEquipped=\"false\" UpgradeIcon=\"build://Icons.atlas:item\" Tag=\"artifact\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// The layouts of every view under the node and the texts of every label,
// depth first.
std::vector<std::string> labelsUnder(const C::Node* node)
{
    std::vector<std::string> found;
    for (const C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
        if (const auto* label = dynamic_cast<const UI::Label*>(child))
            found.push_back(label->getText().str());
        if (const auto* view = dynamic_cast<const UI::ControllerView*>(child))
            if (const UI::ViewController* controller = view->controller())
                found.push_back(controller->layoutPath());
        for (const std::string& nested : labelsUnder(child))
            found.push_back(nested);
    }
    return found;
}

template <class T>
void push(UI::ViewController& view, const char* name, const T& value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

// A page node holding bare views of the layout, each given its values.
template <class Fill>
C::LayoutNode* bareViewPage(int count, const char* layout, Fill fill)
{
    auto* page = new C::LayoutNode;
    C::LayoutStacked* stack = C::LayoutStacked::create();
    page->setLayout(stack);
    for (int i = 0; i < count; ++i) {
        auto* view = new UI::ViewController();
        C::LayoutNode* node = view->getView();
        node->setFlag(C::kNodeOwnedByParent, true);
        view->giveToView();
        view->setLayout(layout);
        page->addChild(node, true);
        stack->addNode(node, C::Alignment(36), 0, 0, 0, 0, false, false);
        fill(*view, i);
    }
    return page;
}

void fillArtifact(UI::ViewController& view, int i)
{
    push(view, "IconSource", Kiv::Base::String("build://Icons.atlas:item"));
    push(view, "UpgradeActive", true);
    // The card's level text without a text table.
    push(view, "Level", Kiv::Base::WString());
    push(view, "EquipArtifactVisible", true);
    push(view, "EquipText", Kiv::Base::WString("Equip"));
    push(view, "ArtifactSelected", false);
    push(view, "EnabledWidget", true);
    push(view, "UndiscoveredVisible", false);
    push(view, "UpgradeName", Kiv::Base::WString(artifactName(i).c_str()));
    push(view, "Price", artifactPrice(i));
    push(view, "PriceVisible", true);
    push(view, "Badge", Kiv::Base::String("build://MenuImages.atlas:NoticeIcon_Red"));
    push(view, "ShowBadge", true);
    push(view, "PriceState", int32_t(0));
    push(view, "ButtonTag", Kiv::Base::String("artifact"));
}

std::string runItemName(int i) { return "Power " + std::to_string(i); }

std::string runDetailsPage()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < kRunItems; ++i)
        xml += "<RunDetailsWidget Name=\"PowerWidget_" + std::to_string(i) +
               "\" AtlasKey=\"build://Icons.atlas\" IconKey=\"Icon_" + std::to_string(i) + "\" ItemName=\"" +
               runItemName(i) + "\" IconHeight=\"64\" IconWidth=\"64\"/>";
    return xml + "</StackLayout></ContentPage>";
}

void fillRunItem(UI::ViewController& view, int i)
{
    push(view, "IconWidth", int32_t(64));
    push(view, "IconHeight", int32_t(64));
    push(view, "WidgetIcon", Kiv::Base::String(("build://Icons.atlas:Icon_" + std::to_string(i)).c_str()));
    push(view, "WidgetText", Kiv::Base::WString(runItemName(i).c_str()));
    push(view, "WidgetLevel", Kiv::Base::String("Lv 0"));
    push(view, "LevelVisible", false);
    // The widget's duration text: the count in the colour of a lasting one.
    push(view, "WidgetDuration", Kiv::Base::String("{ 255, 255, 255, 255}0{\\}"));
    push(view, "DurationVisible", false);
}

// The markup page against the bare views, each built and let go per
// iteration; the ratio of their times under the counter's name.
template <class Fill>
void pageVersusBareViews(benchmark::State& state, const std::string& xml, int count, const char* layout, Fill fill,
                         size_t labelsPerView, const char* counter)
{
    UI::UIMLDocument document;
    UI::UIMLTextDataLoader reader;
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    bool same = false;
    if (document.mpRoot) {
        // Checked once: the markup page shows what the bare views were given.
        UI::ViewController view;
        view.instantiate(&document);
        const std::vector<std::string> markup = labelsUnder(view.getView());
        view.instantiate(nullptr);
        C::LayoutNode* page = bareViewPage(count, layout, fill);
        same = markup.size() == labelsPerView * size_t(count) && markup == labelsUnder(page);
        C::deleteNode(page);
    }
    double cards = 0.0, views = 0.0;
    if (!same)
        state.SkipWithError("the markup page and the bare views differ");
    for (auto _ : state) {
        if (!same)
            break;
        auto start = std::chrono::steady_clock::now();
        {
            UI::ViewController view;
            view.instantiate(&document);
            benchmark::DoNotOptimize(view.getView());
            view.instantiate(nullptr);
        }
        cards += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        C::LayoutNode* page = bareViewPage(count, layout, fill);
        benchmark::DoNotOptimize(page);
        C::deleteNode(page);
        views += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters[counter] = views > 0.0 ? cards / views : 0.0;
}

// The bench, the markup layer with the game's tags and a file system
// serving the layouts.
class CardBench {
public:
    CardBench(std::initializer_list<std::pair<const char*, const char*>> layouts)
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::Solvane::registerGameMarkupTypes();
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        Kiv::VFS::getFileSystem()->addDevice(device);
        for (const auto& [url, source] : layouts)
            serveLayout(*device, url, shippedLayout(source));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    ~CardBench()
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }

private:
    Kiv::Testing::UiHarness mHarness{640, 360};
};

void BM_ArtifactsPageVersusBareViews(benchmark::State& state)
{
    CardBench bench({{Kiv::Solvane::ArtifactsWidget::kLayoutPath, "Data/UI/Layouts/Artifacts/ArtifactsWidget.xaml"}});
    // Six texts a card, and its focus button's empty caption.
    pageVersusBareViews(state, artifactPage(), kArtifacts, Kiv::Solvane::ArtifactsWidget::kLayoutPath, &fillArtifact,
                        7, "cards_over_views");
}

void BM_RunDetailsPageVersusBareViews(benchmark::State& state)
{
    CardBench bench(
        {{Kiv::Solvane::RunDetailsWidget::kLayoutPath, "Data/UI/Layouts/RunDetails/RunDetailsWidget.xaml"}});
    pageVersusBareViews(state, runDetailsPage(), kRunItems, Kiv::Solvane::RunDetailsWidget::kLayoutPath, &fillRunItem,
                        5, "items_over_views");
}

} // namespace

BENCHMARK(BM_ArtifactsPageVersusBareViews)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunDetailsPageVersusBareViews)->Unit(benchmark::kMicrosecond);
