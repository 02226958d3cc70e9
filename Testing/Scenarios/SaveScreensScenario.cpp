// The save screens in a client world started as the game starts its own,
// on the shipped data and layouts, over the cloud stand-in in a private
// folder, with a signed-in player and the wall clock fixed ("save-screens"):
// the save-slot screen (four empty slots, the newer copy of a slot shown,
// equal timestamps showing the cloud's copy, a slot in conflict, deleting
// through both confirmations, a cancelled second confirmation, deleting a
// slot with saves left and the only save, a click after the screen has
// closed, the scroll that only a controller's focus moves), the save
// summary on a view that binds every name it writes, the resume-run
// screen's answers, and the conflict popup kept both ways. Lines give what
// the screens show, the requests and game starts they send and what the
// two stores hold.
#include "Client/App/ClientEventKeys.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Common/DesignData/DesignRecord.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Testing/CloudSandbox.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SaveSlotStores.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace Svc = Kiv::Services;
using Kiv::Base::hashFnv1a;

// Whole multiples of 128 seconds: exact through the document's 32-bit float.
constexpr uint64_t kT = 1700000000ull / 128 * 128;
// The statistic shown as "Kills".
const uint32_t kKills = [] {
    // Finds the statistic by its display name, so a reordering of the ids doesn't matter. The
    // search runs once, when the program's statics are initialised, and stops at the first match;
    // without one the value is kAttributeCount, one past the last id.
    for (uint32_t id = 0; id < S::kAttributeCount; ++id)
        if (std::string(S::attributeDisplayName(id)) == "Kills")
            return id;
    return S::kAttributeCount;
}();
// The names tie two places together: loadFixturePowers stores rewards under them and
// runSaveSummary puts their hashes into a save. A name changed in one place alone would leave the
// saved power without its reward.
constexpr const char* kPowers[] = {"Power_Fixture_Storm", "Power_Fixture_Spark"};
// The power tag that files a power under slot 1.
constexpr uint32_t kSlotOneTag = 64;

// The handlers below are plain functions that capture nothing, so they reach the trace through
// this pointer. runSaveScreens sets it before it registers any of them.
ScenarioTrace* gpTrace = nullptr;

// Prints a screen request with its payload. The two character-selection kinds carry different
// records, so the kind decides the cast; a request of another kind, or one without data, prints
// its number alone.
void onRequest(uint64_t, C::Event& event, uint64_t)
{
    // The cast holds because the listener is registered for requestScreenEventId and nothing else.
    auto& request = static_cast<S::RequestScreenEvent&>(event);
    if (request.mKind == S::OutOfGameScreen::SelectCharacter && event.getData()) {
        const auto* record = static_cast<const S::SelectCharacterRequest*>(event.getData());
        gpTrace->line("  request %u {%u, %u, %u}", unsigned(request.mKind), unsigned(record->mPlayerCount),
                      unsigned(record->mPlayMode), unsigned(record->mFlag));
    } else if (request.mKind == S::OutOfGameScreen::SelectCharacterOnline && event.getData()) {
        const auto* record = static_cast<const S::SelectCharacterOnlineRequest*>(event.getData());
        gpTrace->line("  request %u {%u, %u}", unsigned(request.mKind), unsigned(record->mPlayMode),
                      unsigned(record->mFlag));
    } else {
        gpTrace->line("  request %u", unsigned(request.mKind));
    }
}

void onPlay(void*, uint32_t mode, uint32_t online, uint32_t players, const S::HeroSkinList* skins, uint32_t kind)
{
    std::string list;
    // A null list is tested before its count is read and prints as empty brackets.
    for (uint32_t i = 0; skins && i < skins->count(); ++i)
        list += (list.empty() ? "" : ", ") + (*skins)[i];
    gpTrace->line("  clientevent_clickPlayGameMode mode %u online %u players %u skins [%s] kind %u", unsigned(mode),
                  unsigned(online), unsigned(players), list.c_str(), unsigned(kind));
}
void onConflict(void*, int32_t slot) { gpTrace->line("  clientevent_onSlotConflict slot %d", int(slot)); }
void onEnter(void*, const char* name) { gpTrace->line("  screen entered %s", name); }
void onClosed(void*, const char* name) { gpTrace->line("  screen closed %s", name); }

