// The announcement banner driven through the announcer: the filled-in
// texts, the countdown, the glyph and its keyboard-and-mouse hints, the
// zoom-in and fade-out with the done event at the end of the duration, the
// announcer's hide that ends it without the event, and the announcer's
// lists after the banner goes. Time runs on the UI bench's fake clock.
#include "Client/Models/Announcer.h"
#include "Client/Views/HUD/HUDAnnouncement.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/Input.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;

// Each test drives one banner through the Announcer singleton, never by calling the banner's own
// show. The harness's steps are what moves time, shown() gives the texts back, and mDone counts
// the end events. Announcer, Localization and the event bus are global, so whatever SetUp puts
// into them TearDown has to take out again, or it would reach the next test.
class AnnouncementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the table is loaded into an initialised Localization and made the
        // default, because the records name bare keys such as A_PLAIN without a table.
        Kiv::Base::Localization::init();
        // A_NONE is not among these keys, and two tests rely on that: a record with that title
        // must show no text.
        std::string data;
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"A_TWICE", "[VAR1] then [VAR1]"},
                 {"A_ALL", "[VAR3]/[VAR2]/[VAR1]"},
                 {"A_PLAYER", "[PLAYER] meets [PLAYER2]"},
                 {"A_SUB_PLAYER", "for [PLAYER]"},
                 {"A_COUNT", "Doors open in [VAR1]"},
                 {"A_PLAIN", "Fight!"},
                 {"N_GUEST", "the guest"}})
            data += Kiv::Testing::stringsRecord(key, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("banner", data.data(), uint32_t(data.size()), false));
        Kiv::Base::Localization::setDefaultTable("banner");
        // The bus hands this back to onDone as a void pointer. Its type here is AnnouncementTest*,
        // the type onDone casts to, although the running object is of a class that TEST_F derives
        // from it.
        Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a("gameEvent_onDoneAnnouncement"), &onDone);
        mpBanner = std::make_unique<HUDAnnouncement>();
        mHarness.add(*mpBanner);
    }
    void TearDown() override
    {
        // Taken down from the outside in: no event may reach the fixture any more, the banner
        // leaves the harness's tree before it is deleted, and it is deleted before the announcer,
        // from whose lists its destructor removes its handlers.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mpBanner->removeFromParent(false);
        mpBanner.reset();
        Announcer::destroy();
        Kiv::Base::Localization::shutdown();
    }
    static void onDone(void* self) { ++static_cast<AnnouncementTest*>(self)->mDone; }
    // Turns seconds into whole steps of a hundredth. Rounding is needed because a product can fall
    // just short: 0.29 * 100 is a little below 29 in double, and a plain cast would give 28 steps.
    void wait(double seconds) { mHarness.step(uint32_t(std::lround(seconds * 100.0)), 100.0f); }
    std::string text() const { return mpBanner->shown().mText.str(); }

    Kiv::Testing::UiHarness mHarness{1024, 256};
    std::unique_ptr<HUDAnnouncement> mpBanner;
    uint32_t mDone = 0;
};

