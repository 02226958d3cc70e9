// The announcement banner and the reminder banner on a host with one remote
// peer ("hud-announce"), both from their shipped layouts on the UI bench,
// driven by the landed announcement actions through the announcer and by
// the station markers' reminding event. A fortune reminder shows at once;
// a countdown banner with its sound makes the reminder step aside, an
// artifact reminder arrives under it, and the banner's end shows the
// reminder again with the artifact's label and icon; a second banner is
// cancelled before its end, without a done event. Every 0.125 s a line
// gives what each banner shows (the pushed texts and switches, alpha and
// scale, the reminder's label and icon); the done events, the sounds and
// the frames the peer gets (in hex) are lines of their own. The banner's
// sound is a fixture event with a tone (880 Hz for 0.5 s) through the
// client's composite audio engine, so the run's mix, whose digest the check
// compares, holds it from the frame the zoom-in ends. The replay
// feeds the frames to the peer's client, which raises the same reminders
// at the same points: the same banners follow from the replicated actions,
// and nothing is sent back.
#include "Client/App/GamePackets.h"
#include "Client/Models/Announcer.h"
#include "Client/Views/HUD/HUDAnnouncement.h"
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/SharedBuffs/StationMarkerBuffs.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivSound/SoundLayer.h"
#include "Testing/DesignImage.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace S = Kiv::Solvane;

constexpr const char* kDoors = "Scene_Doors";
constexpr const char* kStorm = "Scene_Storm";
constexpr const char* kBannerSound = "event:/UI/HUD/Announcement";
constexpr float kFrameSeconds = 0.0125f;

// The two banners, their texts and the reminder texts, the same on the
// host and the client.
bool loadBanners()
{
    DesignImage image;
    const struct {
        const char* mpName;
        const char* mpText;
        const char* mpSubtext;
        const char* mpSound;
        float mDuration;
        bool mbCountdown;
    } banners[] = {{kDoors, "B_DOORS", "B_HOLD", kBannerSound, 0.0f, true},
                   {kStorm, "B_STORM", "", "", 3.0f, false}};
    std::vector<uint32_t> entries;
    for (const auto& banner : banners) {
        const uint32_t at = image.record(S::AnnouncementLayout::kSize);
        image.text(at + S::AnnouncementLayout::kName, banner.mpName);
        image.text(at + S::AnnouncementLayout::kSound, banner.mpSound);
        image.text(at + S::AnnouncementLayout::kText, banner.mpText);
        image.text(at + S::AnnouncementLayout::kSubtext, banner.mpSubtext);
        image.f32(at + S::AnnouncementLayout::kDuration, banner.mDuration);
        image.f32(at + S::AnnouncementLayout::kGap, banner.mDuration + 0.5f);
        if (banner.mbCountdown)
            image.i32(at + S::AnnouncementLayout::kCountdown, 1);
        image.symbol(at, "Announcement", banner.mpName);
        entries.push_back(at);
    }
    const uint32_t set = image.record(8);
    image.list(set, entries);
    image.keyed(set, "AnnouncementSet", S::kAnnouncementSetKey);
    if (!image.load())
        return false;
    std::string table;
    for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
             {"B_DOORS", "Doors open in [VAR1]"},
             {"B_HOLD", "Hold the gate"},
             {"B_STORM", "A storm gathers"},
             {"REMINDER_COMBAT_UPGRADES", "Combat upgrades are waiting"},
             {"REMINDER_FORTUNE_UPGRADES", "Fortune upgrades are waiting"},
             {"REMINDER_ARTIFACTS", "New artifacts are waiting"}})
        table += stringsRecord(id, text);
    if (!Kiv::Base::Localization::loadTable("banners", table.data(), uint32_t(table.size()), false))
        return false;
    Kiv::Base::Localization::setDefaultTable("banners");
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
    return true;
}

