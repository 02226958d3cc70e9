// The run details screen over its shipped layouts in the HUD status room
// ("run-details": the game's world through the role start-up on the packed
// data, the heroes of its two players tagged as the screen finds player
// actors, the fake clock at 20 frames a second). Opening with and without
// the pause (its events, the side buttons), closing (the resume, the close
// callback); the pages of modifiers and powers and their steps; a player
// step after a page step and a player who leaves; the statistics panel's
// run time and currencies; the info button's currency popup; the
// description panel's presses, its details button, its place beside a
// power and a modifier and a release not begun on its background; the
// health line and the hero flags; a second tooltip within the hide delay;
// a double press on a page button; three shipped powers the host's hero
// holds, then its two partner powers, then an artifact held at level 3,
// then two run boosts and the portal modifiers of the level's flags.
// Lines give what the model and the layout show after each step.
#include "Common/Components/CPlayerInfo.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// The run subscribes to the event bus with this object's address and hands the same address to the
// close callback, so the object must stay at one place and outlive both uses.
struct Counts {
    uint32_t mPauses = 0;
    uint32_t mResumes = 0;
    uint32_t mClosed = 0;
};

// The bus and the Callable carry the counter as an untyped pointer, so each handler casts it back.
// The pointer registered with them must therefore be a Counts and nothing else.
void onPause(void* counts) { ++static_cast<Counts*>(counts)->mPauses; }
void onResume(void* counts) { ++static_cast<Counts*>(counts)->mResumes; }
// Takes a second argument to fit the close callback's form and ignores it; only the number of
// calls matters.
void onClosed(void* counts, void*) { ++static_cast<Counts*>(counts)->mClosed; }

// Entries differ only by the number in their name and share one icon, so a widget's text alone
// tells which entry it shows: modifier(2) is "Modifier 2".
S::RunDetailsModifierEntry modifier(uint32_t i)
{
    S::RunDetailsModifierEntry entry;
    entry.mName = Kiv::Base::WString(("Modifier " + std::to_string(i)).c_str());
    entry.mIcon = "QuellSynID";
    entry.mAtlas = "build://Icons.atlas";
    return entry;
}

// The counterpart of modifier() for powers, with a description as well, so that a selected power
// has text for the panel, including a [GOLD] markup pair.
S::RunDetailsPowerEntry power(uint32_t i)
{
    S::RunDetailsPowerEntry entry;
    entry.mName = Kiv::Base::WString(("Power " + std::to_string(i)).c_str());
    entry.mIcon = "DragonCoin";
    entry.mAtlas = "build://Icons.atlas";
    entry.mDescription = Kiv::Base::WString("Deals [GOLD]12[/GOLD] damage.");
    entry.mCategory = 3;
    return entry;
}

// Holds references only and owns nothing, so it must not outlive the trace, the room or the screen
// it was built on. Its helpers drive the screen and turn its state into trace lines.
struct Bench {
    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    S::RunDetailsMC& mScreen;