// One banner runs through all cases, so each show() must also overwrite what the case before left:
// the second case has no subtitle and has to empty the "7 then [VAR1]" of the first.
TEST_F(AnnouncementTest, TheTextsFillOnlyTheFirstTokensAndPlayersOnlyInTheTitle)
{
    struct Case {
        const char* mpName;
        AnnouncementRecord mRecord;
        const char* mpText;
        const char* mpSubText;
    };
    AnnouncementRecord twice;
    twice.mTitleKey = "A_TWICE";
    twice.mSubtitleKey = "A_TWICE";
    // The first value belongs to [VAR1]. Only the first token in the text is replaced, so "[VAR1]
    // then [VAR1]" becomes "7 then [VAR1]".
    twice.mValues[0] = 7;
    AnnouncementRecord all;
    // The text names its tokens in reverse, so the values must be matched by token name and not by
    // position: 1, -2, 3 give "3/-2/1".
    all.mTitleKey = "A_ALL";
    all.mValues[0] = 1;
    all.mValues[1] = -2;
    all.mValues[2] = 3;
    AnnouncementRecord players;
    players.mTitleKey = "A_PLAYER";
    players.mSubtitleKey = "A_SUB_PLAYER";
    // A player's name has two sources, chosen by a second flag: the literal mPlayer1Name, or a key
    // that is looked up, here N_GUEST for "the guest".
    players.mbHasPlayer1 = players.mbPlayer1Literal = 1;
    players.mPlayer1Name = Kiv::Base::WString("Ana");
    players.mbHasPlayer2 = players.mbPlayer2Key = 1;
    players.mPlayer2Key = "N_GUEST";
    // Copied once players is complete, so the name key is still set and the cleared flag alone
    // decides. [PLAYER] is still filled without touching [PLAYER2], since the closing bracket is
    // part of the token.
    AnnouncementRecord unmarked = players;
    unmarked.mbHasPlayer2 = 0;
    AnnouncementRecord missing;
    missing.mTitleKey = "A_NONE";
    const Case cases[] = {
        {"[VAR1] twice", twice, "7 then [VAR1]", "7 then [VAR1]"},
        {"all three numbers", all, "3/-2/1", ""},
        {"players from a name and a key", players, "Ana meets the guest", "for [PLAYER]"},
        {"a player not marked keeps its token", unmarked, "Ana meets [PLAYER2]", "for [PLAYER]"},
        {"a missing text shows empty", missing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        Announcer::instance()->show(c.mRecord);
        EXPECT_EQ(text(), c.mpText);
        EXPECT_EQ(mpBanner->shown().mSubText.str(), c.mpSubText);
        // The two flags must be false exactly when their text is empty, which the first character
        // of the expected text tells.
        EXPECT_EQ(mpBanner->shown().mbHasText, c.mpText[0] != '\0');
        EXPECT_EQ(mpBanner->shown().mbHasSubText, c.mpSubText[0] != '\0');
    }
}

TEST_F(AnnouncementTest, ACountdownTicksEverySecondDownToZeroAndStops)
{
    AnnouncementRecord record;
    record.mTitleKey = "A_COUNT";
    record.mDuration = 3.0f;
    record.mbCountdown = 1;
    // In a countdown the seconds left take the [VAR1] token, so this 99 must never appear.
    record.mValues[0] = 99;
    Announcer::instance()->show(record);
    // Read before any step: the full duration has to be in the text from show() on, not from the
    // first tick.
    std::vector<std::string> seen{text()};
    // Just before the first second, then half-way between the ticks.
    wait(0.98);
    EXPECT_EQ(text(), "Doors open in 3");
    wait(0.52);
    seen.push_back(text());
    // The samples fall at 0, 1.5, 2.5, 3.5 and 4.5 s. The last two lie past the duration of 3 s
    // and must both read 0, so the count does not go negative.
    for (int second = 1; second < 4; ++second) {
        wait(1.0);
        seen.push_back(text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Doors open in 3", "Doors open in 2", "Doors open in 1",
                                              "Doors open in 0", "Doors open in 0"}));
    // A text that stays at 0 could also come from a timer that still fires, so the scheduler
    // itself is asked whether the banner has anything left.
    EXPECT_FALSE(Kiv::Composite::Scheduler::isScheduled(mpBanner.get()));
}

TEST_F(AnnouncementTest, TheBannerZoomsInAndFadesOutAndReportsTheEndAfterItsDuration)
{
    // mEnd differs from mDuration in the last case alone: a duration of 0 still shows the banner
    // for half a second.
    const struct {
        float mDuration;
        // Alpha and scale at 0.125 s, and whether the banner is gone and
        // reported at the end.
        double mEnd;
    } cases[] = {{0.5f, 0.5}, {2.0f, 2.0}, {0.0f, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mDuration);
        // The banner is shared by the cases, so the count starts anew for each announcement. From
        // the second case on, show() must also bring back a banner that the previous end had
        // hidden.
        mDone = 0;
        AnnouncementRecord record;
        record.mTitleKey = "A_PLAIN";
        record.mDuration = c.mDuration;
        Announcer::instance()->show(record);
        EXPECT_TRUE(mpBanner->isVisible());
        EXPECT_TRUE(mpBanner->isActive());
        // No step has run yet, so show() itself must set the start of the zoom; otherwise the
        // first frame could draw the banner opaque at its normal size.
        EXPECT_EQ(mpBanner->getAlpha(), 0u);
        EXPECT_FLOAT_EQ(mpBanner->mScale.x, 5.0f);
        // The zoom is half done at 0.125 s, so it lasts 0.25 s. Thirteen steps end slightly past
        // the half, at 0.52 of it, which the tolerances below allow for.
        wait(0.13);
        // Half-way through the zoom: 5 - 4 x 0.75 (ease-out) = 2, alpha half.
        EXPECT_NEAR(mpBanner->mScale.x, 2.0f, 0.35f);
        EXPECT_NEAR(mpBanner->getAlpha(), 128, 20);
        wait(0.15);
        EXPECT_FLOAT_EQ(mpBanner->mScale.x, 1.0f);
        // 0.28 s are already spent and 0.05 s is the margin. For an end at 2 s this waits 1.67 s
        // and checks at 1.95 s, then again at 2.05 s.
        wait(c.mEnd - 0.28 - 0.05);
        EXPECT_EQ(mDone, 0u);
        EXPECT_TRUE(mpBanner->isVisible());
        wait(0.1);
        EXPECT_EQ(mDone, 1u);
        EXPECT_FALSE(mpBanner->isVisible());
        EXPECT_FALSE(mpBanner->isActive());
        // The end hides and deactivates the banner, yet isAnnouncing() stays true, so it cannot be
        // used to ask whether the banner is on screen.
        EXPECT_TRUE(mpBanner->isAnnouncing());
    }
}

