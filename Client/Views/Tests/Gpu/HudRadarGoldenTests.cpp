// The radar and the damage flash over the HUD status room, drawn on the
// device with the shipped HUD atlas and vignette and compared with their
// golden byte for byte, whatever the number of rasteriser threads
// (512 x 256; the radar a 1024 x 512 node at half size): a camera looks
// straight down on the heroes; a shop, an elite and a gauntlet far off are
// pinned to the boundary and turned toward themselves, an interactable is
// pinned upright, a portal just inside the boundary sits at its own place,
// two heroes far off show on their glows, and the flash stands at 0.675
// (0.175 s into its fade-out).
#include "Client/Views/HUD/HUDRadar.h"
#include "Client/Views/HUD/HUDVignetteFlash.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Image.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Testing::HudStatusRoom;

constexpr uint64_t bit(uint32_t index) { return 1ull << index; }

HudStatusRoom::Spot passive(const char* name, Kiv::Math::Vector3 at)
{
    return {S::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", name, at, 2}, false};
}

// Where each tagged actor stands on the ground and its tags beside bit 33.
struct Tagged {
    const char* mpName;
    Kiv::Math::Vector3 mAt;
    uint64_t mTags;
};
const Tagged kTagged[] = {
    {"Shop", {60.0f, 0.0f, -8.0f}, bit(36)},
    {"Elite", {-50.0f, 0.0f, 20.0f}, bit(34)},
    {"Gauntlet", {30.0f, 0.0f, 40.0f}, bit(41)},
    {"Lever", {-6.0f, 0.0f, -60.0f}, bit(35)},
    {"Portal", {-13.5f, 0.0f, -1.5f}, bit(40)},
    {"Jexa", {-45.0f, 0.0f, -30.0f}, bit(43)},
    {"Zev", {45.0f, 0.0f, -30.0f}, bit(44)},
};

TEST(HudRadarGoldenTest, PinnedAndInPlaceIconsHeroGlowsAndTheFlash)
{
    Kiv::Testing::ScenarioTrace trace;
    std::vector<HudStatusRoom::Spot> spots = {passive("Camera", {0, 0, 0})};
    for (const Tagged& tagged : kTagged)
        spots.push_back(passive(tagged.mpName, tagged.mAt));
    auto room = std::make_unique<HudStatusRoom>(trace, true, spots, Kiv::Testing::HudRoomScreen{512, 256, true});
    ASSERT_TRUE(room->ready) << room->textureError;
    C::setSafeAreaInsets(0, 0, 0, 0);
    C::setViewOffset({0.0f, 0.0f, {0, 0, 0, 0}});
    for (const Tagged& tagged : kTagged) {
        G::CActor* actor = room->cast.find(tagged.mpName);
        ASSERT_NE(actor, nullptr) << tagged.mpName;
        // The radar makes room for as many actors as have attribute sets.
        if (!G::findChild<G::CAttributeSet>(actor))
            G::createComponent(actor, G::CAttributeSet::sTypeIndex);
        // Spawned, as every actor in play.
        G::Component::setFlags(actor, G::kActorFlagSpawned | bit(33) | tagged.mTags, true);
    }
    auto* camera =
        G::componentAs<G::CCamera3D>(G::createComponent(room->cast.find("Camera"), G::CCamera3D::sTypeIndex));
    ASSERT_NE(camera, nullptr);
    camera->setAspectRatio(2.0f);
    camera->setPosition({0.0f, 30.0f, 0.0f});
    camera->setRotationDegrees({90.0f, 0.0f, 0.0f});
    auto view = std::make_unique<G::GameWorldView>();
    view->mCamera.set(camera);
    G::ActorHelpers::setLocalPlayerActor(room->cast.find("Praxton"), 0, 0);

    auto flash = std::make_unique<S::HUDVignetteFlash>();
    flash->setSize(512.0f, 256.0f);
    auto radar = std::make_unique<S::HUDRadar>();
    radar->setSize(1024.0f, 512.0f);
    radar->setScale({0.5f, 0.5f});
    radar->setWorldView(view.get());
    room->harness.add(*flash);
    room->harness.add(*radar);
    room->frames(trace, 2);

    // Every tagged actor has its icon, the heroes theirs over a glow.
    std::vector<C::CompositeVertex> vertices(6 * 32);
    C::VertexWriter batch{vertices.data(), 0, uint32_t(vertices.size())};
    radar->draw(batch);
    EXPECT_EQ(batch.mWritten, 6u * (std::size(kTagged) + 2));

    // A hit: the rise to 0.9, then 0.175 s of the fade-out.
    G::DamageRecord record;
    record.mResult[0] = 10.0f;
    Kiv::Base::gGameEventBus.publish(G::ActionPostReceiveDamage::kEventReceiveDamage, &record);
    room->harness.step(1, 1.0f / S::HUDVignetteFlash::kFlashSeconds);
    room->harness.step(1, 1.0f / 0.175f);
    EXPECT_NEAR(float(flash->image()->getAlpha()) / 255.0f, 0.675f, 2.0f / 255.0f);

    const Kiv::Testing::RgbaImage image = room->harness.snapshot();
    const std::string result = image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, "hud/radar", true);
    radar->removeFromParent(false);
    flash->removeFromParent(false);
    radar->setWorldView(nullptr);
    G::ActorHelpers::clearLocalPlayers();
    radar.reset();
    flash.reset();
    view.reset();
    room.reset();
    EXPECT_EQ(result, "");
}

} // namespace
