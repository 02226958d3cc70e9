// What the HUD shows of the fight in a running game: the whole client as the
// program starts it, straight in the Sewers run for a player new to the
// game. Once the local hero stands in the level the game's own actions reach
// the in-game view's texts over the world (a flyout, a hit taken through
// the damage pipeline, which the hero's representation delegate turns into
// a number), the HUD's boss bar (the boss-health action, then its close),
// the coin counter (the revive tokens' statistic) and the hero's
// portrait, whose face is a picture button and whose health is a plaque bar.
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Views/HUD/HUDBossHealthBar.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/SessionActions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/ImageButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr char kSewers[] = "*GameMode_Rogue_Sewers*";

class HudFightInTheSewers : public S::Testing::GameInAChapterOnTheTestClock {
public:
    HudFightInTheSewers() : GameInAChapterOnTheTestClock(kSewers) {}

protected:
    static S::InGameView* inGameView()
    {
        const S::SolvaneClientGame* game = S::SolvaneClientGame::current();
        S::SolvaneClientCoordinator* coordinator = game ? game->coordinator() : nullptr;
        auto* flow = coordinator ? dynamic_cast<S::InGameCoordinator*>(coordinator->runningFlow()) : nullptr;
        return flow && !flow->views().empty() ? flow->views().front() : nullptr;
    }
    // The texts the effects layer shows, in child order.
    static std::vector<std::string> texts(S::InGameViewUIFX& layer)
    {
        std::vector<std::string> shown;
        for (Kiv::Composite::Node* child = layer.mpFirstChild; child; child = child->mpNextSibling)
            if (auto* node = dynamic_cast<S::FlyoutNode*>(child))
                shown.push_back(node->mLabel.getText().str());
        return shown;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& part)
    {
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(HudFightInTheSewers, TheGamesActionsReachTheTextsBarsCountersAndPortrait)
{
    ASSERT_TRUE(playUntilTheSessionRuns(kSewers, 900)) << "the Sewers run did not start";
    chooseStoryInTheModeSelection(900);
    for (int i = 0; i < 60; ++i)
        frame();
    auto* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    ASSERT_NE(hero, nullptr);
    S::InGameView* view = inGameView();
    ASSERT_NE(view, nullptr);
    S::InGameViewUIFX* layer = view->getActorEffects();
    ASSERT_NE(layer, nullptr) << "the view's actor-effects layer";
    ASSERT_NE(view->getHudMC(), nullptr);
    S::InGameHUDVC& hud = view->getHudMC()->getViewController();

    // The hero's portrait: its face a picture button, its health a plaque
    // bar, "health/maximum" rounded up from the hero's attributes.
    S::HUDPortraitElement* portrait = hud.getTouchPortrait(0);
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->showsActor(G::getWorldId(hero))) << "the first portrait follows the local hero";
    Kiv::Composite::Node* face = portrait->controller().getView()->existingMember(Kiv::Base::hashFnv1a("Portrait"));
    EXPECT_NE(dynamic_cast<Kiv::UI::ImageButton*>(face), nullptr) << "the face is a picture button";
    ASSERT_NE(portrait->healthBar(), nullptr);
    const G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(hero);
    ASSERT_NE(attributes, nullptr);
    const float maximum = std::ceil(attributes->getValue(1));
    EXPECT_GT(maximum, 0.0f);
    EXPECT_FLOAT_EQ(portrait->healthBar()->slot(0).mMaximum, maximum);
    EXPECT_EQ(portrait->healthText().substr(portrait->healthText().find('/') + 1), std::to_string(int(maximum)));

    // The texts are placed through the camera the world is drawn with.
    Kiv::Math::Vector2 at{0.0f, 0.0f};
    EXPECT_TRUE(layer->project(hero->getPosition(), at)) << "the layer sees the hero through the play camera";

    // A flyout over the hero, as the content's reward actions show it: a
    // type whose text carries the value.
    const uint32_t before = layer->inUse();
    G::ActionShowFlyoutText(G::ActorReference(hero), 25, 7, false).execute(false);
    frame();
    EXPECT_EQ(layer->inUse(), before + 1) << "the flyout shows";
    EXPECT_TRUE(holds(texts(*layer), "25"));

    // A hit the hero takes: its delegate publishes the record, the layer
    // rounds it half away from zero.
    G::DamageRecord hit;
    hit.mTarget = G::WeakHandle(hero);
    hit.mSource = G::WeakHandle(hero);
    hit.mInstigator = G::WeakHandle(hero);
    hit.mResult[0] = 12.5f;
    hit.mResult[1] = 12.5f;
    hit.mReportedResult[0] = 12.5f;
    G::ActionPostReceiveDamage(hit).execute(false);
    frame();
    EXPECT_TRUE(holds(texts(*layer), "13")) << "the damage number shows";

    // The boss-health action gives the actor to the first bar; its close
    // clears both.
    S::HUDBossHealthBar* bar = hud.getBossBar(0);
    ASSERT_NE(bar, nullptr);
    S::ActionHUDBossHealth(G::ActorReference(hero)).execute(false);
    frame();
    EXPECT_EQ(bar->boss(), hero);
    ASSERT_NE(bar->healthBar(), nullptr);
    EXPECT_FLOAT_EQ(bar->healthBar()->slot(0).mMaximum, attributes->getValue(1));
    EXPECT_FALSE(hud.getBossBar(1)->hasBoss()) << "one boss, one bar";
    S::ActionHUDBossHealth(G::ActorReference(nullptr)).execute(false);
    frame();
    EXPECT_FALSE(bar->hasBoss());

    // Revive tokens: the statistic rises and the touch HUD's coin bar (the
    // one of the active container) counts up to it, 10 a second.
    S::HUDCoins* coins = hud.getCoinBar(0);
    ASSERT_NE(coins, nullptr);
    const S::HUDCoins::CounterState* tokens = coins->counter(16);
    ASSERT_NE(tokens, nullptr);
    const int32_t start = tokens->mTarget;
    S::ActionIncPlayerStatField(G::ActorReference(hero), 229, 2, 0, 3.0f).execute(false);
    for (int i = 0; i < 3 && !tokens->mbAnimating; ++i)
        frame();
    EXPECT_EQ(tokens->mTarget, start + 3);
    EXPECT_TRUE(tokens->mbAnimating) << "the counter counts";
    for (int i = 0; i < 60 && tokens->mbAnimating; ++i)
        frame();
    EXPECT_TRUE(tokens->mbVisible) << "owned tokens show";
    EXPECT_FALSE(tokens->mbAnimating) << "0.3 s of count";
    EXPECT_EQ(tokens->mShown, start + 3);
}

} // namespace