TEST_F(AnnouncementTest, TheAnnouncersHideEndsTheBannerAtOnceWithoutTheEvent)
{
    AnnouncementRecord record;
    record.mTitleKey = "A_COUNT";
    record.mDuration = 3.0f;
    record.mbCountdown = 1;
    Announcer::instance()->show(record);
    wait(0.5);
    Announcer::instance()->clearDisplay();
    EXPECT_FALSE(mpBanner->isVisible());
    EXPECT_FALSE(mpBanner->isActive());
    // Runs well past the duration of 3 s. A timer left over from before the hide would count an
    // event here or move the text on from 3.
    wait(5.0);
    EXPECT_EQ(mDone, 0u);
    EXPECT_EQ(text(), "Doors open in 3");
}

TEST_F(AnnouncementTest, AGlyphNeedsAnIntentAndADeviceAndHintsNeedKeyboardOrMouse)
{
    ASSERT_TRUE(mHarness.connectPad(1));
    ASSERT_TRUE(mHarness.pad(1, "buttonA", true));
    wait(0.02);
    ASSERT_TRUE(mHarness.pad(1, "buttonA", false));
    wait(0.02);
    const uint16_t kinds = Kiv::Input::getLastInputKinds();
    // The three hint checks below hold only while both bits of this mask are clear, so the test
    // stops here if the pad press did not leave them so.
    ASSERT_EQ(kinds & 6u, 0u) << kinds;
    AnnouncementRecord record;
    record.mTitleKey = "A_PLAIN";
    record.mIntent = "ATTACK";
    record.mDuration = 5.0f;
    Announcer::instance()->show(record);
    // Kept as a reference, so the checks after the later show() calls read the new state through
    // it.
    const HUDAnnouncement::Shown& shown = mpBanner->shown();
    EXPECT_TRUE(shown.mbHasGlyph);
    EXPECT_FALSE(shown.mbShowWASKeyRow);
    EXPECT_FALSE(shown.mbShowLeftMouseButtonGlyph);
    EXPECT_FALSE(shown.mbShowRightMouseButtonGlyph);
    // Both combined values need a text, and the glyph decides between them: text and glyph set the
    // first, text alone the second, a glyph alone neither.
    EXPECT_TRUE(shown.mbHasTextAndGlyph);
    EXPECT_FALSE(shown.mbHasTextAndNoGlyph);
    EXPECT_EQ(shown.mIntent, "ATTACK");

    // A glyph without text: both combined values false.
    record.mTitleKey = "A_NONE";
    Announcer::instance()->show(record);
    EXPECT_TRUE(shown.mbHasGlyph);
    EXPECT_FALSE(shown.mbHasTextAndGlyph);
    EXPECT_FALSE(shown.mbHasTextAndNoGlyph);

    // No intent: no glyph, the text alone.
    record.mTitleKey = "A_PLAIN";
    // The pad is still the last device used, so the empty intent alone takes the glyph away.
    record.mIntent.clear();
    Announcer::instance()->show(record);
    EXPECT_FALSE(shown.mbHasGlyph);
    EXPECT_FALSE(shown.mbHasTextAndGlyph);
    EXPECT_TRUE(shown.mbHasTextAndNoGlyph);
}

TEST_F(AnnouncementTest, ALanguageChangeRefreshesEvenWhileHidden)
{
    AnnouncementRecord record;
    record.mTitleKey = "A_PLAIN";
    record.mDuration = 0.5f;
    Announcer::instance()->show(record);
    wait(1.0);
    ASSERT_FALSE(mpBanner->isVisible());
    const std::string other = Kiv::Testing::stringsRecord("A_PLAIN", "Kampf!");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable("banner", other.data(), uint32_t(other.size()), false));
    // The event comes after the new table is loaded. Published earlier, it would make the banner
    // look up the old "Fight!" again.
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    EXPECT_EQ(text(), "Kampf!");
}

TEST(AnnouncementListsTest, TheBannerListsItsHandlersOnceAndTakesThemAwayWhenItGoes)
{
    Kiv::Testing::UiHarness harness{256, 128};
    Announcer* announcer = Announcer::instance();
    // The announcer is shared by the whole process, so the counts are compared with their values
    // at the start and not with zero.
    const uint32_t shows = announcer->showHandlerCount();
    const uint32_t hides = announcer->clearListenerCount();
    {
        HUDAnnouncement first;
        {
            HUDAnnouncement second;
            EXPECT_EQ(announcer->showHandlerCount(), shows + 2);
            EXPECT_EQ(announcer->clearListenerCount(), hides + 2);
        }
        EXPECT_EQ(announcer->showHandlerCount(), shows + 1);
        EXPECT_EQ(announcer->clearListenerCount(), hides + 1);
        // The one left still shows.
        AnnouncementRecord record;
        // The record has no keys at all, and the banner still counts as announcing.
        record.mDuration = 1.0f;
        announcer->show(record);
        EXPECT_TRUE(first.isAnnouncing());
    }
    EXPECT_EQ(announcer->showHandlerCount(), shows);
    EXPECT_EQ(announcer->clearListenerCount(), hides);
    // Both banners are gone by now, as they must be, because their destructors still use the
    // announcer.
    Announcer::destroy();
}

} // namespace
} // namespace Kiv::Solvane
