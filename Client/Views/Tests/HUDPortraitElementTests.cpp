// The hero portrait over the shipped layouts: the health text from the
// replicated attributes (rounded up, bad values read 0), the styles, the
// staggered unpause, the state animations, the delayed refresh that must not
// outlive the portrait, the player queries, the reload and the click.
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Serves one layout for each of the three styles and keeps a scheduler running around the test
// body. The portraits are locals of the body, so they are gone before TearDown destroys the
// scheduler.
class HUDPortraitElementTest : public Testing::HudMarkupTest {
protected:
    HUDPortraitElementTest()
        : HudMarkupTest({"UI/Layouts/HUD/HUDPortrait.xaml", "UI/Layouts/HUD/HUDMiniPortrait.xaml",
                         "UI/Layouts/HUD/HUDHeaderPortrait.xaml"},
                        {})
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The scheduler comes after the base fixture and goes before it, so it exists when a test
        // calls scheduleHealthUpdate and ticks it by hand.
        C::Scheduler::create();
    }
    void TearDown() override
    {
        C::Scheduler::destroy();
        HudMarkupTest::TearDown();
    }
    // Button 4 and the empty intent are starting values that a later setup call can visibly
    // replace. The bar is styled after setup, because setup is what loads the layout that holds
    // it.
    std::unique_ptr<HUDPortraitElement> makePortrait(uint32_t style)
    {
        auto portrait = std::make_unique<HUDPortraitElement>();
        portrait->setup(style, 4, -1, "");
        styleBar(portrait->healthBar());
        return portrait;
    }
    // Attribute 1 is the maximum and attribute 0 the health. giveAttributes has to run first,
    // since the override is written to the attribute set that findChild then returns. An override
    // lets a test put in NaN or 1e20 as the health.
    G::CActor* addHero(float health, float maximum)
    {
        G::CActor* hero = mWorld->addActor();
        Kiv::Testing::giveAttributes(hero, {{1, maximum}});
        G::findChild<G::CAttributeSet>(hero)->setOverride(0, health);
        return hero;
    }
    // Looks a node up by the hash of its name in the layout. Callers test the result for null
    // before they use it.
    static C::Node* member(HUDPortraitElement& portrait, const char* name)
    {
        return portrait.controller().getView()->existingMember(hashFnv1a(name));
    }
};

// The text and the bar limit the health differently. 37.2 rounds up to 38, and 150 is cut to the
// maximum of 120 in both. -1e20 becomes the lowest 32-bit integer in the text, while the bar stops
// at 0.
TEST_F(HUDPortraitElementTest, HealthShowsRoundedUpAndBadValuesReadZero)
{
    struct Case {
        const char* mWhat;
        float mHealth;
        const char* mText;
        float mBar; // the bar's value: the health rounded up, which the bar keeps within 0 and its maximum
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"37.2 of 120", 37.2f, "38/120", 38.0f},
        {"above the maximum", 150.0f, "120/120", 120.0f},
        {"NaN", nan, "0/120", 0.0f},
        {"1e20", 1e20f, "120/120", 120.0f},
        {"-1e20", -1e20f, "-2147483648/120", 0.0f},
    };
    for (const Case& c : cases) {
        // A new portrait for each case, so no text or bar value is left over from the case before.
        std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleFull);
        ASSERT_NE(portrait->healthBar(), nullptr);
        portrait->setActor(addHero(c.mHealth, 120.0f));
        EXPECT_EQ(portrait->healthText(), c.mText) << c.mWhat;
        EXPECT_FLOAT_EQ(portrait->healthBar()->slot(0).mMaximum, 120.0f) << c.mWhat;
        EXPECT_FLOAT_EQ(portrait->healthBar()->slot(0).mValue, c.mBar) << c.mWhat;
    }
}

// Style 3 has no layout of its own. Setup must then leave the mini layout loaded and still store
// the button and the intent it was given.
TEST_F(HUDPortraitElementTest, AnUnknownStyleKeepsTheLayoutButStillPushes)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleMini);
    // The document's address is kept to show that the second setup loads nothing: the same pointer
    // must come back after it.
    const auto* document = portrait->controller().document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(portrait->controller().layoutPath(), HUDPortraitElement::kLayouts[1]);
    portrait->setup(3, 9, 2, "select");
    EXPECT_EQ(portrait->controller().document(), document);
    EXPECT_EQ(portrait->controller().layoutPath(), HUDPortraitElement::kLayouts[1]);
    EXPECT_EQ(portrait->mGamepadButton, 9);
    EXPECT_STREQ(portrait->mpIntent, "select");
    EXPECT_EQ(portrait->portraitImage(), HUDPortraitElement::kEmptyPortrait);
    EXPECT_NE(portrait->healthBar(), nullptr);
}