// Brings cloud work to rest without real waiting time. A finished operation can post a callback to
// the main queue, and that callback can start the next operation, so one pass isn't enough. Four
// rounds of waiting, draining and ticking cover a chain of up to four such links; a longer one
// would need more rounds.
void settleCloud()
{
    for (int round = 0; round < 4; ++round) {
        // Without a cloud service the wait is skipped, but the queue is still drained and the
        // services are still ticked.
        if (auto* cloud = static_cast<Svc::CloudStorageApple*>(Svc::serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Svc::servicesTick();
    }
}

// Reads the file in binary, so a comparison sees the exact bytes. A file that can't be opened
// gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string labelText(const Kiv::UI::ViewController& view, const std::string& path)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode(path.c_str()));
    return label ? label->getText().str() : "<none>";
}
// A missing node and a hidden one both give false, so a 0 in the trace does not tell which of the
// two it was.
bool nodeShown(const Kiv::UI::ViewController& view, const std::string& path)
{
    C::Node* node = view.findInstanceNode(path.c_str());
    return node && node->isVisible();
}

// Helpers without state of their own that write, clear and print the two stores behind the save
// slots. The fixtures go in through these, past the screens under test.
struct Saves {
    // A saved game: its header, a level, a hero and the run's kills.
    static S::ProgressionDocument make(const char* rev, const char* installation, const char* device, uint64_t time,
                                       float kills)
    {
        S::ProgressionDocument made;
        made.mbValid = true;
        made.mRev = rev;
        made.mInstallation = installation;
        made.mDevice = device;
        made.mTimestamp = time;
        // Not the signed-in player, who is "P-me", so the handle "Wren" belongs to somebody else.
        // runSaveSummary replaces this id to try the other cases.
        made.mPlayerId = "P-other";
        made.mHandle = Kiv::Base::WString("Wren");
        made.mState.mLevel.mLevelName = "Level_Docks";
        // An index of 0 or more stands for a save made inside a run here; runSaveSummary sets -1
        // for one made outside.
        made.mState.mLevel.mCurrentRoomSequenceIndex = 2;
        made.mState.mRun.mHero = hashFnv1a("*Jexamunde*");
        made.mState.mRun.mPlayerHealth = 60.0f;
        made.mState.mRun.mPlayerMaxHealth = 100.0f;
        // Kills are the mark by which the trace tells copies apart, so the fixtures put side by
        // side in one slot get different numbers.
        made.mState.setStat(kKills, 0, kills);
        return made;
    }
    static void writeLocal(uint32_t slot, const S::ProgressionDocument& made) { writeSlotFile(slot, made); }
    static void storeCloud(uint32_t slot, const S::ProgressionDocument& made)
    {
        // The write is settled before returning, so a caller can open a screen or print the stores
        // straight afterwards.
        writeSlotCloud(slot, made);
        settleCloud();
    }
    static void clearAll()
    {
        // Deletes each slot first and settles once at the end, which lets the deletions run
        // together.
        for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount; ++slot)
            S::ProgressionModel::deleteSlot(slot);
        settleCloud();
    }
    static std::string describe(const S::ProgressionDocument& copy)
    {
        // A new game's revision is generated; the fixture's are named.
        const bool named = copy.mRev.size() < 12;
        // The fixtures' revisions are short, "r0-cloud" being 8 characters, so anything of 12 or
        // more is taken as generated and printed as such. Its real text would differ from run to
        // run.
        char text[200];
        // The time is printed as a signed distance from kT, so a copy stamped kT + 256 reads +256.
        // Both values are cast to signed first, since an unsigned difference would wrap for a copy
        // older than kT.
        std::snprintf(text, sizeof text, "rev %s, device %s, time %+lld, kills %.0f", named ? copy.mRev.c_str() : "(generated)",
                      copy.mDevice.c_str(), static_cast<long long>(copy.mTimestamp) - static_cast<long long>(kT),
                      double(copy.mState.getStat(kKills, 0, 0)));
        return text;
    }
    static void stores(ScenarioTrace& trace)
    {
        for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount; ++slot) {
            // Both copies come from the model's own summary, so the line shows what the game makes
            // of the stores, including whether it sees a conflict.
            const S::SlotSummary copies = S::ProgressionModel::slotSummary(slot);
            trace.line("  slot %u stores: file %s; cloud %s; conflict %d", unsigned(slot),
                       copies.mbHasLocal ? describe(copies.mLocal).c_str() : "none",
                       copies.mbHasCloud ? describe(copies.mCloud).c_str() : "none", int(copies.mbConflict));
        }
    }
};

