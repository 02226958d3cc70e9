// The character selection's model in a client world started as the game
// starts its own, on the shipped data, at 60 fps on the fake clock
// ("select-character"): a hero actor flagged as the local player, a level
// logic that records the local events fired on it, and a recording client
// bus. The cases: one player on the first run and on a later run, three
// players taking turns, a full tutorial skip and a resume, the hero swap
// inside the game, and the player count's bounds with a declined
// confirmation. Lines give the events raised, the popups shown and what
// the selection and the save hold.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// The bus and level-logic callbacks are plain functions with no trace passed to them, so they
// write through this pointer without checking it. It must be set before any event can fire.
ScenarioTrace* gpTrace = nullptr;

// A hero id by its hero index, "none" for 0.
std::string heroName(uint32_t id)
{
    // An id the lookup does not know comes back as an index outside the table, and only then is 0
    // told apart from other unknown ids.
    const uint32_t index = S::vonnelIndexOfHeroId(id);
    return index < S::kVonnelCount ? S::VonnelInfoTable[index].mpSkinSymbol : id == 0 ? "none" : "unknown";
}

// Traces the client bus events that the selection raises, in the order they arrive. Its address is
// only the key of its subscriptions; the callbacks are static and ignore it. Each callback's
// parameters have to match what is published under its event.
struct Recorder {
    void subscribe()
    {
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(this, S::kEventClickPlayGameMode, &onPlay);
        bus.subscribe(this, S::CurrentPlayerWidget::kSkinChangedEvent, &onTurn);
        bus.subscribe(this, S::kEventChangeVonnelSkin, &onSkin);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsVonnelChanged"), &onVonnel);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsTutorialFullSkip"), &onSkip);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsScreenEnter"), &onEnter);
        bus.subscribe(this, hashFnv1a("clientevent_AnalyticsScreenClosed"), &onClosed);
    }
    // The bus is global and outlives the recorder, so its subscriptions must go with it or the bus
    // would keep the key of a dead object.
    ~Recorder() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }

    static void onPlay(void*, uint32_t mode, uint32_t online, uint32_t players, const S::HeroSkinList* skins,
                       uint32_t kind)
    {
        std::string list;
        // A null skin list is allowed and traced as empty brackets, the same as a list with no
        // entries.
        for (uint32_t i = 0; skins && i < skins->count(); ++i)
            list += (list.empty() ? "" : ", ") + (*skins)[i];
        gpTrace->line("  clientevent_clickPlayGameMode mode %u online %u players %u skins [%s] kind %u",
                      unsigned(mode), unsigned(online), unsigned(players), list.c_str(), unsigned(kind));
    }
    static void onTurn(void*, int32_t player, uint32_t id)
    {
        gpTrace->line("  selected hero of player %d: %s (%08x)", int(player), heroName(id).c_str(), unsigned(id));
    }
    static void onSkin(void*, int32_t player, uint32_t id)
    {
        gpTrace->line("  clientEvent_change_vonnel_skin player %d: %s", int(player), heroName(id).c_str());
    }
    static void onVonnel(void*, const char* skin) { gpTrace->line("  clientevent_AnalyticsVonnelChanged %s", skin); }
    static void onSkip(void*) { gpTrace->line("  clientevent_AnalyticsTutorialFullSkip"); }
    static void onEnter(void*, const char* name) { gpTrace->line("  screen entered %s", name); }
    static void onClosed(void*, const char* name) { gpTrace->line("  screen closed %s", name); }
};

std::vector<uint32_t> gFired;
// Turns the fired hash back into a skin symbol by searching the hero table, and writes "?" when no
// entry has it.
void recordFire(G::LocalEventHandler*, G::Component*, uint32_t* hash, void*)
{
    // The lambda is called on the spot so that the search can return from inside its loop. The
    // value for no match has to lie at or above the hero count, because the range check below is
    // what recognizes it.
    const uint32_t index = [&] {
        for (uint32_t i = 0; i < S::kVonnelCount; ++i)
            if (S::VonnelInfoTable[i].mSkinHash == *hash)
                return i;
        return S::kNoVonnel;
    }();
    gpTrace->line("  level logic event %08x (%s)", unsigned(*hash),
                  index < S::kVonnelCount ? S::VonnelInfoTable[index].mpSkinSymbol : "?");
}