// The picture comes from the hero key and the health from the actor, so an unknown key empties the
// picture while the text still reads 10/20.
TEST_F(HUDPortraitElementTest, AHeroWithoutARecordShowsTheEmptyPicture)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleHeader);
    HUDPortraitElement::PlayerRecord record{addHero(10.0f, 20.0f), int32_t(hashFnv1a("*NoSuchHero*"))};
    portrait->setPlayer(&record);
    EXPECT_EQ(portrait->portraitImage(), HUDPortraitElement::kEmptyPortrait);
    EXPECT_EQ(portrait->healthText(), "10/20");
}

// The index passed to setPaused sets the delay at 0.1 s for each step, so portraits 0 to 3 start
// to grow at about 0, 0.1, 0.2 and 0.3 s.
TEST_F(HUDPortraitElementTest, FourPortraitsUnpauseOneTenthOfASecondApart)
{
    std::vector<std::unique_ptr<HUDPortraitElement>> portraits;
    // One full portrait and three mini ones, so the stagger is shown to hold across different
    // layouts.
    for (uint32_t i = 0; i < 4; ++i)
        portraits.push_back(makePortrait(i == 0 ? HUDPortraitElement::kStyleFull : HUDPortraitElement::kStyleMini));
    std::vector<C::Node*> mains;
    for (auto& portrait : portraits) {
        mains.push_back(member(*portrait, "MainNode"));
        ASSERT_NE(mains.back(), nullptr);
        portrait->setPaused(true, 0);
    }
    // 30 frames of 0.01 s give the pause animation 0.3 s to end at its scale of 0.9. The start
    // times below are measured from that rest scale.
    for (int frame = 0; frame < 30; ++frame)
        for (C::Node* main : mains)
            main->update(0.01f);
    for (C::Node* main : mains)
        ASSERT_NEAR(main->mScale.x, 0.9f, 1e-4f) << "paused";
    for (uint32_t i = 0; i < 4; ++i)
        portraits[i]->setPaused(false, i);
    // -1 means not started yet. It keeps the first frame of growth from being overwritten, and it
    // fails the final check if a portrait never moves.
    std::vector<float> started(4, -1.0f);
    for (int frame = 1; frame <= 60; ++frame)
        for (uint32_t i = 0; i < 4; ++i) {
            mains[i]->update(0.01f);
            if (started[i] < 0.0f && mains[i]->mScale.x > 0.9f + 1e-4f)
                started[i] = frame * 0.01f;
        }
    // The tolerance of 0.025 s allows two and a half frames but stays far below the 0.1 s step, so
    // two neighbours cannot pass for each other.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(started[i], 0.1f * float(i), 0.025f) << "portrait " << i;
}

// Modes 0 to 3 play an animation and larger ones are ignored. Mode 3 peaks at 1.2, as mode 0 does.
TEST_F(HUDPortraitElementTest, StateAnimationsPlayOnThePortraitUpToModeThree)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleFull);
    C::Node* face = member(*portrait, "Portrait");
    ASSERT_NE(face, nullptr);
    // The shipped animations tell themselves apart by their peak scale:
    // "Reward" 1.2, "Boss" 1.15, "Narrative" 1.1.
    struct Case {
        uint32_t mMode;
        float mPeak; // 1: nothing played
    };
    const Case cases[] = {{0, 1.2f}, {1, 1.15f}, {2, 1.1f}, {3, 1.2f}, {4, 1.0f}, {99, 1.0f}};
    for (const Case& c : cases) {
        // Without this stop and the scale reset, the animation of mode 3 could still be running
        // when mode 4 is checked for having no actions.
        face->stopAllActions();
        face->mScale = {1.0f, 1.0f};
        portrait->playPortraitAnimation(c.mMode);
        EXPECT_EQ(face->hasActions(), c.mMode <= 3) << c.mMode;
        // The peak starts at the resting scale, so a mode that plays nothing ends with exactly 1.
        float peak = face->mScale.x;
        for (int frame = 0; frame < 60; ++frame) {
            face->update(0.01f);
            peak = std::max(peak, face->mScale.x);
        }
        EXPECT_NEAR(peak, c.mPeak, 0.01f) << "mode " << c.mMode;
    }
    face->stopAllActions();
}

// Two portraits schedule the same call and one is destroyed half way. The clock passes 0.5 s, then
// 1.1 s, which is beyond the delay of 1 s, and then 3.1 s to show that the call does not repeat.
TEST_F(HUDPortraitElementTest, ADelayedRefreshComesOnceAndNeverReachesADestroyedPortrait)
{
    std::unique_ptr<HUDPortraitElement> kept = makePortrait(HUDPortraitElement::kStyleFull);
    std::unique_ptr<HUDPortraitElement> dropped = makePortrait(HUDPortraitElement::kStyleFull);
    // Refreshes are counted from here, because making the portrait may already have caused some.
    const uint32_t before = kept->healthRefreshes();
    kept->scheduleHealthUpdate(1.0f);
    dropped->scheduleHealthUpdate(1.0f);
    C::Scheduler::tick(0.5);
    dropped.reset();
    EXPECT_EQ(C::Scheduler::getPendingCount(), 1u) << "the destroyed portrait's call went with it";
    C::Scheduler::tick(0.6);
    EXPECT_EQ(kept->healthRefreshes(), before + 1);
    C::Scheduler::tick(2.0);
    EXPECT_EQ(kept->healthRefreshes(), before + 1);
}