    // Dereferences the screen's view without a check, so every helper that uses it needs a screen
    // whose view exists.
    S::RunDetailsVC& view() { return *mScreen.view(); }
    void frames(int count) { mRoom.frames(mTrace, count); }
    // Raises a button's markup event by name at the view's root node, so the step runs through
    // event dispatch instead of a direct call of the handler.
    void send(const char* name)
    {
        Kiv::UI::MarkupEvent event(C::eventIdFromName(name), Kiv::Base::String(), nullptr);
        view().getView()->sendEvent(event, false);
    }
    std::string label(Kiv::UI::ViewController* owner, const char* name)
    {
        auto* node = owner && owner->getView() ? owner->getView()->existingMember(hashFnv1a(name)) : nullptr;
        auto* text = dynamic_cast<Kiv::UI::Label*>(node);
        if (!text)
            return "<none>";
        // Copies the text into a std::string, so the result does not depend on the temporary that
        // str() may return.
        return std::string(text->getText().str().c_str()) + (text->isVisible() ? "" : " (hidden)");
    }
    // A name the layout does not have gives false too, so "hidden" in a trace line can also mean
    // that there is no such member.
    bool shown(const char* name)
    {
        const C::LayoutNode* node = view().getView()->existingMember(hashFnv1a(name));
        return node && node->isVisible();
    }
    // Puts the model's page state and the text of the first widgets into one line, so a screen
    // whose widgets lag behind its record shows up as a mismatch. Without a record the line says
    // "none", page -1 and zero counts.
    void pages()
    {
        const auto* powers = mScreen.shownPowersPage();
        const auto* modifiers = mScreen.shownModifiersPage();
        const S::RunDetailsPlayer* record = mScreen.currentRecord();
        // The c_str() pointers of any temporary strings stay valid here because temporaries live
        // until the whole call expression ends; moving them into const char* locals first would
        // leave such pointers dangling.
        mTrace.line("  player %u of %zu (%s): power page %d of %zu (%zu shown), modifier page %d of %zu (%zu shown); "
                    "first widgets \"%s\" and \"%s\"",
                    mScreen.currentPlayer(), mScreen.players().size(), record ? record->mPlayerName.c_str() : "none",
                    record ? record->mCurrentPowerPage : -1, record ? record->mPowerPages.size() : 0,
                    powers ? powers->size() : 0, record ? record->mCurrentModifierPage : -1,
                    record ? record->mModifierPages.size() : 0, modifiers ? modifiers->size() : 0,
                    view().powerWidget(0) ? view().powerWidget(0)->mText.str().c_str() : "<none>",
                    view().modifierWidget(0) ? view().modifierWidget(0)->mText.str().c_str() : "<none>");
    }
    // The current record's lists, then a refresh.
    void give(uint32_t modifiers, uint32_t powers, const char* prefix = "")
    {
        // Edits the current player's record in place, so the result depends on which player the
        // screen stands on. Without a record nothing changes and there is no refresh.
        S::RunDetailsPlayer* record = mScreen.currentRecord();
        if (!record)
            return;
        // Only the two flat lists are replaced; the record's power slots and page lists are not
        // touched here.
        record->mModifiers.clear();
        record->mPowers.clear();
        for (uint32_t i = 0; i < modifiers; ++i) {
            record->mModifiers.push_back(modifier(i));
            // The name made by modifier() is overwritten to put the prefix in front: with "Other "
            // the first entry becomes "Other Modifier 0", which tells two players' lists apart in
            // the trace.
            record->mModifiers.back().mName = Kiv::Base::WString((std::string(prefix) + "Modifier " + std::to_string(i)).c_str());
        }
        for (uint32_t i = 0; i < powers; ++i) {
            record->mPowers.push_back(power(i));
            record->mPowers.back().mName = Kiv::Base::WString((std::string(prefix) + "Power " + std::to_string(i)).c_str());
        }
        // The refresh has to follow the filling of both lists, since this function does not itself
        // update the pages that pages() reports.
        mScreen.refresh();
    }
    // Prints the description object's own flags next to what the layout nodes show, so a
    // disagreement between the two is visible in a single line.
    void description()
    {
        mTrace.line("  description %s, details %s, panel \"%s\" state %s, button \"%s\"",
                    view().description().descriptionShown() ? "open" : "closed",
                    view().description().detailsShown() ? "shown" : "hidden",
                    label(view().descriptionsView(), "DescriptionName").c_str(),
                    shownIn(view().descriptionsView(), "DescriptionRoot") ? "shown" : "hidden",
                    label(view().descriptionsView(), "TooltipTextButton").c_str());
    }
    // Like shown(), but for a member of any controller, here the descriptions view, which is
    // looked up apart from the main view. A null owner or a missing view counts as hidden.
    static bool shownIn(Kiv::UI::ViewController* owner, const char* name)
    {
        const C::LayoutNode* node = owner && owner->getView() ? owner->getView()->existingMember(hashFnv1a(name)) : nullptr;
        return node && node->isVisible();
    }
};