// The moves a player makes on the selection, each followed by enough frames for its effects to
// show in the trace. The controller that open returns is borrowed from its popup, so a case must
// not use it once that popup has closed.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;

    // Returns null when no popup or controller came up, and each case then skips its body. The
    // player count is set only when it differs from 1, so the single-player cases run on the
    // selection's own starting count.
    S::SelectCharacterMC* open(const char* what, int32_t players = 1)
    {
        mTrace.line("frame %u open: %s", mHarness.frame(), what);
        S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
        mHarness.step(2);
        S::SelectCharacterMC* mc = popup ? popup->controller() : nullptr;
        if (mc && players != 1) {
            mTrace.line("  setPlayerCount %d", int(players));
            mc->setPlayerCount(players);
        }
        if (!mc)
            mTrace.line("  no selection");
        return mc;
    }
    // Dismisses every popup, including a confirmation left unanswered, then steps 40 frames, about
    // two thirds of a second at 60 fps, before counting. A count above 0 means a popup outlasted
    // the dismissal.
    void close()
    {
        Kiv::UI::PopupManager::get()->dismissAll();
        mHarness.step(40);
        mTrace.line("frame %u closed: %u popups", mHarness.frame(),
                    unsigned(Kiv::UI::PopupManager::get()->popupCount()));
    }
    // In the game the select closes the popup, and the model goes with it.
    void pick(S::SelectCharacterMC* mc, int32_t hero, bool inGame = false)
    {
        mTrace.line("frame %u card %d, select", mHarness.frame(), int(hero));
        mc->view()->selectHero(hero);
        mc->onSelectClicked();
        mHarness.step(1);
        if (!inGame)
            state(mc);
    }
    void state(S::SelectCharacterMC* mc)
    {
        // Both strings run their values together without separators. Cards give one digit each, 1
        // for a disabled button, so "001000" means only card 2 is disabled; slots 2, 0 and 4 print
        // as "204".
        std::string taken, slots;
        for (int32_t k = 0; k < 6; ++k) {
            // A card that is not a button fails the cast and is counted as free, not as taken.
            auto* card = dynamic_cast<Kiv::UI::Button*>(mc->view()->cards()[k]);
            taken += card && !card->isEnabled() ? '1' : '0';
        }
        for (uint32_t slot : mc->selectedVonnels())
            slots += std::to_string(slot);
        Kiv::UI::Popup* top = Kiv::UI::PopupManager::get()->topPopupObject();
        mTrace.line("  player %d of %d, shown %d, slots %s, taken %s, top popup \"%s\"", int(mc->currentPlayer()),
                    int(mc->playerCount()), int(mc->shownVonnel()), slots.c_str(), taken.c_str(),
                    top ? top->identifier().c_str() : "");
    }
    // Runs the action of one button of the topmost recorded popup; in the cases below 0 accepts
    // and 1 declines. The index is used as it is, so it must be one the popup has. With no popup
    // up, the line says "(none)" and only the frame is stepped.
    void answer(uint32_t button)
    {
        RecordedPopupContent* content = RecordingPopup::top();
        // Written before the action runs, since the action may take the popup and its message
        // down.
        mTrace.line("frame %u answer %u of \"%s\"", mHarness.frame(), unsigned(button),
                    content ? content->mMessage.c_str() : "(none)");
        if (content)
            content->mButtons[button].mAction();
        mHarness.step(1);
    }
    void save(const char* what)
    {
        // References into the live game state, so each call prints the values of that moment, and
        // a pair of calls around a step shows what the step changed.
        const S::GameStateRecord& state = S::ProgressionModel::currentGameState();
        const S::AttributeSet& lifetime = state.mLifetime.mStats;
        mTrace.line("  save %s: ftue %d, chapter %d, room %d, sequence index %d, health %.1f of %.1f", what,
                    int(state.mLifetime.mFtue), int(state.mLevel.mCurrentChapter), int(state.mLevel.mCurrentRoom),
                    int(state.mLevel.mCurrentRoomSequenceIndex), double(state.mRun.mPlayerHealth),
                    double(state.mRun.mPlayerMaxHealth));
        // One stat is read from both the lifetime and the run set, so a change that reaches just
        // one of them is visible. The save count tells whether the state was also saved, not only
        // altered in memory.
        mTrace.line("  lifetime stats: 2 = %.1f, 10 = %.1f, 11[22391967] = %.1f, 33[78c50f13] = %.1f, "
                    "33[89739904] = %.1f; run 33[89739904] = %.1f; saves %u",
                    double(lifetime.getValue(2, 0)), double(lifetime.getValue(10, 0)),
                    double(lifetime.getValue(11, 0x22391967)), double(lifetime.getValue(33, 0x78c50f13)),
                    double(lifetime.getValue(33, 0x89739904)), double(state.mRun.mStats.getValue(33, 0x89739904)),
                    unsigned(S::ProgressionModel::saveCount()));
    }
};

