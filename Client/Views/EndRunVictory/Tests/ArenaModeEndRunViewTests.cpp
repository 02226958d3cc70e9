// The arena's end-of-run view over the shipped layouts: the victory view's
// places without a stats page, three counts on the main page, the
// challenge's header and win counts (the biome's for the three biomes only),
// and a call-to-action that does nothing.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Keeps the two statistics calls in a counter of their own, so a test can show that none of them
// arrived while a paging call did.
class CountingListener : public EndRunListener {
public:
    void refreshView() override { ++mCalls; }
    void close() override { ++mCalls; }
    void previousPowerPage() override { ++mCalls; }
    void nextPowerPage() override { ++mCalls; }
    void previousModifierPage() override { ++mCalls; }
    void nextModifierPage() override { ++mCalls; }
    void previousPlayer() override { ++mCalls; }
    void nextPlayer() override { ++mCalls; }
    void refreshStats() override { ++mStats; }
    void statsClosed() override { ++mStats; }
    void back() override { ++mCalls; }
    int mCalls = 0;
    int mStats = 0;
};

class ArenaModeEndRunViewTest : public Testing::HudMarkupTest {
protected:
    ArenaModeEndRunViewTest()
        : HudMarkupTest({"UI/Layouts/ArenaMode/ArenaModeEndRun.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {}, 1280, 720)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // Registered before a test constructs its view, since the view loads its markup in its
        // constructor.
        registerGameMarkupTypes();
    }
    static std::string text(Kiv::UI::ViewController& view, const char* name)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(view.findNamedNode(hashFnv1a(name)));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
};

TEST_F(ArenaModeEndRunViewTest, TheSummaryHasEveryPlaceButNoStatsPage)
{
    ArenaModeEndRunVC view;
    ASSERT_NE(view.document(), nullptr);
    EXPECT_EQ(view.statsDocument(), nullptr);
    EXPECT_NE(view.artifactWidget(), nullptr);
    // Walks the three widget lists by pointer, so the lists are not copied; one place the layout
    // fails to fill shows as a null widget.
    for (const auto* list : {&view.powerWidgets(), &view.modifierWidgets(), &view.slotWidgets()})
        for (EndRunVictoryWidget* widget : *list)
            EXPECT_NE(widget, nullptr);
    EXPECT_FALSE(view.isViewStatsButtonShown());
    EXPECT_FALSE(view.isHideStatsButtonShown());

    int32_t counts[EndRunVictoryVC::kCurrencyCount];
    // A different number at each index, so a value that lands on the wrong label shows in the
    // text: index 0 is 10, index 1 is 11, index 2 is 12.
    for (uint32_t i = 0; i < EndRunVictoryVC::kCurrencyCount; ++i)
        counts[i] = int32_t(10 + i);
    view.setCurrencyValues(counts);
    EXPECT_EQ(text(view, "ScrapValue"), "10");
    EXPECT_EQ(text(view, "DragonCValue"), "11");
    EXPECT_EQ(text(view, "DreamerCValue"), "12");

    // The call-to-action of the tagged element does nothing here.
    CountingListener listener;
    view.setOwner(&listener);
    // Stands in for the pressed element: its name hash is the user tag of "2", and the trigger
    // event points at it as the target.
    C::Node tagged;
    tagged.setNameHash(Kiv::UI::userTagOf(Kiv::Base::String("2")));
    C::Event trigger(C::eventIdFromName("OnCTA"));
    trigger.mpTarget = &tagged;
    // The markup event wraps the trigger, which is how a handler could reach the tagged node.
    Kiv::UI::MarkupEvent event(C::eventIdFromName("OnCTA"), Kiv::Base::String(), &trigger);
    view.getView()->sendEvent(event, false);
    // The statistics buttons are absent from this view, but their events are sent all the same to
    // show that the listener hears nothing of them.
    for (const char* name : {"onViewStatsButtonClicked", "onHideStatsButtonClicked"}) {
        C::Event button(C::eventIdFromName(name));
        view.getView()->sendEvent(button, false);
    }
    EXPECT_EQ(listener.mStats, 0);
    // The control for the zero above: a paging event does reach the listener, so it is connected.
    // The total of exactly 1 also shows that the call-to-action and the statistics events made no
    // other call.
    C::Event next(C::eventIdFromName("onPowersRightButtonClicked"));
    view.getView()->sendEvent(next, false);
    EXPECT_EQ(listener.mCalls, 1);
}

TEST_F(ArenaModeEndRunViewTest, TheChallengeHeaderShowsTheBiomesWinsOnlyForTheThreeBiomes)
{
    ASSERT_TRUE(mWorld.has_value());
    Kiv::Gameplay::CActor* actor = mWorld->addActor();
    auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(
        Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    // Fractions show that counts are cut, not rounded: 9.9 reads "9", 2.9 reads "2" and 6.5 reads
    // "6". Stat 341 feeds the arena wins and 200 the challenge wins; 342, 344 and 343 feed the
    // biome wins of kinds 1, 2 and 3, in that order.
    const struct {
        uint32_t mStat;
        float mValue;
    } stats[] = {{341, 9.9f}, {342, 2.9f}, {343, 3.0f}, {344, 4.0f}, {200, 6.5f}};
    for (const auto& s : stats)
        PlayerInfo::setStat(*info, s.mStat, 1, s.mValue);
    const struct {
        int32_t mKind;
        const char* mpBiomeWins;
    } rows[] = {{1, "2"}, {2, "4"}, {3, "3"}, {0, ""}, {4, ""}}; // 0 and 4: never pushed
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mKind);
        // A new view for each kind, so an empty biome count cannot be mistaken for one left by the
        // row before.
        ArenaModeEndRunVC view;
        // The last argument is the stat that holds the challenge's wins, the 200 set above.
        view.setChallengeInfo(info, Kiv::Base::WString("Tight corners"), r.mKind, 200);
        EXPECT_EQ(text(view, "ChallengeTitle"), "Tight corners");
        EXPECT_EQ(text(view, "ChallengeHeader"), "");
        EXPECT_EQ(text(view, "ArenaWins"), "9");
        EXPECT_EQ(text(view, "ChallengeWins"), "6");
        EXPECT_EQ(text(view, "BiomeWins"), r.mpBiomeWins);
    }
    // Without a record: the header and the title only.
    ArenaModeEndRunVC view;
    // Kind 1 would show a biome count if there were a record, so the empty win text comes from the
    // null info alone.
    view.setChallengeInfo(nullptr, Kiv::Base::WString("Alone"), 1, 200);
    EXPECT_EQ(text(view, "ChallengeTitle"), "Alone");
    EXPECT_EQ(text(view, "ArenaWins"), "");
}

} // namespace
} // namespace Kiv::Solvane