// Runs the same open and close cycle twice, first with the pause and then without, so the two
// blocks of the trace can be compared line by line.
void openAndClose(Bench& bench, Counts& counts, G::CActor* host)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    for (const bool pauses : {true, false}) {
        trace.line("-- opened %s the pause", pauses ? "with" : "without");
        // Resets by assignment, which keeps the address the bus subscriptions hold; each pass then
        // starts from zero.
        counts = Counts();
        screen.show(pauses, host);
        bench.frames(1);
        trace.line("  pause events %u, side buttons %s/%s, takes input %s", counts.mPauses,
                   bench.view().isSidePanelButtonActive("SidePanelLeftButton") ? "active" : "inactive",
                   bench.view().isSidePanelButtonActive("SidePanelRightButton") ? "active" : "inactive",
                   screen.acceptsInput() ? "yes" : "no");
        bench.pages();
        // Set again in each pass before the close, so the callback count belongs to that pass's
        // close() alone.
        screen.setCloseCallback(C::Callable::fromFunction(&onClosed, &counts));
        screen.close();
        bench.frames(1);
        trace.line("  closed: resume events %u, close callback %u", counts.mResumes, counts.mClosed);
    }
    // An empty Callable detaches the counter, so closings in later steps no longer reach it.
    screen.setCloseCallback(C::Callable());
}

// Expects the screen to be open already. The current page numbers are fields of the player record,
// so after a player step the trace shows each player's own position.
void paging(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    trace.line("-- seven modifiers, thirteen powers");
    bench.give(7, 13);
    bench.pages();
    // A step back from the first page is the edge case here; the line printed after it shows where
    // the step ended.
    screen.previousModifiersPage();
    trace.line("  previous modifier page from the first:");
    bench.pages();
    screen.nextPowersPage();
    trace.line("  next power page:");
    bench.pages();
    trace.line("-- six modifiers, one power");
    bench.give(6, 1);
    bench.pages();
    // One step forward and one back, with a single line after both, so the trace shows their
    // combined effect only.
    screen.nextModifiersPage();
    screen.previousModifiersPage();
    trace.line("  both modifier steps:");
    bench.pages();
    screen.nextPowersPage();
    trace.line("  next power page:");
    bench.pages();
    trace.line("-- a page step, then a player step");
    // Fills the first player again, because the step before left only one power and thus no long
    // list to page through.
    bench.give(7, 13);
    screen.nextPowersPage();
    bench.pages();
    screen.nextPlayer();
    // After nextPlayer() this fills the second player's record. The prefix shows whose entries the
    // widgets hold: "Other Power 0" against "Power 0".
    bench.give(3, 14, "Other ");
    // Moves the second player's power page before leaving that player, so the last line of this
    // function can show the page found on return.
    screen.nextPowersPage();
    screen.previousPlayer();
    trace.line("  back on the first player:");
    bench.pages();
    screen.nextPlayer();
    trace.line("  the second again:");
    bench.pages();
}