// The cases share one settings state, one progression model and one hero actor, so their order
// matters: the first-run cases must come before the flag is cleared, and each case starts from the
// save the previous ones left.
void runCases(Bench& bench, G::CActor* hero)
{
    ScenarioTrace& trace = bench.mTrace;
    // One player on the first run ("User.ini" empty): a confirmation first.
    trace.line("first run: %d", int(S::ClientSettings::isFirstRunSolvane()));
    if (S::SelectCharacterMC* mc = bench.open("one player, first run")) {
        bench.state(mc);
        bench.pick(mc, 2);
        bench.answer(0);
        bench.close();
    }
    if (S::SelectCharacterMC* mc = bench.open("one player, first run, declined")) {
        bench.pick(mc, 5);
        bench.answer(1);
        bench.state(mc);
        // More choices and selects than slots: each stays inside them.
        for (int32_t card : {0, 3, 4, 1}) {
            // With the declined pick of card 5 this makes five declined selects in a row for a
            // single player; the select of card 0 after the loop is the one that is accepted.
            bench.pick(mc, card);
            bench.answer(1);
        }
        bench.pick(mc, 0);
        bench.answer(0);
        bench.close();
    }
    // From here on the picks are not followed by an answer, so the flag has to be cleared first;
    // otherwise the confirmation would be left standing over the selection.
    S::ClientSettings::clearFirstRunSolvane();
    trace.line("first run: %d", int(S::ClientSettings::isFirstRunSolvane()));
    if (S::SelectCharacterMC* mc = bench.open("one player, a later run")) {
        bench.pick(mc, 3);
        bench.close();
    }
    if (S::SelectCharacterMC* mc = bench.open("three players", 3)) {
        bench.state(mc);
        // One pick for each of the three players, each with a different card, since a card already
        // chosen may be disabled for the next player.
        bench.pick(mc, 2);
        bench.pick(mc, 0);
        bench.pick(mc, 4);
        bench.close();
    }

    // The full tutorial skip, as the home screen asks for it, then a resume.
    if (S::SelectCharacterMC* mc = bench.open("full tutorial skip")) {
        // Taken before the request is published, so the difference to the save after the pick
        // covers both the request and the select.
        bench.save("before");
        trace.line("frame %u clientevent_request_full_tutorial_skip", bench.mHarness.frame());
        // The recorder does not listen for this request, which is why the line above writes it by
        // hand. The name comes from the controller's own constant, so both sides hash the same
        // spelling.
        Kiv::Base::gClientEventBus.publish(hashFnv1a(S::SelectCharacterMC::kFullTutorialSkipName));
        bench.pick(mc, 2);
        bench.save("after");
        bench.close();
    }
    if (S::SelectCharacterMC* mc = bench.open("resume without a skip")) {
        // Set before the pick, because the select is what acts on it.
        mc->setResumeRun(true);
        bench.pick(mc, 1);
        bench.save("after the resume");
        bench.close();
    }

    // Inside the game: the played hero is the first card.
    trace.line("hero actor %s flagged as the local player", heroName(hero->mDefinitionId).c_str());
    // The actor carries the id of hero table entry 1, so card 4 asks for a swap and card 1 for the
    // hero already played.
    for (int32_t card : {4, 1}) {
        if (S::SelectCharacterMC* mc = bench.open(card == 4 ? "in game, another hero" : "in game, the same hero")) {
            mc->setInGame(true);
            bench.state(mc);
            bench.pick(mc, card, true);
            // The popups are not dismissed here, unlike in close, so the count after these 40
            // frames shows whether the select closed the selection by itself.
            bench.mHarness.step(40);
            trace.line("frame %u popups %u", bench.mHarness.frame(),
                       unsigned(Kiv::UI::PopupManager::get()->popupCount()));
        }
    }

    // The player count's bounds, and a declined confirmation.
    for (int32_t count : {0, 2, 5}) {
        if (S::SelectCharacterMC* mc = bench.open("player count")) {
            // Goes online before the count is set, and both are read back afterwards, so the line
            // shows the count that was really taken for 0, 2 and 5 and whether setting it touched
            // the online flag.
            mc->setOnlineMode(true);
            mc->setPlayerCount(count);
            trace.line("  setPlayerCount %d: players %d, online %d", int(count), int(mc->playerCount()),
                       int(mc->isOnline()));
            bench.close();
        }
    }
    S::ClientSettings::forgetProcessState();
}

} // namespace