// Stands in for the in-game HUD where the banners are concerned: both
// banners as it creates them, and the reminding event's step shown as the
// reminder of that type. Traces what both show.
class BannerDriver {
public:
    BannerDriver(ScenarioTrace& trace, UiHarness& harness) : mTrace(trace), mHarness(harness)
    {
        mHarness.add(mBanner);
        mHarness.add(mReminder);
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a("clientevent_OnRemindingPlayers"), &onReminding);
        Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a("gameEvent_onDoneAnnouncement"), &onDone);
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnAnnouncement, &onAnnouncement);
    }
    ~BannerDriver()
    {
        Kiv::Sound::setCallRecording(false);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mBanner.removeFromParent(false);
        mReminder.removeFromParent(false);
    }
    BannerDriver(const BannerDriver&) = delete;
    BannerDriver& operator=(const BannerDriver&) = delete;

    // Frames of 12.5 ms; a report every 0.125 s.
    void run(double seconds)
    {
        const int reports = int(std::lround(seconds * 8.0));
        for (int i = 0; i < reports; ++i) {
            for (int frame = 0; frame < 10; ++frame) {
                mHarness.step(1, 1.0f / kFrameSeconds);
                ActionQueue::flush();
                Kiv::Sound::update(kFrameSeconds);
                S::SolvaneCompositeAudioEngine::update(kFrameSeconds);
            }
            mTime += 0.125;
            report();
        }
    }
    void report()
    {
        const S::HUDAnnouncement::Shown& shown = mBanner.shown();
        mTrace.line("%.3f s banner visible %d active %d alpha %u scale %.3f text \"%s\" subtext \"%s\" hasText %d "
                    "hasSubText %d glyph %d | reminder visible %d label \"%s\" icon %d",
                    mTime, int(mBanner.isVisible()), int(mBanner.isActive()), unsigned(mBanner.getAlpha()),
                    double(mBanner.mScale.x), shown.mText.str().c_str(), shown.mSubText.str().c_str(),
                    int(shown.mbHasText), int(shown.mbHasSubText), int(shown.mbHasGlyph), int(mReminder.isVisible()),
                    mReminder.shownLabel().str().c_str(), mReminder.shownIconType());
        traceSounds();
    }
    // The sound layer's calls since the last look, but for the volume a
    // playing event is held at each frame.
    void traceSounds()
    {
        for (const std::string& call : Kiv::Sound::callRecord())
            if (call.rfind("setEventVolume", 0) != 0)
                mTrace.line("  sound: %s", call.c_str());
        Kiv::Sound::clearCallRecord();
    }
    // The local player's hero comes into play: the announcer holds its
    // banners until then.
    void spawnLocalHero(CActor* player)
    {
        mTrace.line("the local player's hero spawns");
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnLocalPlayerActorSpawn, player);
    }
    // The station markers' reminding event for a step.
    void remind(int32_t step)
    {
        mTrace.line("the station markers remind the players of step %d", step);
        S::StationMarkerBuffs::publishReminder(step);
    }

private:
    static void onReminding(void* self, int32_t step)
    {
        auto* driver = static_cast<BannerDriver*>(self);
        driver->mTrace.line("  event OnRemindingPlayers %d: the reminder of type %d", step, step);
        driver->mReminder.showReminder(S::ReminderHelper::ReminderType(step));
    }
    static void onAnnouncement(void* self, uint32_t id, CActor*, CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t immediate)
    {
        static_cast<BannerDriver*>(self)->mTrace.line("  event onAnnouncement %08x immediate %u", id,
                                                      unsigned(immediate));
    }
    static void onDone(void* self)
    {
        auto* driver = static_cast<BannerDriver*>(self);
        driver->mTrace.line("  event onDoneAnnouncement at %.3f s", driver->mTime);
    }

    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    S::HUDAnnouncement mBanner;
    S::HUDPlayerReminder mReminder;
    double mTime = 0.0;
};

// The bench, the build's packed data with the markup the client installs
// (so the banners load their shipped layouts) and the lair, in that order.
struct BannerStage {
    UiHarness harness{512, 256};
    bool mounted = mountShippedData();
    bool served = (serveShippedPictures(*harness.textures()), true);
    HudMarkupScope markup;
    MusicEngineScope music;
    FixtureSoundBank sounds;
    bool audible = sounds.setAudibleEvent(kBannerSound, 0.5f, 880.0, 0.5f) != Kiv::Sound::kNoBank;
    Kiv::Solvane::Testing::NarrativeWorld world;