// The host's hero given three powers of the shipped rewards (the first
// three of the list the power choices draw from), as a claimed reward
// gives them: the reward's buff applied with the reward as its design key,
// the second at three stacks. The screen gathers them from the hero: the
// powers of a slot into its slot (the first buff of a slot keeps it), the
// others into the pages.
void shippedPowers(Bench& bench, G::CActor* host)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    trace.line("-- the host's hero holds three shipped powers, the second at 3 stacks");
    std::vector<const char*> rewards;
    for (const char* symbol : S::DesignRows::listedNames(0, S::RewardHelpers::kAllRewardsList)) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(symbol));
        // Keeps the first three entries that are valid, of this kind and named. The loop runs on
        // through the rest of the list, but the size check stops it adding more.
        if (reward.isValid() && reward.kind() == 5 && reward.name() && rewards.size() < 3)
            rewards.push_back(symbol);
    }
    // The test of host sits in the loop condition, so without a hero nothing is applied and no
    // "given" line appears.
    for (size_t i = 0; i < rewards.size() && host; ++i) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(rewards[i]));
        // The hero is passed for both actor arguments. Index 1, the second reward, gets 3 stacks
        // and the others 1, so the trace shows how stacks turn into the power's level.
        G::ActionApplyBuff(host, host, hashFnv1a(reward.name()), hashFnv1a(rewards[i]), 0, 0, 0, -1.0f,
                           i == 1 ? 3 : 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        trace.line("  given %s (%s)", rewards[i], reward.name());
    }
    bench.frames(1);
    // Shows the screen anew after the buffs are applied, since this is the step that hands it the
    // hero to gather from.
    screen.show(false, host);
    bench.frames(1);
    const S::RunDetailsPlayer* record = screen.currentRecord();
    trace.line("  shown for %s: %zu powers, %zu in slots", record ? record->mPlayerName.c_str() : "none",
               record ? record->mPowers.size() : 0, record ? record->mPowerSlots.size() : 0);
    if (record)
        for (const S::RunDetailsPowerEntry& power : record->mPowers)
            trace.line("    %s \"%s\" level %u, category %u, icon %s:%s", power.mSymbol.c_str(),
                       power.mName.str().c_str(), power.mLevel, power.mCategory, power.mAtlas.c_str(),
                       power.mIcon.c_str());
    if (record)
        for (const auto& [slot, power] : record->mPowerSlots)
            trace.line("    slot %u: %s \"%s\" level %u, category %u", slot, power.mSymbol.c_str(),
                       power.mName.str().c_str(), power.mLevel, power.mCategory);
    bench.pages();
}