// Drives the screens for the four parts of the scenario: it opens and closes them, clicks, answers
// popups and prints the result. It borrows the trace and the harness, which have to outlive it.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;

    // A frame here is a harness step, a scheduler tick of 1/60 s and a full settling of the cloud.
    // The default of four lets something begun by one frame's callback show its effect in a later
    // one.
    void settle(int frames = 4)
    {
        for (int i = 0; i < frames; ++i) {
            mHarness.step(1);
            C::Scheduler::tick(1.0 / 60.0);
            settleCloud();
        }
    }
    std::string topPopup() const { return Kiv::Testing::RecordingPopup::topIdentifier(); }
    // Presses a button of the top popup by index. The content and the popup are both fetched
    // before the action runs, because the action may close the popup or put up another.
    void answer(uint32_t button)
    {
        RecordedPopupContent* content = RecordingPopup::top();
        mTrace.line("frame %u answer %u of \"%s\"", mHarness.frame(), unsigned(button),
                    content ? content->mMessage.c_str() : "(none)");
        Kiv::UI::Popup* popup = Kiv::UI::PopupManager::get()->topPopupObject();
        // The index isn't checked against the popup's buttons, so a caller has to pass one the
        // popup has.
        if (content)
            content->mButtons[button].mAction();
        // A button closes its popup, as the game's popups do.
        if (popup && Kiv::UI::PopupManager::get()->topPopupObject() == popup)
            Kiv::UI::PopupManager::get()->dismissPopup(popup->contentNode());
        settle();
    }
    // Sends the event a layout's handler name stands for straight to the button, so no pointer
    // position or hit test is involved. A null button is noted in the trace and the scenario goes
    // on.
    void click(C::Node* button, const char* handler)
    {
        mTrace.line("frame %u %s", mHarness.frame(), handler);
        if (!button) {
            mTrace.line("  no button");
            return;
        }
        C::Event event(C::eventIdFromName(handler));
        button->sendEvent(event, true);
        settle();
    }
    // Prints the screen as a player would see it, read back from the nodes instead of from the
    // model. Whether a slot can be loaded is taken from the visibility of its DeleteArea, and the
    // timestamp appears as "set" in place of its text.
    void slots(S::SaveSlotsMC& mc)
    {
        const Kiv::UI::ViewController& view = *mc.view();
        for (int32_t slot = 0; slot < 4; ++slot) {
            // Paths go through the slot's own instance, such as "SaveSlot_2/Kills", since the four
            // slots repeat the same inner names.
            const std::string at = "SaveSlot_" + std::to_string(slot) + "/";
            mTrace.line("  slot %d: button \"%s\", can load %d, conflict label %s\"%s\", level \"%s\", handle \"%s\", "
                        "kills \"%s\", time \"%s\"",
                        int(slot), labelText(view, at + "ButtonText").c_str(), int(nodeShown(view, at + "DeleteArea")),
                        nodeShown(view, at + "ConflictLabel") ? "shown " : "hidden ",
                        labelText(view, at + "ConflictLabel").c_str(), labelText(view, at + "LevelName").c_str(),
                        labelText(view, at + "Handle").c_str(), labelText(view, at + "Kills").c_str(),
                        labelText(view, at + "Timestamp").empty() ? "" : "set");
        }
        mTrace.line("  current slot %u, busy %d, closing %d, pending delete %d, top popup \"%s\"",
                    unsigned(S::ProgressionModel::currentSlot()), int(Kiv::UI::PopupManager::get()->isBusy()),
                    int(mc.isClosing()), int(mc.view()->pendingDeleteSlot()), topPopup().c_str());
    }
    // Creates the screen, attaches its view and reports it twice: after one bare frame, and again
    // after settling. The caller owns the screen and hands it back through closeScreen.
    std::unique_ptr<S::SaveSlotsMC> openSlots(const char* what)
    {
        mTrace.line("frame %u save slots: %s", mHarness.frame(), what);
        auto mc = std::make_unique<S::SaveSlotsMC>();
        mHarness.host(*mc->view()->getView());
        // A bare harness step, not settle: settle would also finish the cloud reads, and the busy
        // state printed next could no longer be caught.
        mHarness.step(1);
        mTrace.line("  busy while the slots are read %d", int(Kiv::UI::PopupManager::get()->isBusy()));
        settle();
        slots(*mc);
        return mc;
    }
    template <class T>
    void closeScreen(std::unique_ptr<T>& screen)
    {
        // The view is detached while its controller still exists. With the two lines swapped there
        // would be no controller left to ask for the view, and the harness would still be holding
        // it.
        mHarness.unhost(*screen->view()->getView());
        screen.reset();
        settle(1);
    }
    // Walks the whole delete: the button, the first popup answered with 0, the second with the
    // caller's choice. The same index means different things in the two: 0 goes on at the first,
    // while at the second the callers pass 0 to cancel and 1 to delete.
    void deleteThrough(S::SaveSlotsMC& mc, int32_t slot, uint32_t secondAnswer)
    {
        click(mc.view()->deleteButton(slot), "OnSlotDeleteButtonClicked");
        mTrace.line("  top popup \"%s\", pending delete %d", topPopup().c_str(), int(mc.view()->pendingDeleteSlot()));
        answer(0);
        mTrace.line("  top popup \"%s\", busy %d", topPopup().c_str(), int(Kiv::UI::PopupManager::get()->isBusy()));
        answer(secondAnswer);
        settle();
        slots(mc);
    }
};

