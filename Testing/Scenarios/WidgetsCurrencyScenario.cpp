// The shared screen widgets of the store screens over the HUD status room
// ("widgets-currency"): the currency row from the shipped layouts shows the
// local hero's coins (15), dark coins (0), light coins (1) and lucky dice
// (17) while the game's statistic actions give and spend them; a fixture
// screen announces its model change (the client-bus key the store, artifact
// and upgrade-station models publish) after each step, once or several
// times in a frame. A markup button of the screen carries a badge following
// two topics, whose counts change. Every frame whose state changed prints
// the row's refresh count, each shown currency's view (visible, its amount
// text, whether it animates, its scale and alpha) and the badge's text.
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::CurrencyWidget;
using Kiv::Solvane::NoticeBadge;
namespace Stat = Kiv::Solvane::StatAttribute;
namespace Topics = Kiv::Solvane::BadgeTopicRegistry;

// The order here is the order of the request and of the printed lines. Kind 0 is a real kind, so 0
// can't be used to mean none.
constexpr uint32_t kKinds[] = {15, 0, 1, 17};

// The screen's button and its badge.
constexpr const char* kScreen =
    "<LayoutNode><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"40,40,0,0\">"
    "<Image Name=\"Store\" Source=\"build://MenuImages.atlas:PriceBanner\" Width=\"260\" Height=\"110\">"
    "<Badge Name=\"StoreBadge\" Topic=\"store/new\"><BadgeTopic Name=\"artifacts/new\" Image=\"WHITE_DIAMOND\"/></Badge></Image>"
    "<Stretch/></BoxLayout></LayoutNode>";

// The fixture screen: its page with the badge, the currency row, and the
// model change it announces.
struct CurrencyScreen {
    // Builds the registry, the page, the row and finally the report. The report comes last because
    // it reads both the badge and the row.
    CurrencyScreen(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        // Has to be read before create(), which would make the answer false each time. It tells
        // the destructor whether the registry is this screen's to destroy.
        mbOwnRegistry = Topics::get() == nullptr;
        Topics::create();
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string page = kScreen;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(page.data()), page.size());
        mpPage = std::make_unique<Kiv::UI::ViewController>();
        mpPage->getView()->setSize(1024.0f, 300.0f);
        mpPage->getView()->setPosition({0.0f, 0.0f});
        room.harness.add(*mpPage->getView());
        // The page is built from mDocument, a member declared before mpPage, so the document is
        // still there while the page is alive.
        mpPage->instantiate(&mDocument);
        // Null when the node is missing or isn't a badge. state() then prints "no badge", so a
        // broken layout shows in the trace and doesn't crash it.
        mpBadge = dynamic_cast<NoticeBadge*>(mpPage->findInstanceNode("StoreBadge"));

        mpRow = std::make_unique<CurrencyWidget>();
        mpRow->getView()->setSize(1024.0f, 120.0f);
        mpRow->getView()->setPosition({512.0f, 400.0f});
        room.harness.add(*mpRow->getView());
        for (uint32_t kind : kKinds)
            mpRow->setCurrency(kind, true);
        room.setReport([this] { report(); });
    }
    // Undoes the constructor in a set order: the report first, since it captures this, then each
    // view leaves the room's tree before its controller is freed. The page drops its instance
    // while the document still exists, and the registry goes last.
    ~CurrencyScreen()
    {
        mRoom.setReport(nullptr);
        mpRow->getView()->removeFromParent(false);
        mpRow.reset();
        mpPage->getView()->removeFromParent(false);
        mpPage->instantiate(nullptr);
        mpPage.reset();
        if (mbOwnRegistry)
            Topics::destroy();
    }
    CurrencyScreen(const CurrencyScreen&) = delete;
    CurrencyScreen& operator=(const CurrencyScreen&) = delete;

    // All publications happen before the next frame runs, so with 3 the row gets three messages
    // within one frame and the refresh count shows how it treats them.
    void announce(int times = 1)
    {
        mTrace.line("-- the screen announces its model change%s", times > 1 ? " three times in one frame" : "");
        for (int i = 0; i < times; ++i)
            Kiv::Base::gClientEventBus.publish(CurrencyWidget::kModelUpdatedKey);
    }

    // Describes one currency as a single line of text, so that report() finds a change by
    // comparing strings. A kind whose view doesn't exist gets a line of its own.
    std::string viewLine(uint32_t kind) const
    {
        Kiv::UI::ControllerView* view = mpRow->currencyView(kind);
        if (!view)
            return "  kind " + std::to_string(kind) + " no view";
        auto* label = dynamic_cast<Kiv::UI::Label*>(view->existingMember(Kiv::Base::hashFnv1a("Amount")));
        char text[160];
        std::snprintf(text, sizeof text, "  kind %2u %s amount \"%s\"%s scale %.2f alpha %u", kind,
                      view->isVisible() ? "shown " : "hidden", label ? label->getText().str().c_str() : "<none>",
                      view->hasActions() ? " animating" : "", double(view->mScale.x), unsigned(view->getAlpha()));
        return text;
    }
    // Returns seven lines in a fixed order: the refreshes, the four kinds, the total and one line
    // for the badge. report() compares by position, so each branch must add exactly one line.
    std::vector<std::string> state() const
    {
        std::vector<std::string> lines;
        lines.push_back("  row refreshes " + std::to_string(mpRow->refreshes()));
        for (uint32_t kind : kKinds)
            lines.push_back(viewLine(kind));
        uint32_t shown = 0;
        // Goes over all kinds and not just the four requested, so a currency shown without being
        // asked for raises this total.
        for (uint32_t kind = 0; kind < CurrencyWidget::kKindCount; ++kind)
            if (mpRow->currencyView(kind) && mpRow->currencyView(kind)->isVisible())
                ++shown;
        lines.push_back("  views shown " + std::to_string(shown));
        if (!mpBadge)
            lines.push_back("  no badge");
        else if (!mpBadge->isVisible())
            lines.push_back("  badge hidden");
        else
            lines.push_back(std::string("  badge shown \"") + mpBadge->label().getText().str().c_str() + "\"");
        return lines;
    }
    // Called by the room through setReport. It prints the frame number and then just the lines
    // that differ from the last printed state.
    void report()
    {
        const std::vector<std::string> now = state();
        if (now == mLast)
            return;
        mTrace.line("frame %3u", mRoom.frameNumber());
        // On the first call mLast is empty, so the size test is true for each line and the whole
        // state is printed.
        for (size_t i = 0; i < now.size(); ++i)
            if (i >= mLast.size() || now[i] != mLast[i])
                mTrace.line("%s", now[i].c_str());
        mLast = now;
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    bool mbOwnRegistry = false;
    Kiv::UI::UIMLDocument mDocument;
    std::unique_ptr<Kiv::UI::ViewController> mpPage;
    // Belongs to the page's instance and is not freed here; it is invalid once the page lets go of
    // its nodes.
    NoticeBadge* mpBadge = nullptr;
    std::unique_ptr<CurrencyWidget> mpRow;
    std::vector<std::string> mLast;
};

