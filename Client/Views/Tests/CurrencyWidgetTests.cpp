// The currency row over compiled layouts and a headless world with a local
// player: only the kinds set show, amounts follow the player's statistics,
// changes play "PlayGain" or "PlayLose" except on the first refresh after a
// kind is set, any number of changes in a frame make one refresh, a layout
// without a kind's view is no error, and nothing is read without a player.
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace Attr = StatAttribute;
using Kiv::Base::hashFnv1a;

// One currency: its amount, and the two animations as events the test hears.
constexpr const char kCurrency[] =
    "<ContentPage><ContentPage.Resources>"
    "<Actions Key=\"PlayGain\"><Dispatch EventName=\"Gain\"/></Actions>"
    "<Actions Key=\"PlayLose\"><Dispatch EventName=\"Lose\"/></Actions>"
    "</ContentPage.Resources><StackLayout>"
    "<Label Name=\"Amount\" Text=\"{Binding Path=CurrencyTextValue}\"/>"
    "</StackLayout></ContentPage>";

// Builds a row layout whose views are named by kind, from 0 to kinds - 1: row(20) ends with kind
// 19 and has no view for kind 20. The names are what the widget finds its views by.
std::string row(uint32_t kinds)
{
    std::string xml = "<ContentPage><StackLayout>";
    for (uint32_t kind = 0; kind < kinds; ++kind)
        xml += "<External Name=\"VirtualCurrency_" + std::to_string(kind) + "\" Source=\"build://Currency\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// Widgets are made in the test bodies and not in SetUp, so a test can serve another row layout
// first or change the player's statistics before the widget reads them.
class CurrencyWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // Both layouts are in place before a test makes a widget. The row's views load the small
        // currency layout above by its address.
        serve("build://Currency.xaml", kCurrency);
        serve(CurrencyWidget::kLayoutPath, row(CurrencyWidget::kKindCount));
        C::createPostedTaskList();
        Kiv::UI::UIMLDocumentManager::create();
        // Also hands back the player's info component through the pointer. The tests change the
        // statistics there, and the widget reads them through the local player.
        mpPlayer = mWorld->addPlayer(&mpInfo);
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 255);
    }
    void TearDown() override
    {
        // The local player entry refers to an actor of the world, so it is cleared before the
        // world goes.
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        // The world is held in an optional so that it can be destroyed here, before the layout
        // pool, and not with the fixture's other members.
        mWorld.reset();
        C::LayoutPool::destroy();
    }
    // Compiles the markup and stores it under the hashed path, the form in which the file system
    // looks files up. Serving the same address again replaces the file for layouts loaded
    // afterwards. A failed ASSERT leaves this function only; the test goes on, marked as failed.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        // The device takes paths without their scheme, so the text up to and including "://" is
        // cut off.
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // Kind 3 is the lifetime count of shimmering blades.
    void setBlades(float count) { mpInfo->mLifetimeStats.setValue(Attr::ShimmeringBlades, 0, count); }
    // Reads the text that the binding put on the label, not the widget's own entry. The marker
    // text for an absent view or label differs from "0", so the two cannot be confused.
    static std::string amount(CurrencyWidget& widget, uint32_t kind)
    {
        Kiv::UI::ControllerView* view = widget.currencyView(kind);
        auto* label = view ? dynamic_cast<Kiv::UI::Label*>(view->existingMember(hashFnv1a("Amount"))) : nullptr;
        return label ? label->getText().str() : "<none>";
    }
    // The animations a view plays, as the events its actions send.
    struct Heard {
        // Kept in order of arrival. Two entries after one change would mean that the animation was
        // started twice.
        std::vector<std::string> mEvents;
        void gain(C::Event&, uint64_t) { mEvents.push_back("gain"); }
        void lose(C::Event&, uint64_t) { mEvents.push_back("lose"); }
        // The handlers hold a pointer to this object, so it has to stay in place while the view
        // can still send events.
        void listen(C::Node* view)
        {
            view->addListener(C::eventIdFromName("Gain"), C::EventHandler::member<&Heard::gain>(this));
            view->addListener(C::eventIdFromName("Lose"), C::EventHandler::member<&Heard::lose>(this));
        }
    };
    void host(CurrencyWidget& widget) { mHarness.add(*widget.getView()); }
    // The widget is a local of the test and its view goes with it, so the view leaves the harness
    // before the test body ends.
    void unhost(CurrencyWidget& widget) { widget.getView()->removeFromParent(false); }

    Kiv::Testing::UiHarness mHarness{640, 360};
    std::optional<Testing::ContentWorld> mWorld{std::in_place};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    Kiv::Gameplay::CActor* mpPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