// The blocks build on each other through the stores: the cancelled delete must leave slots 0 to 2
// in place for the real one, which in turn leaves slots 0 and 1 for the load. Moving a block
// changes what the later ones show.
void runSaveSlots(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    Saves::clearAll();
    {
        auto mc = bench.openSlots("four empty slots");
        trace.line("  styles: current \"%s\", other \"%s\", conflict \"%s\", empty \"%s\"",
                   mc->view()->styleText(S::SaveSlotsVC::kCurrentStyle).c_str(),
                   mc->view()->styleText(S::SaveSlotsVC::kOtherStyle).c_str(),
                   mc->view()->styleText(S::SaveSlotsVC::kConflictStyle).c_str(),
                   mc->view()->styleText(S::SaveSlotsVC::kEmptyStyle).c_str());
        bench.closeScreen(mc);
    }

    // Slot 3 is the game in use (a new game saved to both stores); slot 0's
    // file is newer than its cloud copy, slot 1's two copies have one time,
    // slot 2's copies come from two installations.
    S::ProgressionModel::loadSlot(3, false);
    // Lets the new game reach both stores before the fixtures are laid beside it.
    settleCloud();
    // The file is 256 s newer than the cloud's copy, so kills tell which one the slot shows: 7
    // from the file, 3 from the cloud.
    Saves::writeLocal(0, Saves::make("r0-file", "inst-a", "phone", kT + 256, 7));
    Saves::storeCloud(0, Saves::make("r0-cloud", "inst-a", "phone", kT, 3));
    // Both copies stand at kT + 128, so time can't decide between them. The devices and the kills,
    // 4 for the file and 5 for the cloud, show which was taken.
    Saves::writeLocal(1, Saves::make("r1-file", "inst-a", "phone", kT + 128, 4));
    Saves::storeCloud(1, Saves::make("r1-cloud", "inst-a", "tablet", kT + 128, 5));
    // Here the cloud is 512 s newer, yet the differing installations, inst-a and inst-b, are what
    // matters for the conflict.
    Saves::writeLocal(2, Saves::make("r2-file", "inst-a", "phone", kT, 8));
    Saves::storeCloud(2, Saves::make("r2-cloud", "inst-b", "tablet", kT + 512, 9));
    Saves::stores(trace);
    {
        auto mc = bench.openSlots("the slot in use, a newer file, equal times, a conflict");
        bench.closeScreen(mc);
    }

    // Deleting, cancelled at the second question: nothing goes.
    {
        auto mc = bench.openSlots("delete slot 0, cancelled at the second confirmation");
        // The stores are printed again after the cancel, to be compared with the listing made
        // before the screens were opened.
        bench.deleteThrough(*mc, 0, 0);
        Saves::stores(trace);
        bench.closeScreen(mc);
    }
    // Deleting slot 2 with saves in 0 and 1: the game moves to slot 0.
    {
        auto mc = bench.openSlots("delete slot 2 with saves in slots 0 and 1");
        bench.deleteThrough(*mc, 2, 1);
        Saves::stores(trace);
        // Focus from a controller scrolls; a pointer's hover does not.
        auto* scroll = dynamic_cast<Kiv::UI::ScrollView*>(mc->view()->findInstanceNode("SaveSlotsScrollView"));
        if (scroll) {
            trace.line("  scroll view: content width %.0f, width %.0f; screen %.0f x %.0f", double(scroll->contentSize().x),
                       double(scroll->getSize().x), double(mc->view()->getView()->getSize().x),
                       double(mc->view()->getView()->getSize().y));
            // One hover to send: the text for the trace, the input source as the event carries it
            // (1 pointer, 2 touch, 4 controller focus) and the slot whose button receives it.
            struct Hover {
                const char* mpWhat;
                int32_t mSource;
                int32_t mSlot;
            };
            // The order makes the lines comparable. The pointer goes first, before any focus has
            // scrolled the list, and the touch on slot 3 comes just before the focus on that same
            // slot, so a difference between those two is due to the source.
            for (const Hover& hover : {Hover{"pointer hover on slot 2", 1, 2}, Hover{"focus to slot 1", 4, 1},
                                       Hover{"focus to slot 0", 4, 0}, Hover{"touch hover on slot 3", 2, 3},
                                       Hover{"focus to slot 3", 4, 3}}) {
                C::HoverEvent event(Kiv::UI::EVENT_HOVER_CHANGED, hover.mSource, true, -1.0f, -1.0f);
                if (C::Node* button = mc->view()->slotButton(hover.mSlot))
                    button->sendEvent(event, false);
                // Twenty frames, a third of a second on the scheduler, give a gradual scroll time
                // to move before the position is read.
                bench.settle(20);
                int32_t x = 0;
                int32_t y = 0;
                scroll->contentPosition(x, y);
                trace.line("  %s (source %d): content at %d, %d", hover.mpWhat, int(hover.mSource), int(x), int(y));
            }
        } else {
            trace.line("  no scroll view");
        }
        bench.closeScreen(mc);
    }
    // A slot click switches and leaves; later clicks are ignored.
    {
        auto mc = bench.openSlots("load slot 1, then clicks after the close");
        bench.click(mc->view()->slotButton(1), "OnSlotButtonClicked");
        // Printed before and after the late clicks, so the current slot and the pending delete can
        // be compared: neither should move once the screen is closing.
        bench.slots(*mc);
        bench.click(mc->view()->slotButton(0), "OnSlotButtonClicked");
        bench.click(mc->view()->deleteButton(0), "OnSlotDeleteButtonClicked");
        bench.slots(*mc);
        bench.closeScreen(mc);
    }
    // Deleting the only save: the screen leaves with a new game in slot 0.
    Saves::clearAll();
    // With the slots cleared this puts a new game into slot 2, which makes it the one save there
    // is to delete.
    S::ProgressionModel::loadSlot(2, false);
    settleCloud();
    Saves::stores(trace);
    {
        auto mc = bench.openSlots("delete the only save (slot 2)");
        bench.deleteThrough(*mc, 2, 1);
        Saves::stores(trace);
        bench.closeScreen(mc);
    }
}

// A view whose layout shows every name the summary writes, under the
// prefix given, with the health bar and the four power-up widgets.
class SummaryBoard {
public:
    // Writes a layout as text and instantiates it. Label number i is called "L" plus i and bound
    // to the i-th entry of mNames, so with the prefix "Local" the label L3 has the path
    // Local/LevelName. Names containing slashes can't confuse the lookup, because nodes are found
    // by number.
    explicit SummaryBoard(const std::string& prefix)
    {
        const std::string at = prefix.empty() ? std::string() : prefix + "/";
        std::string xml = "<LayoutNode><StackLayout>";
        auto label = [&](const std::string& name) {
            // The number is the size of mNames before the push, which is the index the name is
            // about to get.
            xml += "<Label Name=\"L" + std::to_string(mNames.size()) + "\" Text=\"{Binding Path=" + at + name + "}\"/>";
            mNames.push_back(name);
        };
        // A layout can't print a flag, so IsInRun is bound to a node's visibility and inRun reads
        // it from there.
        xml += "<LayoutNode Name=\"InRun\" Visible=\"{Binding Path=" + at + "IsInRun}\"/>";
        // These seven come first, and statisticsShown relies on it: it starts counting at label 7.
        // A name added here has to move that start as well.
        for (const char* name : {"Timestamp", "Device", "Handle", "LevelName", "PortraitImage", "Health", "VonnelIndex"})
            label(name);
        // One label per attribute and scope, plus the single total below, gives the 2 *
        // kAttributeCount + 1 statistics that runSaveSummary prints as the full count.
        for (const char* scope : {"Run", "Lifetime"})
            for (uint32_t id = 0; id < S::kAttributeCount; ++id)
                label(std::string(scope) + "/" + S::attributeDisplayName(id));
        label("Lifetime/Total/Clears");
        xml += "<PlaqueBar Name=\"HealthBar\" Style=\"plaquebar_player_portrait_health\"/>";
        for (int i = 0; i < 4; ++i)
            xml += "<RunDetailsWidget Name=\"PowerUpWidget_" + std::to_string(i) + "\"/>";
        xml += "</StackLayout></LayoutNode>";
        mpDocument = std::make_unique<Kiv::UI::UIMLDocument>();
        Kiv::UI::UIMLTextDataLoader reader;
        mpDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        mView.instantiate(mpDocument.get());
    }
    Kiv::UI::ViewController& view() { return mView; }
    bool inRun() const { return nodeShown(mView, "InRun"); }
    std::string value(const std::string& name) const
    {
        for (size_t i = 0; i < mNames.size(); ++i)
            if (mNames[i] == name)
                return labelText(mView, "L" + std::to_string(i));
        return "<unbound>";
    }
    // The statistics labels that show a value.
    uint32_t statisticsShown() const
    {
        uint32_t shown = 0;
        // Skips the seven labels that aren't statistics and counts those with text.
        for (size_t i = 7; i < mNames.size(); ++i)
            shown += labelText(mView, "L" + std::to_string(i)).empty() ? 0 : 1;
        return shown;
    }
    // The found node is a wrapper whose controller is the widget itself, hence two casts. Null
    // comes back if either fails.
    S::RunDetailsWidget* powerUp(int i) const
    {
        auto* element = dynamic_cast<Kiv::UI::ControllerView*>(
            mView.findInstanceNode(("PowerUpWidget_" + std::to_string(i)).c_str()));
        return element ? dynamic_cast<S::RunDetailsWidget*>(element->controller()) : nullptr;
    }
    Kiv::UI::PlaqueBar* bar() const
    {
        return dynamic_cast<Kiv::UI::PlaqueBar*>(mView.findInstanceNode("HealthBar"));
    }

private:
    std::vector<std::string> mNames;
    // Declared before mView and so destroyed after it: the document the view was instantiated from
    // outlives the view.
    std::unique_ptr<Kiv::UI::UIMLDocument> mpDocument;
    Kiv::UI::ViewController mView;
};