// The host's hero takes its lifetime buff, as a hero does when it enters
// the game, which gives it its two partner powers under the records they
// are applied with, and the first power's permanent upgrade at 2 stacks.
// The screen lists both hero powers, the first at its upgrade's level.
void partnerPowers(Bench& bench, G::CActor* host)
{
    // Nothing here removes the buffs shippedPowers() applied, so the hero carries both sets and
    // the counts build on the earlier step. Reordering the calls in the run would change these
    // lines.
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    trace.line("-- the host's hero takes its lifetime buff and the first partner power's upgrade at 2 stacks");
    if (host) {
        // Unlike the reward powers, both buffs here are applied with 0 as the design key, so there
        // is no reward symbol to trace them by.
        G::ActionApplyBuff(host, host, hashFnv1a("Buff_Praxton_LifetimeBuff"), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                           0.0f, 0, 0)
            .execute(false);
        G::ActionApplyBuff(host, host, hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_001"), 0, 0, 0, 0, -1.0f, 2,
                           0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    bench.frames(1);
    screen.show(false, host);
    bench.frames(1);
    const S::RunDetailsPlayer* record = screen.currentRecord();
    trace.line("  shown for %s: %zu powers, %zu in slots", record ? record->mPlayerName.c_str() : "none",
               record ? record->mPowers.size() : 0, record ? record->mPowerSlots.size() : 0);
    if (record)
        for (const S::RunDetailsPowerEntry& power : record->mPowers)
            trace.line("    %s \"%s\" level %u, category %u, icon %s:%s", power.mSymbol.c_str(),
                       power.mName.str().c_str(), power.mLevel, power.mCategory, power.mAtlas.c_str(),
                       power.mIcon.c_str());
    bench.pages();
}

// The host's hero carries the Manhole Cover, whose buff the artifact
// openings mark as an artifact, held at level 3: the screen shows it in
// the artifact widget with its text at that level.
void carriedArtifact(Bench& bench, G::CActor* host)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    const char* const buff = "Buff_PermaUpgrade_Artifact_001_ManholeCover";
    trace.line("-- the host's hero carries %s at level 3", buff);
    const S::ArtifactSymbol* known = S::artifactByBuff(hashFnv1a(buff));
    S::CPlayerInfo* info = host ? G::findChild<S::CPlayerInfo>(host) : nullptr;
    // The hero, the artifact's row and the player info are all needed; if one is missing, neither
    // the buff nor the held artifact is added and the screen is shown as it was.
    if (host && known && info) {
        G::ActionApplyBuff(host, host, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0).execute(false);
        // Finds the first id not below the new one, which keeps the list in ascending order: with
        // ids 10 and 30, a new 20 stops at index 1 and gives 10, 20, 30.
        uint32_t at = 0;
        while (at < info->mArtifactIds.count() && info->mArtifactIds[at] < known->mSymbol)
            ++at;
        info->mArtifactIds.insertAt(at, known->mSymbol);
        // Ids and counts are parallel lists, so the count goes in at the same index as its id; any
        // other place would pair levels with the wrong artifacts. The 3 is the level named in the
        // trace.
        info->mArtifactCounts.insertAt(at, uint8_t(3));
    }
    bench.frames(1);
    screen.show(false, host);
    bench.frames(1);
    const S::RunDetailsPlayer* record = screen.currentRecord();
    if (record)
        trace.line("  artifact \"%s\" (%s), icon %s:%s, \"%s\"", record->mArtifact.mName.str().c_str(),
                   record->mArtifact.mSymbol.c_str(), record->mArtifact.mAtlas.c_str(),
                   record->mArtifact.mIcon.c_str(), record->mArtifact.mDescription.str().c_str());
}

// The host's hero takes two of the shipped run boosts as a claimed boost
// gives them (the reward's buff applied with the reward as its design key),
// and the level's activated flag of the first portal type is 1, that of the
// second 2: the screen lists both boosts with the rooms they have left, then
// the first portal's modifier only.
void modifiersAndPortals(Bench& bench, G::CActor* host)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    const S::RoguePortals::ShimmeringRow& on = S::RoguePortals::kShimmering[0];
    const S::RoguePortals::ShimmeringRow& two = S::RoguePortals::kShimmering[1];
    trace.line("-- the host's hero takes two run boosts; %s is 1, %s is 2", on.mpActivationFlag,
               two.mpActivationFlag);
    for (const char* symbol : {"*Reward_Boost_002*", "*Reward_Boost_006*"}) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(symbol));
        // A boost that cannot be found or has no buff name is skipped without a line, so a missing
        // "given" line is the sign of it.
        if (!host || !reward.isValid() || !reward.name())
            continue;
        G::ActionApplyBuff(host, host, hashFnv1a(reward.name()), hashFnv1a(symbol), 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                           0.0f, 0, 0)
            .execute(false);
        trace.line("  given %s (%s)", symbol, reward.name());
    }
    // The flags are level variables and not part of the hero or the screen, so they are set before
    // the screen is shown and gathers its modifiers.
    S::LevelVariables::setInt(hashFnv1a(on.mpActivationFlag), 1);
    S::LevelVariables::setInt(hashFnv1a(two.mpActivationFlag), 2);
    bench.frames(1);
    screen.show(false, host);
    bench.frames(1);
    const S::RunDetailsPlayer* record = screen.currentRecord();
    trace.line("  shown for %s: %zu modifiers", record ? record->mPlayerName.c_str() : "none",
               record ? record->mModifiers.size() : 0);
    if (record)
        for (const S::RunDetailsModifierEntry& modifier : record->mModifiers)
            trace.line("    %s \"%s\" duration %u, icon %s:%s, \"%s\"", modifier.mSymbol.c_str(),
                       modifier.mName.str().c_str(), modifier.mDuration, modifier.mAtlas.c_str(),
                       modifier.mIcon.c_str(), modifier.mDescription.str().c_str());
    bench.pages();
    // Puts both flags back to 0 once the lines are written, so the portal modifier is not carried
    // into the steps that follow.
    S::LevelVariables::setInt(hashFnv1a(on.mpActivationFlag), 0);
    S::LevelVariables::setInt(hashFnv1a(two.mpActivationFlag), 0);
}