TEST_F(CurrencyWidgetTest, OnlyTheKindsSetShow)
{
    CurrencyWidget widget;
    host(widget);
    // Fatal, because the visibility loop further down dereferences the view of each kind.
    for (uint32_t kind = 0; kind < CurrencyWidget::kKindCount; ++kind)
        ASSERT_NE(widget.currencyView(kind), nullptr) << kind;
    // Kinds 0 and 5 are set and hidden again before a frame runs, so the one refresh that follows
    // must show kind 3 alone.
    widget.setCurrency(0, true);
    widget.setCurrency(5, true);
    widget.hideAll();
    setBlades(7.0f);
    widget.setCurrency(3, true);
    mHarness.step();
    for (uint32_t kind = 0; kind < CurrencyWidget::kKindCount; ++kind)
        EXPECT_EQ(widget.currencyView(kind)->isVisible(), kind == 3) << kind;
    EXPECT_EQ(amount(widget, 3), "7");
    // Hiding keeps the amounts.
    EXPECT_EQ(widget.entries().at(0).mAmount, widget.entries().at(0).mShown);
    unhost(widget);
}

TEST_F(CurrencyWidgetTest, ChangesAnimateAfterTheFirstRefresh)
{
    CurrencyWidget widget;
    host(widget);
    Heard heard;
    heard.listen(widget.currencyView(3));
    setBlades(120.0f);
    widget.setCurrency(3, true);
    // The refresh waits for a frame, and the second step leaves room for an event sent by an
    // animation that the refresh started.
    mHarness.step(2);
    EXPECT_EQ(amount(widget, 3), "120");
    EXPECT_TRUE(heard.mEvents.empty()) << "the first refresh after setCurrency shows without animating";

    // Rows continue from the 120 shown above: 80 is less and plays the loss, 80 again is no change
    // and plays nothing, 95 is more and plays the gain, and 95 again is quiet.
    const struct {
        float blades;
        std::vector<std::string> events;
    } steps[] = {{80.0f, {"lose"}}, {80.0f, {}}, {95.0f, {"gain"}}, {95.0f, {}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.blades);
        heard.mEvents.clear();
        setBlades(s.blades);
        // Goes through the event bus, so the widget's subscription is tested along with its
        // refresh.
        Kiv::Base::gClientEventBus.publish(CurrencyWidget::kModelUpdatedKey);
        mHarness.step(2);
        EXPECT_EQ(heard.mEvents, s.events);
        EXPECT_EQ(amount(widget, 3), std::to_string(int(s.blades)));
    }
    // A kind set again starts over: no animation at its first refresh.
    heard.mEvents.clear();
    // 10 is below the 95 on show and would play the loss as an ordinary change. Setting the kind
    // again makes this a first refresh, so nothing plays.
    setBlades(10.0f);
    widget.setCurrency(3, true);
    mHarness.step(2);
    EXPECT_TRUE(heard.mEvents.empty());
    unhost(widget);
}

TEST_F(CurrencyWidgetTest, AKindSetAtZeroAnimatesItsFirstChange)
{
    // A fresh entry shows 0 at its first refresh without animating; the
    // first coins it gains afterwards are a later change and animate.
    CurrencyWidget widget;
    host(widget);
    Heard heard;
    heard.listen(widget.currencyView(3));
    widget.setCurrency(3, true);
    mHarness.step(2);
    EXPECT_EQ(amount(widget, 3), "0");
    // The first refresh has to be remembered by a flag, because an amount of 0 looks the same
    // before and after it. Without the flag, the change to 120 would pass for a first refresh and
    // stay silent.
    EXPECT_TRUE(widget.entries().at(3).mbShownOnce);
    EXPECT_TRUE(heard.mEvents.empty());
    setBlades(120.0f);
    widget.onModelUpdated();
    mHarness.step(2);
    EXPECT_EQ(heard.mEvents, std::vector<std::string>{"gain"});
    unhost(widget);
}

TEST_F(CurrencyWidgetTest, ChangesInOneFrameMakeOneRefresh)
{
    CurrencyWidget widget;
    // Lets a refresh left over from construction run first, so the count taken next covers the
    // three calls below only. The widget is not hosted: its refresh does not need the view to be
    // in the scene.
    mHarness.step();
    const uint32_t before = widget.refreshes();
    widget.setCurrency(1, true);
    widget.setCurrency(2, true);
    widget.hideAll();
    EXPECT_TRUE(widget.isRefreshScheduled());
    mHarness.step();
    EXPECT_EQ(widget.refreshes(), before + 1);
    EXPECT_FALSE(widget.isRefreshScheduled());
    // A further frame with no new change must not refresh again.
    mHarness.step();
    EXPECT_EQ(widget.refreshes(), before + 1);
}