// Works on a save built in memory that is not written to the stores, and reads the result off
// boards instead of a real screen, so names a screen leaves out are covered too.
void runSaveSummary(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    trace.line("save summary");
    S::ProgressionDocument saved = Saves::make("r-sum", "inst-a", "phone", kT, 12);
    // Health above its maximum and with a fraction, so one line of the trace shows how the text
    // and the bar deal with both.
    saved.mState.mRun.mPlayerHealth = 12.2f;
    saved.mState.mRun.mPlayerMaxHealth = 10.0f;
    // 340 under scope 1 against the 12 that make put under scope 0, so swapped Run and Lifetime
    // labels would show at once.
    saved.mState.setStat(kKills, 1, 340);
    // Three entries for one statistic: 3 under key 0, then 2 and 4 under two other keys. They add
    // up to 9, so the printed figures show whether a label takes the plain entry or the sum.
    saved.mState.mLifetime.mStats.setValue(11, 0, 3.0f);
    saved.mState.mLifetime.mStats.setValue(11, 0x22391967, 2.0f);
    saved.mState.mLifetime.mStats.setValue(11, 0x78c50f13, 4.0f);
    // Two powers filed under one slot, so the widgets show which of them is picked.
    for (const char* power : kPowers) {
        S::EnhancementRecord record;
        record.mEnhancementSymbol = hashFnv1a(power);
        saved.mState.mRun.mEnhancements.add(record);
    }
    // The same save goes to a board without a prefix and to one under "Local/". The second pass
    // checks a handful of names and then moves on; the details below are printed once, for the
    // empty prefix.
    for (const char* prefix : {"", "Local"}) {
        SummaryBoard board(prefix);
        S::SaveSummary::populate(&board.view(), &saved, prefix);
        bench.mHarness.step(1);
        const std::string p = prefix[0] ? std::string(prefix) + "/" : std::string();
        trace.line("  prefix \"%s\": %sLevelName \"%s\", %sRun/Kills \"%s\", %sLifetime/Kills \"%s\", %sDevice \"%s\", "
                   "%sIsInRun %s",
                   prefix, p.c_str(), board.value("LevelName").c_str(), p.c_str(), board.value("Run/Kills").c_str(),
                   p.c_str(), board.value("Lifetime/Kills").c_str(), p.c_str(), board.value("Device").c_str(),
                   p.c_str(), board.inRun() ? "true" : "false");
        if (prefix[0])
            continue;
        // A value of -1 stands for a bar that wasn't found, which a real reading of 0 could
        // otherwise be taken for.
        trace.line("  health 12.2 of 10.0: Health \"%s\", bar (%u segments) %.0f of %.0f, portrait \"%s\", hero index \"%s\"",
                   board.value("Health").c_str(), board.bar() ? unsigned(board.bar()->slotCount()) : 0u,
                   board.bar() ? double(board.bar()->slot(0).mValue) : -1.0,
                   board.bar() ? double(board.bar()->slot(0).mMaximum) : -1.0, board.value("PortraitImage").c_str(),
                   board.value("VonnelIndex").c_str());
        trace.line("  statistics shown %u of %u; Lifetime/Clears \"%s\", Lifetime/Total/Clears \"%s\"",
                   unsigned(board.statisticsShown()), unsigned(2 * S::kAttributeCount + 1),
                   board.value("Lifetime/Clears").c_str(), board.value("Lifetime/Total/Clears").c_str());
        for (int i = 0; i < 4; ++i) {
            S::RunDetailsWidget* widget = board.powerUp(i);
            trace.line("  power-up widget %d: %s", i,
                       widget ? (std::string("icon \"") + widget->mAtlas.c_str() + ":" + widget->mIcon.c_str() +
                                 "\", symbol \"" + widget->mSymbol.c_str() + "\"")
                                    .c_str()
                              : "missing");
        }
    }
    // The handle rule, with the signed-in player as the service has it.
    const std::string me = Svc::serviceGameConnectPlayerId().c_str();
    trace.line("  signed in as \"%s\" (\"%s\")", me.c_str(), Svc::serviceGameConnectDisplayName().str().c_str());
    struct Handle {
        const char* mpWhat;
        std::string mPlayerId;
        const char* mpHandle;
    };
    // The three cases vary the player id in the save: a stranger's, none at all, and the signed-in
    // player's with a handle that differs from the current display name.
    for (const Handle& handle : {Handle{"another player's save", "P-other", "Wren"},
                                 Handle{"a save without a player id", "", "Wren"},
                                 Handle{"this player's save under an old handle", me, "OldName"}}) {
        // A fresh copy per case, so the changes of one don't reach the next.
        S::ProgressionDocument copy = saved;
        copy.mPlayerId = handle.mPlayerId;
        copy.mHandle = Kiv::Base::WString(handle.mpHandle);
        // Marks the save as made outside a run, so these boards also cover the other outcome of
        // IsInRun; the save above had index 2.
        copy.mState.mLevel.mCurrentRoomSequenceIndex = -1;
        SummaryBoard board("");
        S::SaveSummary::populate(&board.view(), &copy, "");
        trace.line("  %s (\"%s\"), saved outside a run: Handle \"%s\", IsInRun %s", handle.mpWhat, handle.mpHandle,
                   board.value("Handle").c_str(), board.inRun() ? "true" : "false");
    }
}

