// The mesh view on the device, in a screen of the scene graph, compared with
// its golden (512 x 256) byte for byte whatever the number of rasteriser
// threads: on the left a 256 x 256 view of the fixture's red box mesh,
// turned 30 degrees by a drag of 300 points that is still held, lit by one
// directional and one blue omni light of the view's own, with a burst of
// orange particles of a fixture effect above it, on a dark blue clear
// colour; on the right, over a dark backdrop, the upgrade station's detail
// list with two entries on a plain grey box (this set-up serves no font, so
// its labels draw no text).
// The lit room's own lights light the game world's bit only, so none of
// them reaches the view.
#include "Client/Views/HUD/MeshView.h"
#include "Client/Views/UpgradeStation/UpgradeStationRewardsList.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitMeshRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>

namespace {

namespace C = Kiv::Composite;
namespace P = Kiv::Particles;
namespace R = Kiv::Rasterizer;
using Kiv::Solvane::MeshView;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;

// A burst of 24 long-lived orange sparks thrown up in a cone.
std::string sparksSource()
{
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/MeshViewSparks.fx.json"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MeshViewGoldenTest : public testing::Test, public Kiv::Testing::LitRoomScene {
protected:
    MeshViewGoldenTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        C::registerUIEvents();
        ASSERT_TRUE(startOnScreen(mScreen));
        ASSERT_TRUE(mMeshes.install(*this)) << mMeshes.why();
        P::ParticleSystem::init(R::getRenderFrame()->arenas(), nullptr, true);
    }
    void TearDown() override
    {
        mpList.reset();
        mpListBox.reset();
        mpBackdrop.reset();
        mpView.reset();
        P::ParticleSystem::shutdown();
        mMeshes.releaseMeshes();
        stopOnScreen();
        mMeshes.freeMaterials();
    }

    Kiv::Testing::LitRoom::LitMeshRoom mMeshes;
    C::ScreenNode mScreen;
    std::unique_ptr<MeshView> mpView;
    std::unique_ptr<C::RectNode> mpBackdrop;
    std::unique_ptr<C::RectNode> mpListBox;
    std::unique_ptr<Kiv::Solvane::UpgradeStationRewardsList> mpList;
};

} // namespace

TEST_F(MeshViewGoldenTest, ATurnedLitBoxWithSparksBesideTheDetailList)
{
    // The sparks draw from the presentation's sequence: from its first
    // seed, whatever an earlier screen of this process drew from it.
    Kiv::Base::seedPresentationRandom(1);
    mpView = std::make_unique<MeshView>();
    MeshView& view = *mpView;
    view.attachTo(&mScreen, true);
    view.setSize(256.0f, 256.0f);
    view.setPosition({0.0f, 0.0f});
    view.setClearColor(0.08f, 0.1f, 0.2f, 1.0f);
    ASSERT_TRUE(view.setCamera({0.0f, 2.2f, 3.8f}, {0.0f, 0.8f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    ASSERT_NE(view.addStaticMesh("Meshes/litRoomBox1.mesh"), nullptr);
    ASSERT_NE(view.meshes().front()->mBinding.loadedData(), nullptr) << "the room's box mesh is loaded";
    ASSERT_NE(view.addDirectionalLight({-0.5f, -1.0f, -0.6f}, {1.0f, 0.95f, 0.9f}, 0.9f), nullptr);
    ASSERT_NE(view.addOmniLight({1.4f, 1.0f, 1.2f}, {0.3f, 0.5f, 1.0f}), nullptr);
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("sparks", sparksSource()));
    Kiv::Solvane::MeshViewEffect* sparks = view.addParticleEffect("sparks");
    ASSERT_NE(sparks, nullptr);
    view.setEffectTransform(sparks, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.4f, 0, 1}});
    sparks->mpInstance->start();

    mpBackdrop = std::make_unique<C::RectNode>();
    mpBackdrop->attachTo(&mScreen, true);
    mpBackdrop->setPosition({256.0f, 0.0f});
    mpBackdrop->setSize(256.0f, 256.0f);
    mpBackdrop->setColor(0xFF281E1Eu);
    mpListBox = std::make_unique<C::RectNode>();
    mpListBox->attachTo(&mScreen, true);
    mpListBox->setPosition({280.0f, 48.0f});
    mpListBox->setSize(208.0f, 160.0f);
    mpListBox->setColor(0xFF605850u);
    mpList = std::make_unique<Kiv::Solvane::UpgradeStationRewardsList>();
    mpList->attachTo(&mScreen, true);
    mpList->setPosition({280.0f, 48.0f});
    mpList->setSize(208.0f, 160.0f);
    mpList->addItem(Kiv::Base::WString("Sharper Blades"), Kiv::Base::WString("+10% damage"), {}, {});
    mpList->addItem(Kiv::Base::WString("Thick Hide"), Kiv::Base::WString("+25 health"), {}, {});

    // The drag: 300 points to the right, held, turns the box by 30 degrees.
    int touch = 0;
    C::PointerEvent press(Kiv::UI::EVENT_TOUCH_TRIGGERED, 0, true, false, false, &touch, false, 10, 100, 0, 0,
                          false, false);
    view.sendEvent(press, false);
    C::PointerEvent move(Kiv::UI::EVENT_TOUCH_DOWN, 0, true, false, false, &touch, false, 310, 100, 0, 0, false,
                         false);
    view.sendEvent(move, false);
    ASSERT_FLOAT_EQ(view.rotation()[0], 30.0f);

    Kiv::Testing::LogCapture log;
    P::ParticleSystem* system = P::ParticleSystem::getInstance();
    for (int i = 0; i < 6; ++i) {
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f);
        drawScreenFrame(mScreen);
    }
    const Kiv::Testing::RgbaImage image = mHarness.presented();
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    EXPECT_GT(view.liveParticles(), 0u);
    EXPECT_FLOAT_EQ(view.rotation()[0], 30.0f) << "held, it does not swing back";
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "hud/mesh-view", exact), "");
}