void leave(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    // Copies the name before the event goes out, because handling the leave may remove the record
    // the name lives in.
    const std::string name = screen.currentRecord() ? screen.currentRecord()->mPlayerName : "";
    trace.line("-- the current player (%s) leaves", name.c_str());
    // The screen is not called directly: the leave reaches it over the global event bus, with the
    // player's name as the event's text.
    Kiv::Base::gGameEventBus.publish(hashFnv1a(S::RunDetailsMC::kPlayerLeaveEvent), name.c_str(),
                                     static_cast<const uint64_t*>(nullptr), uint8_t(0));
    screen.refresh();
    bench.pages();
}

void statistics(Bench& bench, G::CActor* host)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsMC& screen = bench.mScreen;
    trace.line("-- the statistics panel after a run of 1 h 5 min 3 s and 37 scrap");
    if (auto* info = host ? G::findChild<S::CPlayerInfo>(host) : nullptr) {
        // 3903 seconds are 3600 + 5 * 60 + 3, the 1 h 5 min 3 s of the heading.
        info->mMatchEndTime = 3903.0f;
        // The amount is stored under Coins and read back below from the label named ScrapValue.
        info->mRunStats.setValue(S::StatAttribute::Coins, 0, 37.0f);
    }
    screen.show(false, host);
    bench.send("onViewStatsButtonClicked");
    bench.frames(1);
    // Refreshes once the panel has been opened and before its labels are read, so the values
    // printed come from the state set above.
    screen.refresh();
    trace.line("  stats %s, time \"%s\", scrap \"%s\"; view button %s, hide button %s",
               bench.view().statsShown() ? "shown" : "hidden", bench.label(bench.view().statsView(), "TimeInGameValue").c_str(),
               bench.label(bench.view().statsView(), "ScrapValue").c_str(),
               bench.shown("ViewStatsLine") ? "shown" : "hidden", bench.shown("HideStatsLine") ? "shown" : "hidden");
    // Sends the same event as before, since one event serves for both showing and hiding the
    // panel.
    bench.send("onViewStatsButtonClicked");
    bench.frames(1);
    trace.line("  pressed again: stats %s", bench.view().statsShown() ? "shown" : "hidden");
}

void currencyPopup(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    trace.line("-- the info button");
    bench.send("onInfoButtonClicked");
    bench.frames(2);
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // Asks the run details for its input state while the popup is up, and prints both the count of
    // live currency popups and the manager's total.
    trace.line("  currency popups live %u, popups %u, run details still takes input %s", S::InfoPopupMC::liveCount(),
               popups ? popups->popupCount() : 0, bench.mScreen.acceptsInput() ? "yes" : "no");
    if (popups)
        popups->dismissAll();
    // 20 frames are one second on the fake clock, time for the dismissal to run before the live
    // count is read again.
    bench.frames(20);
    trace.line("  dismissed: live %u", S::InfoPopupMC::liveCount());
}