// First puts a run in progress into slot 1 as the current game, then opens a new screen per case
// and prints what it shows or sends.
void runResumeRun(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::ProgressionModel::loadSlot(1, false);
    // Starts from the slot's own state and changes just the fields the screen shows, so the rest
    // stays as the model made it.
    S::GameStateRecord state = S::ProgressionModel::currentGameState();
    state.mLevel.mCurrentRoomSequenceIndex = 3;
    state.mLevel.mLevelName = "Level_Docks";
    state.mRun.mHero = hashFnv1a("*Jexamunde*");
    state.mRun.mPlayerHealth = 45.5f;
    state.mRun.mPlayerMaxHealth = 90.0f;
    S::ProgressionModel::saveGameState(state, true, true);
    settleCloud();
    // One opening of the screen: how it is set up before use and the handler to fire. A null
    // handler means the case just reads back the player count.
    struct Case {
        const char* mpWhat;
        bool mbOnline;
        int32_t mPlayers;
        int32_t mKind;
        const char* mpHandler;
    };
    // The counts 0 and -3 show what the screen makes of a number that can't be a party; the other
    // rows pair local or online play with an answer.
    const Case cases[] = {
        {"player count 0", false, 0, 0, nullptr},
        {"player count -3", false, -3, 0, nullptr},
        {"local, one player, resume", false, 1, 0, "OnResumeRun"},
        {"local, three players, resume", false, 3, 0, "OnResumeRun"},
        {"online, resume", true, 1, 2, "OnResumeRun"},
        {"online, new game", true, 1, 2, "OnNewGame"},
        {"local, two players, new game", false, 2, 0, "OnNewGame"},
        {"close", false, 1, 0, "OnClose"},
    };
    for (const Case& c : cases) {
        trace.line("frame %u resume run: %s", bench.mHarness.frame(), c.mpWhat);
        auto mc = std::make_unique<S::ResumeRunMC>();
        bench.mHarness.host(*mc->view()->getView());
        // Local cases leave the setting untouched, which means they also exercise the screen's
        // default.
        if (c.mbOnline)
            mc->setOnline(true);
        mc->setPlayerCount(c.mPlayers);
        mc->setPlayRequestKind(c.mKind);
        bench.settle(2);
        if (!c.mpHandler) {
            trace.line("  players %d", int(mc->playerCount()));
        } else if (c.mPlayers == 1 && !c.mbOnline && c.mpHandler[2] == 'R') {
            // The contents are the same for each row, so they are printed for one alone: one local
            // player, with a handler whose third letter is R, which picks OnResumeRun over
            // OnNewGame and OnClose.
            const Kiv::UI::ViewController& view = *mc->view();
            auto* bar = dynamic_cast<Kiv::UI::PlaqueBar*>(view.findInstanceNode("HealthBar"));
            auto* console = mc->view()->consoleBar();
            // Looks a prompt up by the hash of its name inside the console bar; a missing bar, a
            // missing prompt and a hidden prompt all come out as 0.
            auto shown = [&](const char* prompt) {
                auto* controller = dynamic_cast<Kiv::UI::ControllerView*>(console);
                C::Node* node = controller ? controller->existingMember(hashFnv1a(prompt)) : nullptr;
                return int(node && node->isVisible());
            };
            trace.line("  level \"%s\", health \"%s\", bar %.1f of %.1f, kills \"%s\", console bar: back %d, ok %d, "
                       "left %d, top %d",
                       labelText(view, "LevelName").c_str(), labelText(view, "Health").c_str(),
                       bar ? double(bar->slot(0).mValue) : -1.0, bar ? double(bar->slot(0).mMaximum) : -1.0,
                       labelText(view, "Kills").c_str(), shown(S::ConsoleBarElement::kBackButton),
                       shown(S::ConsoleBarElement::kOkayButton), shown(S::ConsoleBarElement::kLeftButton),
                       shown(S::ConsoleBarElement::kTopButton));
        }
        if (c.mpHandler) {
            trace.line("  %s", c.mpHandler);
            C::Event event(C::eventIdFromName(c.mpHandler));
            // Dispatched at the view's root, where the screen listens for its handlers, so no
            // button has to be found.
            mc->view()->getView()->dispatch(event, false);
            bench.settle(1);
            trace.line("  busy %d", int(Kiv::UI::PopupManager::get()->isBusy()));
            // The popup manager is shared by the cases, so a busy state raised by this answer is
            // cleared before the next one reports its own.
            Kiv::UI::PopupManager::get()->hideBusy();
        }
        bench.closeScreen(mc);
    }
}

