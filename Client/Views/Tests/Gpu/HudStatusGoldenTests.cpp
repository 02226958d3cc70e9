// The HUD's status displays over their shipped layouts in the HUD status
// room (the game's world with its packed data, heroes spawned from the
// player-hero archetype, the markup the client's start-up installs), drawn
// on the device and compared with their goldens byte for byte, whatever the
// number of rasteriser threads (512 x 256, the widgets at half size): the
// coin counters mid-count with one never-seen counter hidden, the four
// co-op portraits in their corners with one hero down, the boss bar with
// both bars, the overlay and a trail beside a full and a mini portrait at
// 38/120, and the world's texts (three damage numbers, two flyouts, a ping
// name) at fixed times.
#include "Client/Views/HUD/DamageTextRecord.h"
#include "Client/Views/HUD/HUDBossHealthBar.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/HUDPortraitNT.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace Stat = Kiv::Solvane::StatAttribute;
using Kiv::Testing::HudStatusRoom;

constexpr float kScale = 0.5f;

class HudStatusGoldenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (C::Node* node : mShown)
            if (node->hasParent())
                node->removeFromParent(false);
        mOwned.clear();
        G::ActorHelpers::clearLocalPlayers();
        mpRoom.reset();
    }
    // The room on a 512 x 256 screen drawn on the device.
    HudStatusRoom& open(const std::vector<HudStatusRoom::Spot>& extra = {})
    {
        mpRoom = std::make_unique<HudStatusRoom>(mTrace, true, extra, Kiv::Testing::HudRoomScreen{512, 256, true});
        return *mpRoom;
    }
    // The widget at half size at the point, shown until the test ends.
    template <class T>
    T& show(std::unique_ptr<T> node, Kiv::Math::Vector2 at)
    {
        T& shown = *node;
        shown.setPosition(at);
        shown.setScale({kScale, kScale});
        mpRoom->harness.add(shown);
        mShown.push_back(&shown);
        mOwned.push_back(std::shared_ptr<C::Node>(std::move(node)));
        return shown;
    }
    G::CActor* actor(const char* name) { return mpRoom->cast.find(name); }
    std::string match(const char* name)
    {
        const Kiv::Testing::RgbaImage image = mpRoom->harness.snapshot();
        if (image.rgba.empty())
            return "no image";
        return Kiv::Testing::matchOrWriteGolden(image, name, true);
    }

    Kiv::Testing::ScenarioTrace mTrace;
    std::unique_ptr<HudStatusRoom> mpRoom;
    std::vector<C::Node*> mShown;
    std::vector<std::shared_ptr<C::Node>> mOwned;
};

void give(G::CActor* hero, uint32_t stat, float amount)
{
    S::ActionIncPlayerStatField(S::ActorRef(hero), stat, 2, 0, amount).execute(false);
}