// World id 0 means no actor, so it must not match, not even on an empty portrait. A portrait
// counts its player as gone when it has none and also when the actor was freed behind its back.
TEST_F(HUDPortraitElementTest, PlayerQueries)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleFull);
    EXPECT_FALSE(portrait->showsActor(0)) << "even when empty";
    EXPECT_TRUE(portrait->isPlayerGone());
    G::CActor* hero = addHero(50.0f, 100.0f);
    portrait->setActor(hero);
    // The id is read while the hero still exists, because the last check needs it after the actor
    // is freed.
    const uint64_t id = G::getWorldId(hero);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(portrait->showsActor(id));
    EXPECT_FALSE(portrait->showsActor(0));
    EXPECT_FALSE(portrait->isPlayerGone());
    G::freeComponentNow(hero);
    EXPECT_TRUE(portrait->isPlayerGone()) << "stale";
    // A refresh on a freed actor has no result to compare. It has to get through without touching
    // the old memory.
    portrait->refreshHealth(true);
    portrait->setActor(nullptr);
    EXPECT_FALSE(portrait->showsActor(id));
}

// A reload replaces the node tree, so a bar pointer from before it must not be used again. The
// portrait has to look the bar up anew and refresh once, which brings 30/60 back without another
// setActor.
TEST_F(HUDPortraitElementTest, AReloadFindsTheBarAgainAndRefreshesWithAnimation)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleFull);
    portrait->setActor(addHero(30.0f, 60.0f));
    const uint32_t before = portrait->healthRefreshes();
    portrait->controller().reload();
    ASSERT_NE(portrait->healthBar(), nullptr) << "found in the new tree";
    EXPECT_EQ(portrait->healthRefreshes(), before + 1);
    EXPECT_EQ(portrait->healthText(), "30/60");
}

TEST_F(HUDPortraitElementTest, AClickReachesTheCallbackWithThePortrait)
{
    std::unique_ptr<HUDPortraitElement> portrait = makePortrait(HUDPortraitElement::kStyleFull);
    struct Pressed {
        // The callback is a plain function, so the test's object travels as the untyped owner
        // pointer and is cast back here.
        static void on(void* owner, uint64_t userValue, HUDPortraitBase* from)
        {
            static_cast<Pressed*>(owner)->mPortraits.push_back({userValue, from});
        }
        std::vector<std::pair<uint64_t, HUDPortraitBase*>> mPortraits;
    } pressed;
    C::Event clicked(C::eventIdFromName("OnClicked"));
    // A click before any callback is set must do nothing, in particular not call through a null
    // function.
    portrait->controller().getView()->sendEvent(clicked, false);
    EXPECT_TRUE(pressed.mPortraits.empty()) << "no callback yet";
    portrait->setPressCallback(&pressed, 7, &Pressed::on);
    C::Event again(C::eventIdFromName("OnClicked"));
    portrait->controller().getView()->sendEvent(again, false);
    ASSERT_EQ(pressed.mPortraits.size(), 1u);
    EXPECT_EQ(pressed.mPortraits[0].first, 7u);
    EXPECT_EQ(pressed.mPortraits[0].second, portrait.get());
}

// Sends the click to the face node instead of the view, so the layout of each style has to pass it
// on to the portrait.
TEST_F(HUDPortraitElementTest, AClickOnTheFaceOfEachStyleReachesTheCallback)
{
    struct Pressed {
        static void on(void* owner, uint64_t, HUDPortraitBase*) { ++static_cast<Pressed*>(owner)->mCount; }
        uint32_t mCount = 0;
    };
    for (uint32_t style : {HUDPortraitElement::kStyleFull, HUDPortraitElement::kStyleMini,
                           HUDPortraitElement::kStyleHeader}) {
        std::unique_ptr<HUDPortraitElement> portrait = makePortrait(style);
        Pressed pressed;
        portrait->setPressCallback(&pressed, 1, &Pressed::on);
        C::Node* face = member(*portrait, "Portrait");
        ASSERT_NE(face, nullptr) << style;
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        face->sendEvent(click, false);
        // A few frames run before the count is read, so a press that is handed on during an update
        // is included. The count must be exactly 1, which also rules out a double delivery.
        for (int frame = 0; frame < 3; ++frame)
            portrait->controller().getView()->update(1.0f / 60.0f);
        EXPECT_EQ(pressed.mCount, 1u) << "style " << style;
    }
}

} // namespace
} // namespace Kiv::Solvane
