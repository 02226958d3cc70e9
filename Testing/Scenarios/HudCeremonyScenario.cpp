// The in-game HUD's reward ceremony and run-choice popup on a host with two
// local heroes (Praxton in slot 0, Zevrakin in slot 1) and a remote peer
// (Yuskavarin's machine) ("hud-ceremony"), in the in-game view with the
// game's layouts on the UI bench at 60 frames a second. The items a Rewards
// screen gave play as a reward ceremony once the screen closes; the
// boss-reward action with queued currencies plays a boss's ceremony for
// the local hero and sends the remote hero's to its machine; the
// narrative-reward action plays a FixedRewardCeremony record's; the
// run-choice offer (the show-button buff with a flex and a hex key on local
// player 0) shows the popup, whose Confirm from local player 1's device
// does nothing and from local player 0's reaches a recording callback.
// Every 0.1 s a line gives the ceremony's state, its overlay and each shown
// entry's alpha, position and scale; what the ceremony was given (header,
// entries with icon, caption and slot), the portrait events, the done
// event, the HUD element closes and the popup's choices are lines of their
// own, and the frames the peer gets in hex. The ceremony's sound is a
// fixture event with a tone (660 Hz for 0.5 s) through the client's
// composite audio engine, so the run's mix, whose digest the check
// compares, holds it from each ceremony's first flight on. The replay feeds the
// frames to the peer's client, whose own hero Yuskavarin gets its boss
// ceremony from the replicated action; it sends only its own close and
// requests.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivSound/SoundLayer.h"
#include "Testing/DesignImage.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/StringsWriter.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;

constexpr const char* kNarrativeReward = "NarrativeReward_Lantern";
constexpr const char* kFlex = "Reward_Flex_Swift";
constexpr const char* kHex = "Reward_Hex_Brittle";
// The boss display key of a chapter's boss room (the game mode's kind 1).
constexpr uint32_t kBossKey = 0x28f17d17u;
// Six frames of 1/60 s between the lines.
constexpr uint32_t kFramesPerLine = 6;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::string hexId(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", unsigned(id));
    return text;
}

// The records and texts both sides load alike: the narrative reward with
// two items, the flex and the hex on offer, the ceremony's headers in the
// game's words.
bool loadCeremonyData()
{
    DesignImage image;
    std::vector<uint32_t> items;
    for (const auto& [frame, caption] :
         std::vector<std::pair<const char*, const char*>>{{"Relic", "GIFT_LANTERN"}, {"Coin", "GIFT_COINS"}}) {
        const uint32_t item = image.record(RewardCeremonyItemLayout::kSize);
        image.text(item + RewardCeremonyItemLayout::kFirst, "HudImages");
        image.text(item + RewardCeremonyItemLayout::kSecond, frame);
        image.text(item + RewardCeremonyItemLayout::kThird, caption);
        items.push_back(item);
    }
    const uint32_t reward = image.record(FixedRewardCeremonyLayout::kSize);
    image.text(reward + FixedRewardCeremonyLayout::kTitleId, "GIFT_TITLE");
    image.list(reward + FixedRewardCeremonyLayout::kItems, items);
    image.symbol(reward, "FixedRewardCeremony", kNarrativeReward);
    for (const auto& [name, title, description, frame] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {kFlex, "T_SWIFT", "D_SWIFT", "Flex_Icon"}, {kHex, "T_BRITTLE", "D_BRITTLE", "Hex_Icon"}}) {
        const uint32_t choice = image.record(RewardLayout::kSize);
        image.text(choice + RewardLayout::kTitleId, title);
        image.text(choice + RewardLayout::kDescriptionId, description);
        image.text(choice + RewardLayout::kIconAtlas, "HudImages");
        image.text(choice + RewardLayout::kIconFrame, frame);
        image.symbol(choice, "Reward", name);
    }
    if (!image.load())
        return false;
    std::string table;
    for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
             {hexId(RewardCeremonyVC::kBossTitleText), "[VAR1] is defeated!"},
             {hexId(RewardCeremonyVC::kBossTitleNoNameText), "The boss is defeated!"},
             {hexId(RewardCeremonyVC::kPortalTitleText), "Portal reward"},
             {hexId(RewardCeremonyVC::kBossRewardCaptionText), "New reward"},
             {"GIFT_TITLE", "A gift from the keeper"},
             {"GIFT_LANTERN", "The old lantern"},
             {"GIFT_COINS", "A purse of coins"},
             {"T_SWIFT", "Swift"},
             {"D_SWIFT", "Moves faster"},
             {"T_BRITTLE", "Brittle"},
             {"D_BRITTLE", "Takes more damage"}})
        table += stringsRecord(id, text);
    if (!Kiv::Base::Localization::loadTable("ceremony", table.data(), uint32_t(table.size()), false))
        return false;
    Kiv::Base::Localization::setDefaultTable("ceremony");
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
    return true;
}