TEST_F(CurrencyWidgetTest, ALayoutWithoutAKindsViewLeavesThatKindOut)
{
    // Replaces the full row before the widget is made, since the widget loads its layout when it
    // is built.
    serve(CurrencyWidget::kLayoutPath, row(20));
    CurrencyWidget widget;
    EXPECT_EQ(widget.currencyView(20), nullptr);
    EXPECT_NE(widget.currencyView(19), nullptr);
    widget.setCurrency(20, true);
    widget.setCurrency(19, true);
    mHarness.step();
    EXPECT_TRUE(widget.currencyView(19)->isVisible());
    // The kind is still recorded although there is no view to show it, and the refresh passes over
    // it to reach kind 19.
    EXPECT_TRUE(widget.entries().count(20));
}

TEST_F(CurrencyWidgetTest, TheSlotChoosesThePlayerAndNoPlayerReadsNothing)
{
    CurrencyWidget widget;
    EXPECT_EQ(widget.playerSlot(), CurrencyWidget::kNoSlot);
    setBlades(4.0f);
    widget.setCurrency(3, true);
    EXPECT_EQ(widget.entries().at(3).mAmount, 4) << "slot 255 reads slot 0";
    mHarness.step();
    // Slot 1 has no player: nothing is read and nothing scheduled.
    widget.setPlayerSlot(1);
    // Runs whatever the change of slot may have scheduled, so that the later check speaks for
    // setCurrency alone.
    mHarness.step();
    setBlades(9.0f);
    widget.setCurrency(3, true);
    // Setting a kind starts its entry over at 0. The 9 in slot 0 must not leak in, and neither
    // must the earlier 4.
    EXPECT_EQ(widget.entries().at(3).mAmount, 0);
    EXPECT_FALSE(widget.isRefreshScheduled());
    // Back on a slot with a player, the amounts are read at once: the entry holds 9 before a frame
    // has run.
    widget.setPlayerSlot(0);
    EXPECT_EQ(widget.entries().at(3).mAmount, 9);
}

TEST_F(CurrencyWidgetTest, AWidgetGoneBeforeItsRefreshIsNotCalled)
{
    // The bus has no entry for a key until someone subscribes, hence the null check. The count is
    // the mark that the widget must return to when it goes.
    const uint32_t listeners = Kiv::Base::gClientEventBus.find(CurrencyWidget::kModelUpdatedKey)
                                   ? Kiv::Base::gClientEventBus.find(CurrencyWidget::kModelUpdatedKey)->mCount
                                   : 0;
    {
        // The inner scope destroys the widget while its refresh is still waiting for the next
        // frame.
        CurrencyWidget widget;
        widget.setCurrency(3, true);
        EXPECT_TRUE(widget.isRefreshScheduled());
    }
    mHarness.step(); // ASan: the cancelled refresh does not reach the widget
    Kiv::Base::gClientEventBus.publish(CurrencyWidget::kModelUpdatedKey);
    EXPECT_EQ(Kiv::Base::gClientEventBus.find(CurrencyWidget::kModelUpdatedKey)->mCount, listeners);
}

TEST_F(CurrencyWidgetTest, TheShippedRowHasEveryKind)
{
    std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/Currency/Currencies.xaml"));
    ASSERT_TRUE(file.good());
    std::stringstream source;
    source << file.rdbuf();
    // Takes the place of the fixture's row, so the names and sources of the real data are tested
    // against the kinds the widget knows.
    serve(CurrencyWidget::kLayoutPath, source.str());
    std::ifstream one(Kiv::Testing::sourcePath("Data/UI/Layouts/Currency/Currency.xaml"));
    ASSERT_TRUE(one.good());
    std::stringstream currency;
    currency << one.rdbuf();
    serve("build://UI/Layouts/Currency/Currency.xaml", currency.str());
    CurrencyWidget widget;
    for (uint32_t kind = 0; kind < CurrencyWidget::kKindCount; ++kind) {
        ASSERT_NE(widget.currencyView(kind), nullptr) << kind;
        // A view found by name shows only that the row declares it. The document shows that the
        // currency layout behind it was loaded too.
        EXPECT_NE(widget.currencyView(kind)->controller()->document(), nullptr) << kind;
    }
    setBlades(12.0f);
    widget.setCurrency(3, true);
    mHarness.step();
    // Looks the label up by name in the real currency layout, so renaming "Amount" or its binding
    // there fails here.
    auto* label = dynamic_cast<Kiv::UI::Label*>(widget.currencyView(3)->existingMember(hashFnv1a("Amount")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().str(), "12");
}

} // namespace
} // namespace Kiv::Solvane
