// The credits over the shipped layout: the table's rows by style and its
// English texts, the list built from it (labels the view owns, gaps between
// them), the automatic scroll's time and end, a rebuild that leaves no old
// label, and the one call to action that closes; the settings open them.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/CreditsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "Testing/LogCapture.h"
#include "Testing/SettingsStandIns.h"
#include "Testing/SourceTree.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Reads a source-tree file whole, with its line ends as stored. A file that cannot be opened gives
// an empty string and no error here, so callers notice it only when a later search in the text
// finds nothing.
std::string sourceText(const char* path)
{
    std::ifstream file(Kiv::Testing::sourcePath(path), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CreditsTable, HasTheRowsOfEachStyleAndAnEnglishTextForEveryKey)
{
    std::map<std::string, uint32_t> counts;
    std::set<std::string> keys;
    const CreditsRow* rows = CreditsVC::rows();
    for (uint32_t i = 0; i < CreditsVC::kRowCount; ++i) {
        const CreditsRow& row = rows[i];
        // A gap row has neither a style nor a text. A row with just one of the two is an error,
        // and the index printed with it finds the row.
        EXPECT_EQ(row.mpStyle == nullptr, row.mpText == nullptr) << i;
        // Gaps are counted under a name of their own, because a null style cannot be made into a
        // std::string key.
        ++counts[row.mpStyle ? row.mpStyle : "gap"];
        if (row.mpStyle && row.mbLocalized)
            keys.insert(row.mpText);
    }
    // The counts add up to 594 rows, 222 of them gaps, which leaves 372 rows with text. Later
    // tests rely on these sums, so a change to the table means changing the 222 and the scroll
    // times there too.
    const std::map<std::string, uint32_t> expected = {
        {"CreditsCompanyStyle", 2},  {"CreditsCompanyMinorStyle", 9},    {"CreditsPositionStyle", 77},
        {"NamePositionStyle", 265}, {"CharacterNamePositionStyle", 19}, {"gap", 222},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(rows[CreditsVC::kRowCount - 1].mpStyle, nullptr);
    // Only the job titles and the roles are localised.
    for (uint32_t i = 0; i < CreditsVC::kRowCount; ++i) {
        if (!rows[i].mpStyle)
            continue;
        const std::string style = rows[i].mpStyle;
        EXPECT_EQ(rows[i].mbLocalized, style == "CreditsPositionStyle" || style == "CharacterNamePositionStyle") << i;
    }
    // 77 job titles and 19 roles make 96. The set drops repeats, so this also proves that no two
    // localised rows share a key.
    EXPECT_EQ(keys.size(), 96u);
    const std::string strings = sourceText("Data/Localization/english.strings");
    // The line break before the key and the space after it make the match a whole key at the start
    // of a line. Without the space, a key could be found as the beginning of a longer one.
    for (const std::string& key : keys)
        EXPECT_NE(strings.find("\n" + key + " "), std::string::npos) << key;
}

class CreditsTest : public Testing::HudMarkupTest {
protected:
    // Of the credits' keys only credits_position_01 gets a text here. The list test looks for that
    // text to see that localised rows are looked up rather than shown as keys.
    CreditsTest()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Settings/Credits.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"}, {"credits_position_01", "Game design"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
    }
    // The popup manager stands on the harness's root, so it goes before the base class takes the
    // harness down. The check covers a set-up that stopped before the manager was made.
    void TearDown() override
    {
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Opened as a tap opens them: the next posted tasks run before the
    // frame's layout pass.
    CreditsVC* present()
    {
        ScreenPopup<CreditsVC>* popup = presentScreenPopup<CreditsVC>(true, true, false);
        // Kept as the plain popup pointer, so that a test can compare it with the manager's top
        // popup to tell whether the credits are still open.
        mpPopup = popup;
        return popup ? popup->controller() : nullptr;
    }
    // The vertical offset of the list.
    static int32_t offsetOf(CreditsVC& credits)
    {
        // The offset is zero at the top and grows more negative as the list scrolls down, so the
        // end is at minus the scroll range.
        int32_t x = 0;
        int32_t y = 0;
        credits.scrollView()->contentPosition(x, y);
        return y;
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Kiv::UI::Popup* mpPopup = nullptr;
};

TEST_F(CreditsTest, TheListHoldsALabelPerTextRowAndAGapPerOther)
{
    CreditsVC* credits = present();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->list(), nullptr);
    ASSERT_NE(credits->scrollView(), nullptr);
    // 594 rows less 222 gaps gives 372 labels, while the list itself holds an item for each of the
    // 594 rows.
    EXPECT_EQ(credits->labels().size(), size_t(CreditsVC::kRowCount - 222));
    EXPECT_EQ(credits->list()->getItemCount(), CreditsVC::kRowCount);
    bool sawTitle = false;
    for (Kiv::UI::Label* label : credits->labels()) {
        EXPECT_FALSE(label->hasFlag(C::kNodeOwnedByParent));
        sawTitle = sawTitle || label->getText().str() == "Game design";
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_EQ(credits->labels().front()->getText().str(), "The Solvane project");
}

TEST_F(CreditsTest, TheScrollReachesTheEndAfterTheTimePerRowTimesTheRows)
{
    CreditsVC* credits = present();
    ASSERT_NE(credits, nullptr);
    // 594 rows at the shipped layout's 0.2 s each make 118.8 s.
    EXPECT_FLOAT_EQ(credits->scrollSeconds(), 118.8f);
    EXPECT_TRUE(credits->isScrollPending());
    // The first pass runs before the list is laid out: the start waits.
    mHarness.step(1, 10.0f);
    mHarness.step(1, 10.0f);
    EXPECT_FALSE(credits->isScrollPending());
    // The range is the content's height beyond the visible part. Requiring more than 1000 points
    // keeps the two half-way checks, each with a margin of 10, well apart.
    const float range = credits->scrollView()->contentSize().y - credits->scrollView()->getSize().y;
    ASSERT_GT(range, 1000.0f);
    // 0.1 s a frame: half-way the list is still on its way, at the end it
    // stays at its end.
    mHarness.step(594, 10.0f);
    // 594 frames of 0.1 s are 59.4 s, half of the 118.8 s.
    const int32_t halfway = offsetOf(*credits);
    EXPECT_LT(halfway, -10);
    EXPECT_GT(halfway, -int32_t(range) + 10);
    // Another 600 frames bring the total to at least 119.4 s, just past the scroll's end. The
    // tolerance of one point allows for a whole-number offset against a fractional range.
    mHarness.step(600, 10.0f);
    EXPECT_NEAR(offsetOf(*credits), -range, 1.0);
}

TEST_F(CreditsTest, ALayoutValueSetsTheTimePerRow)
{
    std::string layout = sourceText("Data/UI/Layouts/Settings/Credits.xaml");
    const std::string from = "Key=\"SecondsPerRow_bDmaBd\" Value=\"0.2\"";
    // Checked first because replacing at a position that was not found would throw. It also fails
    // plainly when the shipped value is no longer 0.2.
    ASSERT_NE(layout.find(from), std::string::npos);
    layout.replace(layout.find(from), from.size(), "Key=\"SecondsPerRow_bDmaBd\" Value=\"0.1\"");
    // The changed layout has to be served before the credits are presented, since the time per row
    // is read from it. 594 rows at 0.1 s then give 59.4 s.
    serve(CreditsVC::kLayoutPath, layout);
    CreditsVC* credits = present();
    ASSERT_NE(credits, nullptr);
    EXPECT_FLOAT_EQ(credits->scrollSeconds(), 59.4f);
}

TEST_F(CreditsTest, WithoutAListNothingIsBuiltAndWithoutAScrollViewNothingScrolls)
{
    const std::string noList = "<ContentPage><StackLayout Mode=\"STACK_ALL\"><LayoutNode Name=\"Root\" Width=\"400\" "
                               "Height=\"300\"><ScrollView Name=\"CreditsScroll_DaWhPX\" Width=\"400\" Height=\"300\">"
                               "<BoxLayout Direction=\"TOP_TO_BOTTOM\"/></ScrollView></LayoutNode></StackLayout>"
                               "</ContentPage>";
    const std::string noScrollView = "<ContentPage><StackLayout Mode=\"STACK_ALL\"><LayoutNode Name=\"Root\" "
                                     "Width=\"400\" Height=\"300\"><BoxLayout Name=\"CreditsList_gDAjoC\" "
                                     "Direction=\"TOP_TO_BOTTOM\"/></LayoutNode></StackLayout></ContentPage>";
    // Without a list no scroll is ever pending. Without a scroll view the 372 labels are still
    // built and a start is pending at first, but the next frames drop it.
    const struct {
        const char* mpName;
        std::string mLayout;
        size_t mLabels;
        bool mbPending;
    } cases[] = {
        {"no list", noList, 0, false},
        {"no scroll view", noScrollView, CreditsVC::kRowCount - 222, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        serve(CreditsVC::kLayoutPath, c.mLayout);
        // Both cases serve their layout under the same path, so the document manager is made anew
        // to keep the second case from getting the first one's document.
        Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::UI::UIMLDocumentManager::create();
        CreditsVC* credits = present();
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->labels().size(), c.mLabels);
        EXPECT_EQ(credits->isScrollPending(), c.mbPending);
        mHarness.step(3);
        EXPECT_FALSE(credits->isScrollPending());
        // The credits are closed and given 40 frames to go, so that the next case presents its own
        // on an empty stage.
        mpPopups->dismissPopup(credits->getView());
        mHarness.step(40);
    }
}

TEST_F(CreditsTest, ARebuildOrAReloadLeavesNoOldLabel)
{
    CreditsVC* credits = present();
    ASSERT_NE(credits, nullptr);
    mHarness.step(2);
    // A rebuild that kept the old items would show here as more than 594 items or 372 labels.
    credits->refresh();
    EXPECT_EQ(credits->list()->getItemCount(), CreditsVC::kRowCount);
    EXPECT_EQ(credits->labels().size(), size_t(CreditsVC::kRowCount - 222));
    credits->reload();
    mHarness.step(2);
    ASSERT_NE(credits->list(), nullptr);
    EXPECT_EQ(credits->list()->getItemCount(), CreditsVC::kRowCount);
    EXPECT_EQ(credits->labels().size(), size_t(CreditsVC::kRowCount - 222));
    // A label left over from before the reload would have lost its place in the list, and so its
    // parent.
    for (Kiv::UI::Label* label : credits->labels())
        EXPECT_NE(label->mpParent, nullptr);
}

TEST_F(CreditsTest, OnlyACallToActionFromZeroOfKindOneCloses)
{
    // The cases share one popup, so the one that closes it must stay last. Any case after it would
    // stop at the check that the credits are still on top.
    const struct {
        const char* mpName;
        const char* mpTag;
        int32_t mKind;
        bool mbCloses;
    } cases[] = {
        {"another tag", "1", 1, false},
        {"another kind", "0", 0, false},
        {"kind 2", "0", 2, false},
        {"tag 0 kind 1", "0", 1, true},
    };
    CreditsVC* credits = present();
    ASSERT_NE(credits, nullptr);
    mHarness.step(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        ASSERT_EQ(mpPopups->topPopupObject(), mpPopup);
        auto* button = new C::LayoutNode();
        // The view owns the button while it is attached, so a closing popup takes the button
        // along.
        button->setFlag(C::kNodeOwnedByParent, true);
        button->setNameHash(Kiv::UI::userTagOf(c.mpTag));
        credits->getView()->addChild(button, true);
        C::Event event(C::eventIdFromName(CreditsVC::kCallToAction));
        // The event's value carries the kind, while the tag is the name of the button that sends
        // it.
        event.mValue = c.mKind;
        button->sendEvent(event, true);
        mHarness.step(40);
        EXPECT_EQ(mpPopups->topPopupObject() != mpPopup, c.mbCloses);
        // Only a button whose popup stayed open is removed and deleted by hand. After a close the
        // button belongs to the view that went away and must not be touched.
        if (!c.mbCloses) {
            button->removeFromParent(false);
            delete button;
        }
    }
}

// The client's music engine over the sound layer (the tracks' parts are not
// served: their missing files are logged and the tracks still switch).
TEST_F(CreditsTest, TheCreditsTrackPlaysWhileOpenAndTheEarlierTrackComesBack)
{
    namespace Snd = Kiv::Sound;
    Kiv::Testing::LogCapture log;
    // The sound layer comes up first, then a reset music player, then the engine over both. The
    // end of the test takes them down in the reverse order.
    Snd::init(nullptr, 0, 0);
    Snd::resetMusicPlayer();
    ASSERT_NE(SolvaneCompositeAudioEngine::create(), nullptr);
    const uint16_t menu = Snd::musicTrackIdFromName("track_menu_main");
    const uint16_t credits = Snd::musicTrackIdFromName(CreditsVC::kTrack);
    const struct {
        const char* mpName;
        const char* mpBefore;
        uint16_t mAfter;
    } cases[] = {
        {"over the menu music", "track_menu_main", menu},
        {"over the credits music", CreditsVC::kTrack, credits},
        // The engine ignores the id of no track: the credits music goes on.
        {"over no music", nullptr, credits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mpBefore)
            SolvaneCompositeAudioEngine::playMusicByName(c.mpBefore, -1.0f);
        // Read just before the credits open, since opening them switches the track. With no music
        // this is the id of no track, and the view has to remember that as well.
        const uint16_t before = SolvaneCompositeAudioEngine::currentTrack();
        CreditsVC* view = present();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->previousTrack(), before);
        EXPECT_EQ(SolvaneCompositeAudioEngine::currentTrack(), credits);
        mpPopups->dismissPopup(view->getView());
        // The earlier track is checked only after these frames, once the popup has closed.
        mHarness.step(40);
        EXPECT_EQ(mpPopups->topPopupObject(), nullptr);
        EXPECT_EQ(SolvaneCompositeAudioEngine::currentTrack(), c.mAfter);
        // The next case starts from no music.
        SolvaneCompositeAudioEngine::get()->stopMusic(Snd::musicTrackName(SolvaneCompositeAudioEngine::currentTrack()).c_str());
    }
    SolvaneCompositeAudioEngine::destroy();
    Snd::resetMusicPlayer();
    Snd::shutdown();
}

TEST_F(CreditsTest, TheSettingsOpenTheCredits)
{
    ScreenPopup<SettingsMC>* settings = presentScreenPopup<SettingsMC>(true, true, false);
    ASSERT_NE(settings, nullptr);
    mHarness.step(2);
    settings->controller()->openCredits();
    mHarness.step(2);
    // The cast gives null both when no popup is on top and when the top one is of another type,
    // such as the settings themselves, so one check covers both.
    EXPECT_NE(dynamic_cast<ScreenPopup<CreditsVC>*>(mpPopups->topPopupObject()), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