// Builds the surroundings from the outside in: settings file, world, harness, markup, popup
// manager, models, then the actors. The inner block makes the harness and the markup go before the
// world does.
void runSelectCharacter(ScenarioTrace& trace)
{
    gpTrace = &trace;
    UserSettingsFile user;
    RoleWorld world(S::GameRole::kClient, {.mDefinitionBytes = kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    {
        UiHarness harness(1600, 900);
        HudMarkupScope markup;
        trace.line("markup ready: %d", markup.ok());
        // The bench's theme has no image for the spinner's dots.
        trace.expectError("Rasterizer: no file data for texture 00000000", 2);
        Kiv::UI::createPopupManager(&harness.root());
        // Has to be in place before the first popup opens, because answer finds its buttons
        // through the recording popup.
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
        S::ProgressionModel::create();
        S::InputMap::create();

        auto* hero = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
        auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, nullptr));
        if (hero && logic) {
            // Gives the actor the hero that the in-game cases compare against, and the flag marks
            // it as the local player.
            hero->mDefinitionId = S::VonnelInfoTable[1].mHeroId;
            G::changeWorldFlags(hero, G::kActorFlagLocalPlayer, true);
            // Subscribes to the skin hash of each hero in the table; a level-logic event under
            // another hash leaves no line.
            for (const S::VonnelInfo& info : S::VonnelInfoTable)
                logic->mEvents.subscribe(info.mSkinHash, G::LocalEventHandler::make(nullptr, 0, &recordFire));
            // Lives only in this branch, so it has unsubscribed before the models and the popup
            // manager are torn down, and events raised by the teardown are not traced.
            Recorder recorder;
            recorder.subscribe();
            Bench bench{trace, harness};
            runCases(bench, hero);
        } else {
            trace.line("no hero actor or level logic");
        }
        S::InputMap::destroy();
        S::ProgressionModel::destroy();
        Kiv::UI::PopupManager::get()->dismissAll();
        // Gives popups that are still closing time to finish while their manager exists.
        harness.step(40);
        Kiv::UI::destroyPopupManager();
        harness.step(1);
    }
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