// Raises a real conflict in slot 1 for each choice, answers it and compares the stores afterwards.
// A last part removes one of the two copies and leaves the popup without an answer.
void runResolveConflict(Bench& bench, ScopedWallClock& wall)
{
    ScenarioTrace& trace = bench.mTrace;
    for (bool keepLocal : {true, false}) {
        trace.line("frame %u resolve conflict: keep the %s copy", bench.mHarness.frame(),
                   keepLocal ? "local" : "cloud");
        Saves::clearAll();
        // Makes slot 3 current, so the two copies for slot 1 are laid down while another slot is
        // in use.
        S::ProgressionModel::loadSlot(3, false);
        settleCloud();
        Saves::writeLocal(1, Saves::make("r-file", "inst-a", "phone", kT, 21));
        Saves::storeCloud(1, Saves::make("r-cloud", "inst-b", "tablet", kT + 128, 34));
        // Loading is what compares the two copies; the line after the settling prints whether it
        // found the conflict.
        S::ProgressionModel::loadSlot(1, true);
        settleCloud();
        trace.line("  current slot %u, conflict %d", unsigned(S::ProgressionModel::currentSlot()),
                   int(S::ProgressionModel::hasConflict()));
        // Taken after the load and before the answer, so the comparison at the end shows whether
        // the answer itself rewrote the file.
        const std::string fileBefore = fileBytes(S::ProgressionModel::localPath(1));
        S::ScreenPopup<S::ResolveConflictMC>* popup = S::presentScreenPopup<S::ResolveConflictMC>(true, true, false);
        bench.settle(2);
        S::ResolveConflictMC* mc = popup ? popup->controller() : nullptr;
        if (!mc) {
            trace.line("  no popup");
            // Gives up this choice alone; the loop and the part after it still run.
            continue;
        }
        const Kiv::UI::ViewController& view = *mc->view();
        // The second pass repeats the reading after the view is told its layout was reloaded, so
        // contents that are filled once and then lost would show as a difference.
        for (int pass = 0; pass < 2; ++pass) {
            trace.line("  %s: title \"%s\", remote label \"%s\", default cloud side %d, generic side %d",
                       pass ? "after a reload" : "shown", labelText(view, "Title").c_str(),
                       labelText(view, "RemoteLabel").c_str(), int(nodeShown(view, "RemoteDefault")),
                       int(nodeShown(view, "RemoteGenericSide")));
            for (const char* side : {"Local", "Remote", "RemoteGeneric"}) {
                const std::string at = std::string(side) + "_";
                trace.line("    %s: device \"%s\", kills \"%s\", health \"%s\"", side,
                           labelText(view, at + "Device").c_str(), labelText(view, at + "Run_Kills").c_str(),
                           labelText(view, at + "Health").c_str());
            }
            if (pass == 0) {
                mc->view()->layoutDidReload();
                bench.settle(1);
            }
        }
        // Puts distance between the fixtures' times and anything stamped by the answer. 1024 is
        // eight times 128, so the new time also survives the document's 32-bit float exactly.
        wall.advance(1024.0);
        const char* handler = keepLocal ? "OnLocalClicked" : "OnRemoteClicked";
        trace.line("  %s (the wall clock 1024 s on)", handler);
        C::Event event(C::eventIdFromName(handler));
        mc->view()->getView()->dispatch(event, false);
        // Forty frames, two thirds of a second, leave time for the popup to close and for the
        // chosen copy to be stored before the counts are read.
        bench.settle(40);
        trace.line("  popups %u, conflict %d, current kills %.0f, local file unchanged %d",
                   unsigned(Kiv::UI::PopupManager::get()->popupCount()), int(S::ProgressionModel::hasConflict()),
                   double(S::ProgressionModel::currentGameState().getStat(kKills, 0, 0)),
                   int(fileBytes(S::ProgressionModel::localPath(1)) == fileBefore));
        Saves::stores(trace);
    }

    // The local file vanished after the conflict was raised: only the
    // cloud's side is filled.
    trace.line("frame %u resolve conflict: only the cloud copy readable", bench.mHarness.frame());
    Saves::clearAll();
    S::ProgressionModel::loadSlot(3, false);
    settleCloud();
    Saves::writeLocal(2, Saves::make("r-file", "inst-a", "phone", kT, 21));
    Saves::storeCloud(2, Saves::make("r-cloud", "inst-b", "tablet", kT + 128, 34));
    S::ProgressionModel::loadSlot(2, true);
    settleCloud();
    // Removed after the load, because the conflict has to be found with both copies present;
    // removed earlier, there would be one copy and nothing to compare.
    std::remove(S::ProgressionModel::localPath(2).c_str());
    S::ScreenPopup<S::ResolveConflictMC>* popup = S::presentScreenPopup<S::ResolveConflictMC>(true, true, false);
    bench.settle(2);
    if (S::ResolveConflictMC* mc = popup ? popup->controller() : nullptr) {
        for (const char* side : {"Local", "Remote", "RemoteGeneric"}) {
            const std::string at = std::string(side) + "_";
            trace.line("    %s: device \"%s\", kills \"%s\"", side, labelText(*mc->view(), at + "Device").c_str(),
                       labelText(*mc->view(), at + "Run_Kills").c_str());
        }
        // Closes the popup without either answer, and the line after it shows whether the conflict
        // outlasts that.
        Kiv::UI::PopupManager::get()->dismissAll();
        bench.settle(40);
        trace.line("  dismissed otherwise: conflict %d", int(S::ProgressionModel::hasConflict()));
    }
}