// Runs the game's action directly on the hero, and no announcement is made. The sign is printed as
// well, so 120 appears as +120.
void give(ScenarioTrace& trace, CActor* hero, uint32_t stat, float amount, const char* what)
{
    trace.line("-- %s: statistic %u %+g", what, stat, double(amount));
    Kiv::Solvane::ActionIncPlayerStatField(ActorRef(hero), stat, 2, 0, amount).execute(false);
}

// Sets the topic's count to the given value; it doesn't add to the old one.
void topic(ScenarioTrace& trace, const char* path, int32_t count)
{
    trace.line("-- topic %s counts %d", path, int(count));
    Topics::setCount(path, count);
}

// The steps build on one another: amounts and topic counts carry over, so moving or removing one
// changes the trace of the later ones.
void runSteps(ScenarioTrace& trace, HudStatusRoom& room, CurrencyScreen& screen)
{
    CActor* hero = room.cast.find("Praxton");
    trace.line("-- the row shows its four kinds");
    room.frames(trace, 3);
    give(trace, hero, Stat::Coins, 120.0f, "120 coins, not announced yet");
    // Two frames run between the gift and the announcement, so the trace shows whether the row
    // moves before it is told.
    room.frames(trace, 2);
    screen.announce();
    // A longer run than the other steps, to give an animation of the changed amount frames in
    // which it can be seen.
    room.frames(trace, 12);
    trace.line("-- 40 coins spent");
    Kiv::Solvane::ActionSpendCoins(ActorRef(hero), 40.0f).execute(false);
    screen.announce();
    room.frames(trace, 12);
    // Nothing changed since the last announcement, so this shows what the row does when it is told
    // of an equal amount.
    screen.announce();
    room.frames(trace, 3);
    give(trace, hero, Stat::DarkCoins, 25.0f, "25 dark coins");
    give(trace, hero, Stat::LightCoins, 4.0f, "4 light coins");
    screen.announce(3);
    room.frames(trace, 12);
    trace.line("-- the screen hides the row and asks for the dark coins alone");
    // Hiding all comes first, then the one wanted kind is requested; in the other order the dark
    // coins would be hidden too.
    screen.mpRow->hideAll();
    screen.mpRow->setCurrency(0, true);
    room.frames(trace, 3);
    trace.line("-- the screen asks for the four kinds again");
    for (uint32_t kind : kKinds)
        screen.mpRow->setCurrency(kind, true);
    room.frames(trace, 3);

    // The pair (store, artifacts) goes through (2, 0), (2, 3), (0, 3), (0, 0) and (0, 1): one
    // topic, both, the other alone, none, and back again after none.
    topic(trace, "store/new", 2);
    room.frames(trace, 1);
    topic(trace, "artifacts/new", 3);
    room.frames(trace, 1);
    topic(trace, "store/new", 0);
    room.frames(trace, 1);
    topic(trace, "artifacts/new", 0);
    room.frames(trace, 1);
    topic(trace, "artifacts/new", 1);
    room.frames(trace, 1);
}

} // namespace

void runWidgetsCurrency(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true);
    // The reason is printed from textureError, and nothing after this needs undoing because no
    // local player has been set yet.
    if (!room.ready) {
        trace.line("room could not be built: %s", room.textureError.c_str());
        return;
    }
    // The row shows the local hero's amounts, so the hero is named before the screen creates the
    // row.
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    {
        // The inner block destroys the screen while the room, whose tree holds its views, and the
        // local player still exist.
        CurrencyScreen screen(trace, room);
        trace.line("host world");
        runSteps(trace, room, screen);
    }
    ActorHelpers::clearLocalPlayers();
    trace.line("end");
}

} // namespace Kiv::Testing