void setBase(G::CActor* actor, uint8_t attribute, float value)
{
    G::ActionModifyAttribute(actor, G::ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

TEST_F(HudStatusGoldenTest, CoinCountersMidCountWithANeverSeenOneHidden)
{
    HudStatusRoom& room = open();
    ASSERT_TRUE(room.ready) << room.textureError;
    G::CActor* hero = actor("Praxton");
    S::HUDCoins& bar = show(std::make_unique<S::HUDCoins>(), {10.0f, 10.0f});
    S::PortraitCoins& portrait = show(std::make_unique<S::PortraitCoins>(), {10.0f, 150.0f});
    bar.bindPlayer(hero);
    portrait.bindPlayer(hero);
    room.setReport([&] {
        bar.update();
        portrait.update();
    });
    room.frames(mTrace, 1);
    // Coins (15), dark coins (0) and revive tokens (16) rise; light coins
    // (1) were never owned: five counters count, one stays hidden.
    give(hero, Stat::Coins, 60.0f);
    give(hero, Stat::DarkCoins, 30.0f);
    give(hero, 229, 20.0f);
    // The counts start at the first frame's pass and run a second.
    room.frames(mTrace, 21);
    for (uint32_t kind : {15u, 0u, 16u}) {
        ASSERT_NE(bar.counter(kind), nullptr) << kind;
        EXPECT_TRUE(bar.counter(kind)->mbAnimating) << kind;
        EXPECT_TRUE(bar.counter(kind)->mbVisible) << kind;
    }
    EXPECT_FALSE(bar.counter(1)->mbVisible);
    // 60 counts over 5 s, 30 over 3 s, 20 over 2 s.
    EXPECT_EQ(bar.counter(15)->mShown, 12);
    EXPECT_EQ(bar.counter(0)->mShown, 10);
    EXPECT_EQ(bar.counter(16)->mShown, 10);
    EXPECT_TRUE(portrait.counter(15)->mbAnimating);
    EXPECT_TRUE(portrait.counter(16)->mbAnimating);
    const std::string result = match("hud/coins");
    room.setReport(nullptr);
    EXPECT_EQ(result, "");
}

TEST_F(HudStatusGoldenTest, CoopPortraitsInTheFourCornersWithOneHeroDown)
{
    HudStatusRoom& room = open({
        {S::Archetype::kPlayerHero, {"*Yuskavarin*", "Yuska", {-2, 0, 0}, 1}, true},
        {S::Archetype::kPlayerHero, {"*Jexamunde*", "Jexa", {0, 0, 2}, 1}, true},
    });
    ASSERT_TRUE(room.ready) << room.textureError;
    const char* names[4] = {"Praxton", "Yuska", "Kettlejaw", "Jexa"};
    const uint32_t heroes[4] = {S::kHero_Praxton, S::kHero_Yuskavarin, S::kHero_Zevrakin, S::kHero_Jexamunde};
    const int32_t corners[4] = {S::HUDPortraitNT::kTopLeft, S::HUDPortraitNT::kTopRight,
                                S::HUDPortraitNT::kBottomLeft, S::HUDPortraitNT::kBottomRight};
    const Kiv::Math::Vector2 places[4] = {{0.0f, 0.0f}, {382.0f, 0.0f}, {0.0f, 200.0f}, {382.0f, 200.0f}};
    G::ActorHelpers::setLocalPlayerActor(actor("Yuska"), 1, 1);
    std::vector<S::HUDPortraitNT*> portraits;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        S::HUDPortraitNT& portrait = show(std::make_unique<S::HUDPortraitNT>(), places[slot]);
        portrait.setup(int32_t(4 + slot), -1, "");
        portrait.setPlacement(corners[slot]);
        S::HUDPortraitNT::PlayerRecord record{actor(names[slot]), int32_t(heroes[slot])};
        portrait.setPlayer(&record);
        portraits.push_back(&portrait);
    }
    room.setReport([&] {
        for (S::HUDPortraitNT* portrait : portraits)
            portrait->updateCoins();
    });
    room.frames(mTrace, 1);
    for (uint32_t slot = 0; slot < 4; ++slot)
        give(actor(names[slot]), Stat::Coins, float(10 * (slot + 1)));
    // The bottom left hero goes down.
    G::ActionActorDie(actor("Kettlejaw"), G::ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
    room.frames(mTrace, 60);
    EXPECT_NE(portraits[2]->tint().mValue, portraits[0]->tint().mValue) << "the down hero's tint";
    for (S::HUDPortraitNT* portrait : portraits)
        EXPECT_TRUE(portrait->hasSlot(1) && portrait->hasSlot(2) && portrait->hasSlot(3));
    const std::string result = match("hud/coop-portraits");
    room.setReport(nullptr);
    EXPECT_EQ(result, "");
}

TEST_F(HudStatusGoldenTest, BossBarWithBothBarsAndFullAndMiniPortraits)
{
    HudStatusRoom& room =
        open({{S::Archetype::kPassiveActor, {"*Morthane*", "Morthane", {0, 0, 8}, 2}, false}});
    ASSERT_TRUE(room.ready) << room.textureError;
    G::CActor* boss = actor("Morthane");
    G::CActor* hero = actor("Praxton");
    S::HUDBossHealthBar& bar = show(std::make_unique<S::HUDBossHealthBar>(), {16.0f, 8.0f});
    S::HUDPortraitElement& full = show(std::make_unique<S::HUDPortraitElement>(), {16.0f, 120.0f});
    S::HUDPortraitElement& mini = show(std::make_unique<S::HUDPortraitElement>(), {300.0f, 120.0f});
    full.setup(S::HUDPortraitElement::kStyleFull, 4, -1, "");
    mini.setup(S::HUDPortraitElement::kStyleMini, 5, -1, "");
    for (S::HUDPortraitElement* portrait : {&full, &mini}) {
        S::HUDPortraitElement::PlayerRecord record{hero, int32_t(S::kHero_Praxton)};
        portrait->setPlayer(&record);
    }
    room.setReport([&] {
        bar.tick();
        full.refreshHealthAnimated();
        mini.refreshHealthAnimated();
    });
    room.frames(mTrace, 1);
    setBase(boss, 1, 400.0f);
    setBase(boss, 0, 400.0f);
    setBase(boss, 4, 1.0f);
    setBase(boss, 3, 0.6f);
    setBase(hero, 1, 120.0f);
    setBase(hero, 0, 120.0f);
    bar.setBoss(boss);
    G::BehaviorMemory* memory = G::getOrAddScriptMemory(boss);
    ASSERT_NE(memory, nullptr);
    const int32_t on = 1;
    const float at = 0.35f;
    std::memcpy(memory->find(S::HUDBossHealthBar::kOverlaySwitch, true), &on, 4);
    std::memcpy(memory->find(S::HUDBossHealthBar::kOverlayValue, true), &at, 4);
    room.frames(mTrace, 2);
    // A hit of 120 on the boss and the hero down to 37.2: the trails stay
    // over the drops for a while.
    setBase(boss, 0, 280.0f);
    setBase(hero, 0, 37.2f);
    room.frames(mTrace, 3);
    EXPECT_EQ(bar.bossName().str(), "Morthane");
    EXPECT_EQ(full.healthText(), "38/120");
    EXPECT_EQ(mini.healthText(), "38/120");
    ASSERT_NE(bar.healthBar(), nullptr);
    EXPECT_GT(bar.healthBar()->slot(0).mTrail, bar.healthBar()->slot(0).mValue) << "a trail";
    ASSERT_NE(bar.secondBar(), nullptr);
    EXPECT_TRUE(bar.secondBar()->isVisible());
    EXPECT_EQ(bar.secondBar()->slot(0).mbIndicatorShown, 1u);
    EXPECT_FLOAT_EQ(bar.secondBar()->slot(0).mIndicatorPosition, 0.35f);
    const std::string result = match("hud/boss-and-portraits");
    room.setReport(nullptr);
    EXPECT_EQ(result, "");
}

TEST_F(HudStatusGoldenTest, DamageNumbersFlyoutsAndAPingName)
{
    Kiv::Base::seedPresentationRandom(232);
    HudStatusRoom& room = open({
        {S::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Camera", {1, 0, 12}, 0}, false},
        {S::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Left", {-5, 2, 0}, 2}, false},
        {S::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Right", {6, 2, 0}, 2}, false},
        {S::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Low", {-4, -1, 0}, 2}, false},
    });
    ASSERT_TRUE(room.ready) << room.textureError;
    auto* camera = G::componentAs<G::CCamera3D>(G::createComponent(actor("Camera"), G::CCamera3D::sTypeIndex));
    ASSERT_NE(camera, nullptr);
    // Looking down -z at the actors from 12 units away.
    camera->setAspectRatio(2.0f);
    camera->setPosition({1.0f, 1.0f, 12.0f});
    // Praxton is this machine's hero: the ping of its team shows here.
    G::ActorHelpers::setLocalPlayerActor(actor("Praxton"), 0, 0);
    auto layer = std::make_unique<S::InGameViewUIFX>();
    room.harness.host(*layer);
    layer->setCamera(camera);
    room.frames(mTrace, 1);
    // A plain hit, a critical one and a weak one, each on its own actor.
    const struct {
        const char* mpVictim;
        float mAmount;
        uint64_t mFlags;
    } hits[] = {{"Left", 12.5f, 0}, {"Praxton", 250.0f, 1ull << 8}, {"Right", 30.0f, 1ull << 11}};
    for (const auto& hit : hits) {
        Kiv::Gameplay::DamageRecord record;
        record.mResult[0] = hit.mAmount;
        record.mFlags = hit.mFlags;
        Kiv::Base::gGameEventBus.publish(S::kEventOnShowDamageText, actor(hit.mpVictim),
                                         static_cast<const Kiv::Gameplay::DamageRecord*>(&record));
    }
    room.frames(mTrace, 4);
    // A coin flyout of 25 and a level-up flyout; a ping by Kettlejaw.
    G::ActionShowFlyoutText(G::ActorReference(actor("Kettlejaw")), 25, 7, false).execute(false);
    G::ActionShowFlyoutText(G::ActorReference(actor("Low")), 0, 0, false).execute(false);
    S::ActionGamePing(S::ActorRef(actor("Kettlejaw")), 0, 1, {4.0f, -1.5f, 0.0f}, 0, 2.0f).execute(false);
    room.frames(mTrace, 6);
    EXPECT_EQ(layer->inUse(), 5u);
    const S::PingNameLabel* ping = nullptr;
    for (C::Node* child = layer->mpFirstChild; child && !ping; child = child->mpNextSibling)
        ping = dynamic_cast<const S::PingNameLabel*>(child);
    EXPECT_TRUE(ping && ping->getText().str() == "Kettlejaw") << "Kettlejaw's ping";
    const std::string result = match("hud/uifx");
    room.harness.unhost(*layer);
    EXPECT_EQ(result, "");
}

} // namespace
