// The news screen on its shipped layouts: the list of the model's entries,
// paging that stops at the ends through the entries' toggle group, the
// read marks in the model and on screen, and colour markup in the shown
// body only.
#include "Client/Models/NewsModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/News/NewsItem.h"
#include "Client/Views/News/NewsScreenMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Opens the news screen over a model of three entries or none, pages it by events, direct calls
// and a scripted pad, and compares the index, the detail pane, the toggles and the read marks.
// open() creates the model and then the screen, and close() takes the view out of the harness
// before freeing it; each test calls both. The model outlives the screen and goes in TearDown,
// which lets a second screen be opened over the same read state.
std::string utf8(const Kiv::Base::WString& text)
{
    char buffer[512] = {};
    text.toUtf8(buffer, int32_t(sizeof(buffer)));
    return buffer;
}

// Three entries; the second's summary and body carry colour tags.
const NewsSource kCatalogue[] = {
    {hashFnv1a("NewsTitle0"), hashFnv1a("NewsList0"), hashFnv1a("NewsBody0"), 7},
    {hashFnv1a("NewsTitle1"), hashFnv1a("NewsList1"), hashFnv1a("NewsBody1"), 7},
    {hashFnv1a("NewsTitle2"), hashFnv1a("NewsList2"), hashFnv1a("NewsBody2"), 7},
};

class NewsScreenTest : public Testing::HudMarkupTest {
protected:
    NewsScreenTest()
        : HudMarkupTest({"UI/Layouts/NewsScreen/NewsScreen.xaml", "UI/Layouts/NewsScreen/NewsItem.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"NewsTitle0", "First"},
                         {"NewsList0", "the first"},
                         {"NewsBody0", "All of the first"},
                         {"NewsTitle1", "Second"},
                         {"NewsList1", "the [GOLD]second[/GOLD]"},
                         {"NewsBody1", "All of the [GOLD]second[/GOLD]"},
                         {"NewsTitle2", "Third"},
                         {"NewsList2", "the third"},
                         {"NewsBody2", "All of the third"}},
                        1000, 600)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // Has to happen before a test opens a screen, since the layouts are built from registered
        // element types.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
    }
    void TearDown() override
    {
        // Destroyed before the base fixture takes down what it set up; by then the tests have
        // closed their screens.
        NewsModel::destroy();
        HudMarkupTest::TearDown();
    }
    std::unique_ptr<NewsScreenMC> open(uint32_t entries)
    {
        // The model must come first: the screen shows entry 0 as it is constructed, which already
        // marks it read. A count of 0 gives an empty list over the same catalogue.
        NewsModel::create(kCatalogue, entries);
        auto screen = std::make_unique<NewsScreenMC>();
        mHarness.host(*screen->view()->getView());
        return screen;
    }
    void close(std::unique_ptr<NewsScreenMC>& screen)
    {
        // Unhosted first, because the harness would otherwise go on stepping a freed view. The
        // pointer is taken by reference and left null, so a test can put a new screen in it.
        mHarness.unhost(*screen->view()->getView());
        screen.reset();
    }
    static std::string labelText(const NewsScreenMC& screen, const char* name)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(screen.view()->findInstanceNode(name));
        // "(none)" stands for a missing node or one that is not a label, so a wrong name cannot
        // pass for a label without text.
        return label ? utf8(label->getText()) : "(none)";
    }
    static bool unreadShown(const NewsScreenMC& screen, uint32_t index)
    {
        NewsItem* item = screen.view()->item(index);
        C::Node* mark = item ? item->findInstanceNode("UnreadMark") : nullptr;
        // A missing entry or mark also gives false. The tests therefore expect true for an unread
        // entry as well, which shows that the mark is there to be hidden.
        return mark && mark->isVisible();
    }

    Kiv::Testing::UserSettingsFile mUser;
};

TEST_F(NewsScreenTest, PagingStopsAtTheEnds)
{
    std::unique_ptr<NewsScreenMC> screen = open(3);
    ASSERT_EQ(screen->view()->itemCount(), 3u);
    ASSERT_NE(screen->view()->item(0)->toggle(), nullptr);
    EXPECT_EQ(screen->currentIndex(), 0u);
    EXPECT_EQ(labelText(*screen, "ItemTitle"), "First");
    // The shown entry's toggle is on from the opening, the others off.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(screen->view()->item(i)->toggle()->isToggled(), i == 0) << i;
    EXPECT_EQ(screen->view()->toggleGroup().current(), screen->view()->item(0)->toggle());
    struct Step {
        const char* event;
        uint32_t index;
        const char* title;
    };
    // Each direction has one step more than it needs: the third "next" stays at 2 and the third
    // "previous" at 0, so wrapping round would fail here.
    const Step steps[] = {
        {"OnNextClicked", 1, "Second"},  {"OnNextClicked", 2, "Third"},  {"OnNextClicked", 2, "Third"},
        {"OnPrevClicked", 1, "Second"},  {"OnPrevClicked", 0, "First"},  {"OnPrevClicked", 0, "First"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.event) + " to " + step.title);
        C::Event event(C::eventIdFromName(step.event));
        screen->view()->getView()->dispatch(event, false);
        EXPECT_EQ(screen->currentIndex(), step.index);
        EXPECT_EQ(labelText(*screen, "ItemTitle"), step.title);
        EXPECT_TRUE(screen->view()->item(step.index)->toggle()->isToggled());
        EXPECT_EQ(screen->view()->toggleGroup().current(), screen->view()->item(step.index)->toggle());
    }
    // An index out of range (a toggle's own event carries -1) changes nothing.
    screen->showItem(-1);
    // 3 is the first index past the list, whose last entry is 2.
    screen->showItem(3);
    EXPECT_EQ(screen->currentIndex(), 0u);
    close(screen);
}