// Two power rewards of slot 1 in the design data, each under the symbol a
// saved power names it by; the first is shown.
bool loadFixturePowers()
{
    // Builds the rewards as raw records: space is reserved first, then the fields are written at
    // their offsets from the record's start.
    DesignImage image;
    for (const char* name : kPowers) {
        const uint32_t at = image.record(S::RewardLayout::kSize);
        image.text(at + S::RewardLayout::kName, name);
        image.i32(at + S::RewardLayout::kKind, 5);
        image.text(at + S::RewardLayout::kTitleId, std::string(name) + "_TITLE");
        image.text(at + S::RewardLayout::kIconFrame, std::string("Icon_") + name);
        // The granted tag is a record of its own, which the reward lists by its offset; it
        // therefore has to exist before the list is written.
        const uint32_t tag = image.record(8);
        image.i32(tag, int32_t(kSlotOneTag));
        image.list(at + S::RewardLayout::kGrantedTags, {tag});
        // Files the reward under its name, the same name whose hash runSaveSummary stores as the
        // power's symbol.
        image.symbol(at, "Reward", name);
    }
    return image.load();
}

} // namespace

// Sets up from the outside in: the private folder, the clock, the world, the sign-in, then the UI
// and the model. The four parts run in the middle, and the teardown goes roughly the other way
// round, because the UI and the model still use the services beneath them.
void runSaveScreens(ScenarioTrace& trace)
{
    gpTrace = &trace;
    UserSettingsFile user;
    CloudSandbox sandbox;
    ScopedEnv env;
    // Set before the world is made, so whatever resolves its data folder from then on lands in the
    // sandbox and not in the user's own home.
    env.set("XDG_DATA_HOME", sandbox.dir().file("data").c_str());
    // Fixed at the time the fixtures count from, so a save the game makes itself is printed at +0
    // until runResolveConflict moves the clock.
    ScopedWallClock wall{double(kT)};
    RoleWorld world(S::GameRole::kClient, {.mDefinitionBytes = kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    trace.line("fixture powers loaded: %d", int(loadFixturePowers()));
    // Opened before the services start, since their callbacks are delivered by draining this
    // queue.
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    // The account is described before the sign-in is requested, so that request finds a player
    // already signed in on the host.
    Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
    Kiv::Platform::GameKitHost::setValue("gc_player", "P-me");
    Kiv::Platform::GameKitHost::setValue("gc_alias", "Rowan");
    Svc::servicesStart({Svc::kServiceGameConnect | Svc::kServiceCloudStorage});
    Svc::serviceGameConnectAuthenticate(false, false);
    // The sign-in completes through callbacks, so each round waits for them and then drains the
    // queue that runs them. The limit of 20 keeps a failed sign-in from hanging the scenario; it
    // goes on and prints "signed in 0".
    if (auto* manager = static_cast<Svc::GameConnectManagerApple*>(Svc::serviceGameConnect()))
        for (int round = 0; round < 20 && !Kiv::Platform::GKLocalPlayer::local().isAuthenticated(); ++round) {
            manager->helper().waitForCallbacks();
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
    settleCloud();
    trace.line("signed in %d, cloud %d", int(Kiv::Platform::GKLocalPlayer::local().isAuthenticated()),
               int(Svc::serviceCloudStorage() != nullptr));
    {
        // The inner block ends the harness and the markup before the services are stopped below.
        UiHarness harness(1600, 900);
        // The game's pictures: the health bar's segments are drawn with them.
        serveShippedPictures(*harness.textures());
        HudMarkupScope markup;
        trace.line("markup ready: %d", markup.ok());
        Kiv::UI::createPopupManager(&harness.root());
        // Popups made by this factory record their message and buttons, which is what
        // Bench::answer and topPopup read.
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
        // A scheduler that is already there is used and left standing; one created here is
        // destroyed at the end of the block.
        const bool ownScheduler = !C::Scheduler::exists();
        if (ownScheduler)
            C::Scheduler::create();
        // Created once the services are up and signed in, then settled so its first cloud work is
        // done before a screen opens.
        S::ProgressionModel::create();
        settleCloud();

        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        // The trace's address serves as the subscriber's key for the four events, so one
        // unsubscribeAll removes them together. The handlers ignore it and print through gpTrace.
        bus.subscribe(&trace, S::kEventClickPlayGameMode, &onPlay);
        bus.subscribe(&trace, S::kEventSlotConflict, &onConflict);
        bus.subscribe(&trace, hashFnv1a("clientevent_AnalyticsScreenEnter"), &onEnter);
        bus.subscribe(&trace, hashFnv1a("clientevent_AnalyticsScreenClosed"), &onClosed);
        // The screens' requests rise to the root, where the out-of-game view
        // would hear them.
        harness.root().addListener(S::requestScreenEventId(), C::EventHandler::function(&onRequest), 0);
        Bench bench{trace, harness};

        // The parts share one model and one pair of stores. The slots part and the conflict part
        // clear them first; the summary part needs neither, and the resume part loads and saves
        // slot 1 for itself.
        runSaveSlots(bench);
        runSaveSummary(bench);
        runResumeRun(bench);
        runResolveConflict(bench, wall);

        // The listeners go before the model and the popups are taken down, so nothing that happens
        // during the teardown is printed.
        harness.root().removeListeners(S::requestScreenEventId());
        bus.unsubscribeAll(&trace);
        S::ProgressionModel::destroy();
        // Finishes the cloud work the model left behind while the services are still running.
        settleCloud();
        Kiv::UI::PopupManager::get()->dismissAll();
        // Gives dismissed popups forty frames to leave before their manager is destroyed.
        harness.step(40);
        Kiv::UI::destroyPopupManager();
        harness.step(1);
        if (ownScheduler)
            C::Scheduler::destroy();
    }
    Svc::servicesStop();
    // Stopping the services may leave callbacks in the queue; they are run here before it is
    // closed.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::GameEntry::removePlatformMainQueue();
    // The host's account values and the local player are shared by the whole program, so both are
    // reset or a later scenario would start signed in.
    Kiv::Platform::GameKitHost::reset();
    Kiv::Platform::GKLocalPlayer::local().reset();
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