void descriptionPanel(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsVC& view = bench.view();
    // Two modifiers and three powers fill the widgets used here, power widgets 0 and 1 and
    // modifier widget 0.
    bench.give(2, 3);
    S::RunDetailsWidget* a = view.powerWidget(0);
    S::RunDetailsWidget* b = view.powerWidget(1);
    S::RunDetailsWidget* m = view.modifierWidget(0);
    // All three pointers are dereferenced below, so a layout without one of them ends this part
    // with a line instead.
    if (!a || !b || !m) {
        trace.line("  the layout lacks the widgets");
        return;
    }
    trace.line("-- the info button while closed");
    view.onInfoClicked();
    bench.description();
    trace.line("-- A, B, then A again");
    // B comes between the two presses on A, so the trace covers a first selection, a change to
    // another widget and a return to an earlier one.
    view.selectWidget(*a);
    bench.description();
    view.selectWidget(*b);
    bench.description();
    view.selectWidget(*a);
    bench.description();
    trace.line("-- the info button twice while open");
    view.onInfoClicked();
    bench.description();
    view.onInfoClicked();
    bench.description();
    trace.line("-- a power and a modifier at y 500, 100 high");
    for (S::RunDetailsWidget* widget : {a, m}) {
        // Presses the panel first in each pass, so the widget is selected after its new position
        // and size are in place.
        view.onDescriptionPanelClicked();
        C::LayoutNode* node = widget->getView();
        node->setPosition({node->mPosition.x, 500.0f});
        // Divides by the node's scale so that the height on screen comes out at 100: at a scale of
        // 0.5 the size is set to 200, and 200 * 0.5 = 100. The scale must not be zero.
        node->setSize(node->getSize().x, 100.0f / node->mScale.y);
        view.selectWidget(*widget);
        bench.frames(1);
        trace.line("  %s: Description at y %.1f", widget == a ? "power" : "modifier",
                   view.descriptionNode() ? view.descriptionNode()->mPosition.y : -1.0f);
    }
    trace.line("-- a release not begun on the background");
    view.onInfoClicked();
    // Builds a release with no press event sent before it and hands it straight to the handler,
    // which is the case of a press begun elsewhere.
    C::PointerEvent release(C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"), 0, false, false, false, nullptr, false,
                            0.0f, 0.0f, 0.0f, 0.0f, false, false);
    view.onBackgroundReleased(release, 0);
    bench.description();
    view.onDescriptionPanelClicked();
    bench.description();
}

void healthAndHero(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsVC& view = bench.view();
    trace.line("-- health and the hero");
    // The maximum comes first and the current value second, so this is health above its maximum,
    // 130 of 100. The last argument tells the local player's health from another's.
    view.showHealth(100, 130, true);
    trace.line("  local 130 of 100: \"%s\", line %s", bench.label(&view, "HealthText").c_str(),
               bench.shown("HealthLine") ? "shown" : "hidden");
    view.showHealth(100, 40, false);
    trace.line("  another player's: line %s", bench.shown("HealthLine") ? "shown" : "hidden");
    // The flag is set before showHealth() is called again with a local player's values, so only
    // the flag differs from a normal local update. It is cleared afterwards for the steps that
    // follow.
    view.setHideHealthBar(true);
    view.showHealth(100, 40, true);
    trace.line("  during the tutorial: line %s", bench.shown("HealthLine") ? "shown" : "hidden");
    view.setHideHealthBar(false);
    for (const uint32_t hero : {2u, 7u}) {
        view.showCharacter(hero);
        std::string flags;
        // Character i of the string stands for CharacterModel_i, so "001000" means that only model
        // 2 is visible. Hero 7 lies beyond the six indices and has no position of its own in the
        // string.
        for (uint32_t i = 0; i < 6; ++i)
            flags += bench.shown(("CharacterModel_" + std::to_string(i)).c_str()) ? "1" : "0";
        trace.line("  hero %u: models %s, name \"%s\"", hero, flags.c_str(), bench.label(&view, "CharacterName").c_str());
    }
}

void tooltipAndDoublePress(Bench& bench)
{
    ScenarioTrace& trace = bench.mTrace;
    S::RunDetailsVC& view = bench.view();
    S::RunDetailsWidget* anchor = view.powerWidget(2);
    trace.line("-- two tooltips 4 s apart");
    for (const char* text : {"First tip.", "Second tip."}) {
        Kiv::UI::TooltipRequestEvent request(Kiv::Base::WString(text), anchor ? anchor->getView() : nullptr, 1,
                                             Kiv::UI::TooltipRequestEvent::kChooseSide, false);
        view.getView()->sendEvent(request, false);
        // 80 frames at 20 a second are 4 s. The second tip is thus sent 4 s after the first, and
        // its line is read 8 s after the first but only 4 s after itself, which shows which
        // request the pending hide is timed from.
        bench.frames(80);
        trace.line("  4 s after \"%s\": hide pending %s", text, view.isTooltipHidePending() ? "yes" : "no");
    }
    // 40 more frames make 2 s, so this reading falls 6 s after the second tip and 10 s after the
    // first.
    bench.frames(40);
    trace.line("  6 s after the second: hide pending %s", view.isTooltipHidePending() ? "yes" : "no");
    trace.line("-- a double press on the next power page");
    bench.give(0, 30);
    bench.pages();
    // No frame runs between the two sends, so the second press arrives before the clock has moved
    // and while the first step's fade cannot have advanced.
    bench.send("onPowersRightButtonClicked");
    bench.send("onPowersRightButtonClicked");
    bench.pages();
    // 10 frames are half a second, which lets the fade end before the third press.
    bench.frames(10);
    bench.send("onPowersRightButtonClicked");
    trace.line("  a press after the fade:");
    bench.pages();
}

} // namespace