TEST_F(NewsScreenTest, AnEmptyListSelectsNothing)
{
    std::unique_ptr<NewsScreenMC> screen = open(0);
    EXPECT_EQ(screen->view()->itemCount(), 0u);
    // The index is unsigned: stepping back from 0, or clamping to a count of 0 minus 1, would wrap
    // to a huge value. Both calls must leave it at 0.
    screen->next();
    screen->previous();
    EXPECT_EQ(screen->currentIndex(), 0u);
    EXPECT_EQ(labelText(*screen, "ItemTitle"), "") << "the detail pane stays empty";
    close(screen);
}

TEST_F(NewsScreenTest, ShownEntriesAreMarkedReadInTheModelAndOnScreen)
{
    std::unique_ptr<NewsScreenMC> screen = open(3);
    EXPECT_EQ(NewsModel::unreadCount(), 2) << "the first entry is shown at the start";
    EXPECT_FALSE(unreadShown(*screen, 0));
    EXPECT_TRUE(unreadShown(*screen, 1));
    EXPECT_TRUE(unreadShown(*screen, 2));
    // The unread count goes from 3 to 2 on opening and to 1 here; entry 2 has not been shown and
    // keeps its mark.
    screen->next();
    EXPECT_EQ(NewsModel::unreadCount(), 1);
    EXPECT_FALSE(unreadShown(*screen, 1));
    EXPECT_TRUE(unreadShown(*screen, 2));
    close(screen);

    // A new screen over the same model: read entries come without the mark.
    screen = std::make_unique<NewsScreenMC>();
    mHarness.host(*screen->view()->getView());
    EXPECT_FALSE(unreadShown(*screen, 1));
    EXPECT_TRUE(unreadShown(*screen, 2));
    close(screen);
}

TEST_F(NewsScreenTest, ColourMarkupOnlyInTheShownBody)
{
    std::unique_ptr<NewsScreenMC> screen = open(3);
    screen->next();
    const std::string body = labelText(*screen, "ItemContent");
    // The tag must be gone but the word inside it kept; either check alone would let through a
    // body shown raw or one with the coloured part lost.
    EXPECT_EQ(body.find("[GOLD]"), std::string::npos) << body;
    EXPECT_NE(body.find("second"), std::string::npos) << body;
    const std::string summary = utf8(
        dynamic_cast<Kiv::UI::Label*>(screen->view()->item(1)->findInstanceNode("Content"))->getText());
    EXPECT_EQ(summary, "the [GOLD]second[/GOLD]");
    close(screen);
}

// The pad pages once per press of the d-pad or a bumper of any pad; a held
// button does not repeat.
TEST_F(NewsScreenTest, ThePadPagesOncePerPress)
{
    std::unique_ptr<NewsScreenMC> screen = open(3);
    // Each call loads a script of its own, numbered from frame 1 again, plays that one frame and
    // then steps the harness. The pad's state carries over between calls, so a pressed button
    // stays down until a later call releases it.
    const auto frames = [&](const std::string& lines, uint32_t count) {
        Kiv::Testing::ScriptedInput script;
        std::string error;
        ASSERT_TRUE(lines.empty() || script.load(lines, error)) << error;
        script.play(1);
        mHarness.step(count, 60.0f);
    };
    frames("frame 1: pad connect 1 \"Xbox One\" Microsoft", 1);
    struct Step {
        const char* lines;
        uint32_t index;
    };
    // Press and release alternate, and a release must not page. Both d-pad presses land on 1, the
    // middle entry, where a repeat during the 20 held frames would move on to 2 or 0; the shoulder
    // presses end at the list's ends, where a repeat would not show.
    const Step steps[] = {
        {"frame 1: pad press 1 dpadDown 1", 1},      {"frame 1: pad press 1 dpadDown 0", 1},
        {"frame 1: pad press 1 rightShoulder 1", 2}, {"frame 1: pad press 1 rightShoulder 0", 2},
        {"frame 1: pad press 1 dpadUp 1", 1},        {"frame 1: pad press 1 dpadUp 0", 1},
        {"frame 1: pad press 1 leftShoulder 1", 0},  {"frame 1: pad press 1 leftShoulder 0", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lines);
        frames(step.lines, 20); // held for a third of a second
        EXPECT_EQ(screen->currentIndex(), step.index);
    }
    EXPECT_EQ(labelText(*screen, "ItemTitle"), "First");
    close(screen);
}

} // namespace
} // namespace Kiv::Solvane