// The localisation the texts load into and the ceremony's sound, heard
// through the client's audio engine, for the run.
struct TextsAndSound {
    TextsAndSound() { Kiv::Base::Localization::init(); }
    ~TextsAndSound() { Kiv::Base::Localization::shutdown(); }
    TextsAndSound(const TextsAndSound&) = delete;
    TextsAndSound& operator=(const TextsAndSound&) = delete;

    bool ready() const { return mbAudible; }

    MusicEngineScope mMusic;
    FixtureSoundBank mSounds;
    bool mbAudible = mSounds.setAudibleEvent("event:/UI/HUD/RewardCeremony", 0.5f, 660.0, 0.5f) != Kiv::Sound::kNoBank;
};

// The portrait events and the done event, by their index as user value.
const char* const kCeremonyEvents[] = {RewardCeremonyVC::kEventPortraitReward,
                                       RewardCeremonyVC::kEventPortraitBoss,
                                       RewardCeremonyVC::kEventPortraitNarrative,
                                       RewardCeremonyVC::kEventPortraitPortal,
                                       RewardCeremonyVC::kEventPortrait,
                                       RewardCeremonyVC::kEventDone};

// Watches the HUD's ceremony and popup in the in-game view and traces them.
class CeremonyWatch {
public:
    CeremonyWatch(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
        : mTrace(trace), mWorld(world), mView(view)
    {
        InGameHUDVC& hud = view.getHudMC()->getViewController();
        mpCeremony = hud.getRewardCeremony();
        mpPopup = hud.getFlexHexPopup();
        for (uint64_t i = 0; i < std::size(kCeremonyEvents); ++i)
            mpCeremony->addListener(C::eventIdFromName(kCeremonyEvents[i]),
                                    C::EventHandler::member<&CeremonyWatch::onCeremonyEvent>(this), i);
        Kiv::Base::gGameEventBus.subscribe(this, kOnCloseHUDElement, &onCloseElement, 0, "HudCeremonyScenario",
                                           "onCloseHUDElement");
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
    }
    ~CeremonyWatch()
    {
        Kiv::Sound::setCallRecording(false);
        for (const char* name : kCeremonyEvents)
            mpCeremony->removeListeners(C::eventIdFromName(name), this);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    CeremonyWatch(const CeremonyWatch&) = delete;
    CeremonyWatch& operator=(const CeremonyWatch&) = delete;

    HUDFlexHexPopup& popup() { return *mpPopup; }

    // Lines of 0.1 s until a ceremony that ran has ended (at most
    // `seconds`).
    void play(double seconds)
    {
        const int lines = int(seconds * 10.0 + 0.5);
        bool ran = mpCeremony->isRunning();
        for (int i = 0; i < lines; ++i) {
            step(kFramesPerLine);
            mTime += 0.1;
            report();
            ran = ran || mpCeremony->isRunning();
            if (ran && !mpCeremony->isRunning() && !mpCeremony->isOverlayShown())
                return;
        }
    }
    // Frames without a line each, but the changes.
    void frames(uint32_t count)
    {
        step(count);
        mTime += double(count) / 60.0;
        traceChanges();
    }
    void report()
    {
        traceChanges();
        std::string line;
        char cell[160];
        std::snprintf(cell, sizeof cell, "%.1f s ceremony running %d overlay %d", mTime,
                      int(mpCeremony->isRunning()), int(mpCeremony->isOverlayShown()));
        line = cell;
        const auto& entries = mpCeremony->entryElements();
        const uint32_t shown = mpCeremony->shownEntries().count();
        for (uint32_t i = 0; i < entries.count() && i < shown; ++i) {
            const C::LayoutNode* entry = entries[i];
            std::snprintf(cell, sizeof cell, " | %u alpha %u at %.1f %.1f scale %.2f", i, unsigned(entry->getAlpha()),
                          double(entry->mPosition.x), double(entry->mPosition.y), double(entry->mScale.x));
            line += cell;
        }
        mTrace.line("%s", line.c_str());
    }
    // The world's, the bench's and the sound's frames.
    void step(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mWorld.step(1);
            Kiv::Sound::update(kFrameSeconds);
            SolvaneCompositeAudioEngine::update(kFrameSeconds);
        }
    }
    // What the ceremony was given, the popup's offer and the sound layer's
    // calls (but the volume a playing event is held at each frame), when
    // they change.
    void traceChanges()
    {
        for (const std::string& call : Kiv::Sound::callRecord())
            if (call.rfind("setEventVolume", 0) != 0)
                mTrace.line("  sound: %s", call.c_str());
        Kiv::Sound::clearCallRecord();
        const bool running = mpCeremony->isRunning();
        if (running && !mbRunning) {
            const char* kinds[] = {"reward", "boss", "narrative", "portal"};
            const uint32_t kind = mpCeremony->getKind();
            mTrace.line("  the ceremony starts: kind %s, header \"%s\" image %s, %u entries",
                        kind < 4 ? kinds[kind] : "?", mpCeremony->headerText().str().c_str(),
                        mpCeremony->headerImage().c_str(), mpCeremony->shownEntries().count());
            const auto& shown = mpCeremony->shownEntries();
            const auto& slots = mpCeremony->entrySlots();
            for (uint32_t i = 0; i < shown.count(); ++i)
                mTrace.line("    entry %u: %s \"%s\", slot %d", i, shown[i].mIcon.c_str(),
                            shown[i].mCaption.str().c_str(), i < slots.count() ? slots[i] : -1);
            mTrace.line("    sounds: ceremony \"%s\" reward \"%s\"", mpCeremony->ceremonySound().c_str(),
                        mpCeremony->rewardSound().c_str());
        }
        mbRunning = running;
        const bool blocked = mView.hasBlockFlags(InGameScreens::kBlockCeremony);
        if (blocked != mbBlocked)
            mTrace.line("  the in-game view %s", blocked ? "holds its screens for the ceremony" : "lets its screens go");
        mbBlocked = blocked;
        std::string offer = "hidden";
        if (mpPopup->isShown()) {
            const HUDFlexHexPopup::Choice& flex = mpPopup->shownChoice(HUDFlexHexPopup::kFlex);
            const HUDFlexHexPopup::Choice& hex = mpPopup->shownChoice(HUDFlexHexPopup::kHex);
            offer = "shown: flex " + flex.mIcon + " \"" + flex.mTitle.str() + "\" \"" + flex.mDescription.str() +
                    "\", hex " + hex.mIcon + " \"" + hex.mTitle.str() + "\" \"" + hex.mDescription.str() +
                    "\", prev " + std::to_string(int(mpPopup->isPrevEnabled())) + " next " +
                    std::to_string(int(mpPopup->isNextEnabled()));
        }
        if (offer != mOffer)
            mTrace.line("  the run-choice popup %s", offer.c_str());
        mOffer = offer;
    }

private:
    void onCeremonyEvent(C::Event& event, uint64_t index)
    {
        mTrace.line("  ceremony event %s value %d", kCeremonyEvents[index], int(event.mValue));
    }
    static void onCloseElement(void* self, uint32_t element, G::CActor* actor)
    {
        auto* watch = static_cast<CeremonyWatch*>(self);
        watch->mTrace.line("  event onCloseHUDElement %u for %s", element, watch->mWorld.nameOf(actor).c_str());
    }

    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;
    InGameView& mView;
    RewardCeremonyVC* mpCeremony = nullptr;
    HUDFlexHexPopup* mpPopup = nullptr;
    double mTime = 0.0;
    bool mbRunning = false;
    bool mbBlocked = false;
    std::string mOffer = "hidden";
};

// A hero's queued boss rewards: coins, dark coins and astral hearts.
void queueBossRewards(G::CActor* hero)
{
    CPlayerInfo* info = G::findChild<CPlayerInfo>(hero);
    if (!info)
        return;
    for (auto [kind, amount] : {std::pair{3, 25}, {4, 2}})
        if (!PlayerInfo::setQueuedAmount(info->mQueuedCurrencies, uint32_t(kind), amount))
            info->mQueuedCurrencies.add(QueuedAmount{uint32_t(kind), amount});
    if (!PlayerInfo::setQueuedAmount(info->mQueuedMaterials, 14, 1))
        info->mQueuedMaterials.add(QueuedAmount{14, 1});
}

// The boss room's reward display for a hero, as its level logic runs it.
void displayBossRewards(ScenarioTrace& trace, InGameViewWorld& world, const char* hero)
{
    trace.line("the boss room shows %s's queued rewards", hero);
    ActionDisplayQueuedRewards action{ActorRef(world.hero(hero))};
    action.mCeremonyValue = int32_t(kBossKey);
    action.execute(false);
    G::ActionQueue::flush();
}

// The Rewards screen on top closes itself, as its close button does.
void closeRewards(ScenarioTrace& trace, InGameView& view)
{
    C::NavigationEntry* top = view.getStack()->getTopEntry();
    if (!top || top->userObject() != &view.rewards()) {
        trace.line("no Rewards screen on top");
        return;
    }
    trace.line("Praxton takes his reward and closes the Rewards screen");
    InGameView::StoreController& controller = view.rewards();
    if (controller.closeCallback().mpFunction)
        controller.closeCallback().mpFunction(controller.closeCallback().mpObject, &controller);
    G::ActionQueue::flush();
    view.closeScreen(SCREEN_REWARDS);
}

void click(ScenarioTrace& trace, HUDFlexHexPopup& popup, const char* who, int32_t device)
{
    trace.line("%s presses Confirm (device %d)", who, int(device));
    C::Event event(C::eventIdFromName(HUDFlexHexPopup::kConfirmClicked));
    event.mValue = device;
    if (C::LayoutNode* view = popup.getView())
        view->dispatch(event, false);
}

void runCases(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view, CeremonyWatch& watch)
{
    trace.line("== a Rewards screen's items play as a reward ceremony once the screen closes");
    ActionRewards offer{ActorRef(world.hero("Praxton"))};
    offer.mRollId = 1;
    offer.mOfferMode = 0;
    for (uint32_t i = 0; i < ActionRewards::kSlots; ++i)
        offer.mRewards[i] = i + 1;
    offer.execute(false);
    G::ActionQueue::flush();
    watch.frames(30);
    const uint64_t praxton = G::getWorldId(world.hero("Praxton"));
    const uint64_t zevrakin = G::getWorldId(world.hero("Zevrakin"));
    view.rewards().addCeremonyEntry({praxton, "HudImages:Relic", Kiv::Base::WString("Lantern")});
    view.rewards().addCeremonyEntry({zevrakin, "HudImages:Coin", Kiv::Base::WString("+25")});
    view.rewards().addCeremonyEntry({0, "HudImages:Coin", Kiv::Base::WString("Nobody's")});
    closeRewards(trace, view);
    watch.play(4.0);

    trace.line("== the boss-reward action plays a boss's ceremony for the local hero");
    queueBossRewards(world.hero("Praxton"));
    displayBossRewards(trace, world, "Praxton");
    watch.play(4.0);

    trace.line("== the remote hero's boss rewards go to its machine only");
    queueBossRewards(world.hero("Yuskavarin"));
    displayBossRewards(trace, world, "Yuskavarin");
    watch.play(0.5);

    trace.line("== the narrative-reward action plays the record's items");
    ActionNarrativeRewardDialog(-1, hashFnv1a(kNarrativeReward)).execute(false);
    G::ActionQueue::flush();
    watch.play(4.0);

    trace.line("== a reward ceremony while another plays is refused");
    queueBossRewards(world.hero("Praxton"));
    displayBossRewards(trace, world, "Praxton");
    watch.frames(6);
    ActionNarrativeRewardDialog(-1, hashFnv1a(kNarrativeReward)).execute(false);
    G::ActionQueue::flush();
    watch.play(4.0);

    trace.line("== the run-choice offer shows the popup; only local player 0's Confirm counts");
    G::CActor* first = world.hero("Praxton");
    G::ActionApplyBuff(ActorRef(first), ActorRef(first), HUDFlexHexPopup::kShowButtonBuff, 0,
                       int32_t(hashFnv1a(kFlex)), int32_t(hashFnv1a(kHex)), 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    G::ActionQueue::flush();
    watch.frames(12);
    int confirms = 0;
    watch.popup().setConfirmCallback([&](C::Event& event, HUDFlexHexPopup& popup) {
        ++confirms;
        trace.line("  the confirm callback: device %d, flex %08x hex %08x", int(event.mValue), popup.flexId(),
                   popup.hexId());
    });
    // Devices 5 and 6: the controllers of local players 0 and 1.
    click(trace, watch.popup(), "Zevrakin", 6);
    click(trace, watch.popup(), "Praxton", 5);
    trace.line("  confirms: %d", confirms);
    watch.popup().setConfirmCallback(nullptr);
    trace.line("the offer goes");
    G::ActionCancelBuff(ActorRef(first), HUDFlexHexPopup::kShowButtonBuff).execute(false);
    G::ActionQueue::flush();
    watch.frames(6);
}

} // namespace

void runHudCeremony(ScenarioTrace& trace)
{
    registerStartupTypes();
    MainQueueScope mainQueue;
    TextsAndSound texts;
    {
        InGameViewWorld world(trace, true);
        if (!world.ready() || !texts.ready() || !loadBuffDescriptors({{"Buff_Rogue_FlexHex_ShowButton", 0, 1u, false}}) ||
            !loadCeremonyData()) {
            trace.line("world not loaded");
            trace.line("end");
            return;
        }
        G::foldBuffDefinitions();
        for (const char* name : {"Praxton", "Zevrakin", "Yuskavarin"})
            if (!G::findChild<G::CBuffSet>(world.hero(name)))
                G::createComponent(world.hero(name), G::CBuffSet::sTypeIndex);
        world.makeLocal("Praxton", 0);
        world.makeLocal("Zevrakin", 1);
        RecordingConnection connection;
        world.recordForRemotePeer(trace, connection, "hud-ceremony");
        trace.line("host world, two local heroes and a remote one; the in-game view on the UI bench, 60 frames a "
                   "second");
        {
            auto view = std::make_unique<InGameView>();
            world.harness().host(*view);
            // As the in-game coordinator makes it for two players on one
            // machine.
            view->setCouchCoop(true);
            view->setLoading(false);
            world.step(2);
            CeremonyWatch watch(trace, world, *view);
            runCases(trace, world, *view, watch);
            world.harness().unhost(*view);
        }
        trace.line("connection received %zu packets", connection.count());
    }
    trace.line("end");
}

void replayHudCeremony(ScenarioTrace& trace, const std::string& recorded)
{
    registerStartupTypes();
    MainQueueScope mainQueue;
    TextsAndSound texts;
    {
        InGameViewWorld world(trace, false);
        if (world.ready() && texts.ready() && loadBuffDescriptors({{"Buff_Rogue_FlexHex_ShowButton", 0, 1u, false}}) &&
            loadCeremonyData()) {
            G::foldBuffDefinitions();
            world.makeLocal("Yuskavarin", 0);
            trace.line("client world, own hero Yuskavarin; the in-game view on the UI bench");
            auto view = std::make_unique<InGameView>();
            world.harness().host(*view);
            view->setCouchCoop(false);
            view->setLoading(false);
            world.step(2);
            {
                CeremonyWatch watch(trace, world, *view);
                RecordingConnection own;
                traceReceivedPackets(trace, own);
                own.feed(trace, recorded, [&watch] {
                    G::ActionQueue::flush();
                    watch.traceChanges();
                });
                watch.play(4.0);
                trace.line("own connection received %zu packets", own.count());
            }
            world.harness().unhost(*view);
        } else {
            trace.line("world not loaded");
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