void runRunDetails(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true);
    // Returns before anything is subscribed or registered, so this path has nothing to undo.
    if (!room.ready) {
        trace.line("room not ready: %s", room.textureError.c_str());
        return;
    }
    if (room.harness.textures())
        serveShippedPictures(*room.harness.textures());
    // Created only if there is none yet. currencyPopup() reaches the manager through get() and not
    // through the room, so it has to exist before that step.
    if (!Kiv::UI::PopupManager::get())
        Kiv::UI::createPopupManager(&room.harness.root());
    // Either hero may be null if the cast lacks it; the steps that use the host check for that and
    // leave out what they would have given it.
    G::CActor* host = room.cast.find("Praxton");
    G::CActor* peer = room.cast.find("Kettlejaw");
    // The host's hero is the local player's.
    if (host)
        G::ActorHelpers::setLocalPlayerActor(host, 0, 255);
    // Both heroes are tagged before the screen is created, because the screen finds its players by
    // this tag; an untagged peer would leave no second player to step to.
    for (G::CActor* hero : {host, peer})
        if (hero)
            G::Component::setFlags(hero, S::RunDetailsMC::kPlayerActorTag, true);
    // Declared outside the block that holds the screen, so the counters are still alive while the
    // screen is destroyed.
    Counts counts;
    Kiv::Base::gGameEventBus.subscribe(&counts, S::MenuPause::kOnPauseSimulation, &onPause);
    Kiv::Base::gGameEventBus.subscribe(&counts, S::MenuPause::kOnResumeSimulation, &onResume);
    {
        auto screen = std::make_unique<S::RunDetailsMC>();
        trace.line("view %s, takes input before show %s", screen->view()->document() ? "loaded" : "missing",
                   screen->acceptsInput() ? "yes" : "no");
        room.harness.add(*screen->view()->getView());
        Bench bench{trace, room, *screen};
        openAndClose(bench, counts, host);
        // openAndClose() leaves the screen closed, so it is opened once more, without the pause,
        // for the steps that work on an open screen.
        screen->show(false, host);
        paging(bench);
        statistics(bench, host);
        currencyPopup(bench);
        descriptionPanel(bench);
        healthAndHero(bench);
        tooltipAndDoublePress(bench);
        shippedPowers(bench, host);
        partnerPowers(bench, host);
        carriedArtifact(bench, host);
        modifiersAndPortals(bench, host);
        leave(bench);
        // Takes the view's node out of the harness tree while the screen still exists; the
        // unique_ptr destroys the screen at the end of this block.
        screen->view()->getView()->removeFromParent(false);
    }
    // One call drops both subscriptions, as they share the counter's address as their key. It must
    // come before counts goes out of scope, or the bus would keep a dangling pointer.
    Kiv::Base::gGameEventBus.unsubscribeAll(&counts);
    // Undoes the local player registration made for the host, which is global state that would
    // otherwise outlast this run.
    G::ActorHelpers::clearLocalPlayers();
    if (Kiv::UI::PopupManager::get())
        Kiv::UI::destroyPopupManager();
    trace.line("end");
}

} // namespace Kiv::Testing