    bool ready() const { return served && mounted && markup.ok() && audible && world.ready(); }
};

// What the host does before each of its frames to the peer, and how long
// each side then runs: the reminders and the announcement actions.
constexpr double kRunAfter[] = {3.5, 0.75, 0.5};

} // namespace

void runHudAnnounce(ScenarioTrace& trace)
{
    Kiv::Solvane::DesignTypes::registerAll();
    Kiv::Solvane::registerStartupTypes();
    {
        BannerStage stage;
        Kiv::Solvane::Testing::NarrativeWorld& world = stage.world;
        setPacketSink(nullptr);
        RecordingConnection peerLink;
        peerLink.recordFramesOf(trace, "hud-announce");
        trace.line("host world: a lair with one remote peer; both banners from their shipped layouts on the UI "
                   "bench, 12.5 ms frames");
        if (stage.ready() && loadBanners()) {
            CActor* host = world.addPlayer();
            world.mWorld.makeHost(host, "host-id");
            world.mWorld.setLocalId("host-id");
            CActor* remote = world.addPlayer();
            PeerInfo peer;
            peer.mUuid = "remote-player";
            peer.mActor = getWorldId(remote);
            PeerInfoManager::addPeer(peerLink.id(), peer);
            peerLink.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> peer: %s %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
            });
            {
                BannerDriver driver(trace, stage.harness);
                driver.spawnLocalHero(host);
                driver.remind(S::ReminderHelper::FORTUNE_UPGRADE);
                driver.run(0.25);
                trace.line("the countdown banner is announced to everybody, at once, from 3 s");
                S::ActionAnnounce(hashFnv1a(kDoors), ActorRef(), ActorRef(), int8_t(-1), 3, 0, 0, 1).execute(false);
                ActionQueue::flush();
                driver.report();
                driver.run(0.5);
                driver.remind(S::ReminderHelper::ARTIFACTS);
                driver.run(kRunAfter[0] - 0.5);
                trace.line("the storm banner is announced to everybody, at once");
                S::ActionAnnounce(hashFnv1a(kStorm), ActorRef(), ActorRef(), int8_t(-1), 0, 0, 0, 1).execute(false);
                ActionQueue::flush();
                driver.report();
                driver.run(kRunAfter[1]);
                trace.line("the announcements are cancelled");
                S::ActionCancelAnnouncement().execute(false);
                ActionQueue::flush();
                driver.report();
                driver.run(kRunAfter[2]);
            }
            PeerInfoManager::removePeer(peerLink.id());
            trace.line("the peer received %zu packets", peerLink.count());
        } else {
            trace.line("world not loaded");
        }
        S::Announcer::destroy();
    }
    trace.line("end");
}

void replayHudAnnounce(ScenarioTrace& trace, const std::string& frames)
{
    Kiv::Solvane::DesignTypes::registerAll();
    Kiv::Solvane::registerStartupTypes();
    {
        BannerStage stage;
        Kiv::Solvane::Testing::NarrativeWorld& world = stage.world;
        setPacketSink(nullptr);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection link;
        trace.line("client world: the peer's lair; both banners on the UI bench");
        if (stage.ready() && loadBanners()) {
            CActor* host = world.addPlayer();
            world.mWorld.makeHost(host, "host-id");
            CActor* own = world.addPlayer();
            world.mWorld.setLocalId("remote-player");
            {
                BannerDriver driver(trace, stage.harness);
                driver.spawnLocalHero(own);
                driver.remind(S::ReminderHelper::FORTUNE_UPGRADE);
                driver.run(0.25);
                int fed = 0;
                link.feed(
                    trace, frames, [](int) {},
                    [&] {
                        ActionQueue::flush();
                        driver.report();
                        if (fed == 0) {
                            driver.run(0.5);
                            driver.remind(S::ReminderHelper::ARTIFACTS);
                            driver.run(kRunAfter[0] - 0.5);
                        } else if (fed < int(std::size(kRunAfter))) {
                            driver.run(kRunAfter[fed]);
                        }
                        ++fed;
                    });
            }
            trace.line("own connection received %zu packets", link.count());
        }
        S::Announcer::destroy();
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
