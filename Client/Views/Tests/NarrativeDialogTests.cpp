// The story dialogue over scenes written into a narrative world: typing
// times, speaker changes, taps by host and client, voice-over pacing and
// language choice, hold-to-skip, hidden and out-of-range poses, the
// closing and the replay of a reloaded layout. Time runs on the UI bench's
// fake clock, in 10 ms frames.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Testing/NarrativeScenes.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Testing::LogCapture;

// Drives a NarrativeDialogMC through prepared scenes and checks what its view shows, which sounds
// were requested and which events were recorded. SetUp builds the scenes, speakers and strings and
// makes the local player the host; restart() swaps in a fresh controller, so one test can run a
// table of cases. Time passes only in wait(): an expectation right after a call sees what the call
// did at once, and one after a wait sees typing, delayed speaker changes and voice-over. Language,
// localization and the local players are set through static calls, so they outlive a test unless
// it or TearDown resets them.
constexpr int32_t kHero = 1;
constexpr int32_t kBoss = 2;

using Testing::TestLine;
using Testing::TestScene;
uint32_t key(const char* scene) { return Testing::sceneKey(scene); }

// A line gives its speaker, pose index, text id and voice-overs by language code. After the lines
// come the skippable flag, the auto-close flag and the next scene. Scene_Poses runs through pose
// 1, the hiding pose -1, pose 0 and pose 7, which lies past the hero's two poses.
const TestScene kScenes[] = {
    {"Scene_Typing", {{kHero, 0, "T100"}, {kHero, 0, "T200"}, {kHero, 0, "T3"}}},
    {"Scene_SameThenChange", {{kHero, 0, "T3"}, {kHero, 0, "T3b"}, {kBoss, 0, "T3c"}, {kBoss, 0, "T3"}}},
    {"Scene_Voice",
     {{kHero, 0, "T3", {{"en", "vo_line_1"}}}, {kHero, 0, "T3b"}},
     false, false, "Scene_Typing"},
    {"Scene_VoiceLast", {{kHero, 0, "T3", {{"en", "vo_last"}}}}},
    {"Scene_VoiceLastAuto", {{kHero, 0, "T3", {{"en", "vo_last"}}}}, false, true},
    {"Scene_Skippable", {{kHero, 0, "T100"}, {kHero, 0, "T3"}}, true},
    {"Scene_Poses", {{kHero, 1, "T3"}, {kHero, -1, "T3"}, {kHero, 0, "T3b"}, {kHero, 7, "T3c"}}},
    {"Scene_Languages",
     {{kHero, 0, "T3", {{"fr", "vo_fr"}, {"en", "vo_en"}}}, {kHero, 0, "T3", {{"de", "vo_de"}}}, {kHero, 0, "T3"}}},
    {"Scene_Empty", {}},
};

class NarrativeDialogTest : public ::testing::Test {
protected:
    // Runs before SetUp, so the types are registered by the time the world is built and the design
    // image is loaded.
    NarrativeDialogTest() { registerStartupTypes(); }
    void SetUp() override
    {
        mpWorld = std::make_unique<Testing::NarrativeWorld>();
        ASSERT_TRUE(mpWorld->ready());
        Kiv::Testing::DesignImage image;
        for (const TestScene& scene : kScenes)
            Testing::addScene(image, scene);
        Testing::addSpeakers(image, {{kHero, "N_HERO", 0, {{"DialogueImages", "Hero_Calm"}, {"DialogueImages", ""}}},
                                     {kBoss, "N_BOSS", 1, {{"DialogueImages_Bosses", "Boss_Grin"}}}});
        ASSERT_TRUE(image.load());
        Kiv::Base::Localization::init();
        std::string data;
        // The texts are told apart by their letters, and their lengths pick the typing times: 100
        // and 200 characters take seconds, so a test can act in mid-typing, while the three-letter
        // ones finish in 0.3 s.
        for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
                 {"T100", std::string(100, 'a')}, {"T200", std::string(200, 'b')}, {"T3", "abc"}, {"T3b", "def"},
                 {"T3c", "ghi"}, {"N_HERO", "Hero"}, {"N_BOSS", "Boss"}})
            data += Kiv::Testing::stringsRecord(id, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("dialogue", data.data(), uint32_t(data.size()), false));
        Kiv::Base::Localization::setDefaultTable("dialogue");
        Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
        Kiv::Gameplay::CActor* host = mpWorld->addPlayer();
        mpWorld->mWorld.makeHost(host, "host-id");
        beHost(true);
        restart();
    }
    void TearDown() override
    {
        // The controller goes first, while the world, the strings, the harness and the audio
        // engine it was used with still exist.
        mpController.reset();
        // Tests leave other languages set, Arabic for one; the setting is static and would carry
        // over into the next test.
        Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
        Kiv::Base::Localization::shutdown();
        mpWorld.reset();
    }
    // A new controller whose box the harness updates, as the in-game view
    // hosts it.
    void restart()
    {
        // The new controller is built before the assignment frees the old one, so both exist for a
        // moment. Only the audio requests are cleared here: mEvents keeps its lines, and a case
        // that counts closes after a restart has to clear them itself.
        mpController = std::make_unique<NarrativeDialogMC>();
        mHarness.add(*mpController->view()->getView());
        mAudio.mRequests.clear();
    }
    // The world's host stays "host-id"; only the local id changes, which turns the same peer into
    // host or guest. Tests set it before playScene.
    void beHost(bool host) { mpWorld->mWorld.setLocalId(host ? "host-id" : "guest-id"); }
    // Frames of 10 ms up to that many seconds.
    void wait(double seconds) { mHarness.step(uint32_t(std::lround(seconds * 100.0)), 100.0f); }
    HUDNarrativeDialog& view() { return *mpController->view(); }
    std::string message() { return view().message().str(); }
    size_t closes() const
    {
        return size_t(std::count(mEvents.mLines.begin(), mEvents.mLines.end(), std::string("close")));
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    Kiv::Testing::RecordingAudioEngine mAudio;
    std::unique_ptr<Testing::NarrativeWorld> mpWorld;
    Testing::NarrativeEvents mEvents;
    std::unique_ptr<NarrativeDialogMC> mpController;
};

TEST(NarrativeTypingTest, TheTypingTimeFollowsTheLengthWithinItsBounds)
{
    // The values fit 25 units a second, or 200 when fast, held between 0.3 s and 5 s. 100 units
    // take 100 / 25 = 4 s; 200 would take 8 s and are cut to 5; 3 would take 0.12 s and are raised
    // to 0.3. 1000 fast units land exactly on the upper bound.
    const struct {
        uint32_t mUnits;
        bool mbFast;
        float mSeconds;
    } cases[] = {{100, false, 4.0f}, {200, false, 5.0f}, {3, false, 0.3f}, {100, true, 0.5f}, {0, false, 0.3f},
                 {1000, true, 5.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(NarrativeDialogMC::typingSeconds(c.mUnits, c.mbFast), c.mSeconds) << c.mUnits;
}

TEST_F(NarrativeDialogTest, ALineTypesOverItsTimeAndATapCompletesIt)
{
    mpController->playScene(key("Scene_Typing"));
    ASSERT_TRUE(mpController->isActive());
    EXPECT_EQ(view().speakerImage(), "DialogueImages:Hero_Calm");
    EXPECT_EQ(view().speakerName().str(), "Hero");
    EXPECT_EQ(view().visibleCharacters(), 0u);
    wait(0.5);
    // A tap in the first 0.75 s of the scene does nothing.
    mpController->onClickedScreen();
    EXPECT_TRUE(view().isTyping());
    // Together with the first wait this makes 205 frames. The result, 51.25 characters, lies well
    // inside a character, so the count can be compared exactly.
    wait(1.55);
    // trunc(2.05 / 4.0 x 100)
    EXPECT_EQ(view().visibleCharacters(), 51u);
    mpController->onClickedScreen();
    EXPECT_FALSE(view().isTyping());
    EXPECT_EQ(view().visibleCharacters(), 100u);
    EXPECT_EQ(message(), std::string(100, 'a'));
    // The next tap advances on the host, fast: 200 characters in 1 s.
    mpController->onClickedScreen();
    EXPECT_EQ(message(), std::string(200, 'b'));
    // 0.55 s ends exactly on the step from one character to the next, where summed float frame
    // times can fall on either side; hence the tolerance of one.
    wait(0.55);
    // 200 characters a second: within a character of 110.
    EXPECT_NEAR(double(view().visibleCharacters()), 110.0, 1.0);
}

TEST_F(NarrativeDialogTest, ATapOnAClientCompletesTheTextButNeverAdvances)
{
    beHost(false);
    mpController->playScene(key("Scene_Typing"));
    // Past the 0.75 s in which taps are ignored, yet well short of the 4 s the line types for, so
    // the first tap has text left to complete.
    wait(1.0);
    mpController->onClickedScreen();
    EXPECT_FALSE(view().isTyping());
    mpController->onClickedScreen();
    EXPECT_EQ(message(), std::string(100, 'a'));
    // The session's own advance still moves a client on.
    mpController->advance(false);
    EXPECT_EQ(message(), std::string(200, 'b'));
}

TEST_F(NarrativeDialogTest, TheSessionsCloseAdvancesTheHostAndEndsTheSceneOnAnotherPeer)
{
    // The host's taps are its own, so a peer may still be on the first line
    // when the host's close arrives; the close ends the scene there.
    struct Case {
        const char* mName;
        bool mbHost;
        bool mbSpeakerChangePending;
        bool mbOver;
        std::string mMessage;
    } cases[] = {{"on the host: the next line", true, false, false, std::string(200, 'b')},
                 {"on another peer: the scene ends on its first line", false, false, true, std::string(100, 'a')},
                 {"on another peer during a speaker change: the change never shows", false, true, true, "def"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        restart();
        beHost(c.mbHost);
        mpController->playScene(key(c.mbSpeakerChangePending ? "Scene_SameThenChange" : "Scene_Typing"));
        wait(1.0);
        // The first advance stays with the hero and shows "def" at once; the second goes to the
        // boss and is left pending, so the close arrives in the middle of a speaker change.
        if (c.mbSpeakerChangePending) {
            mpController->advance(false);
            mpController->advance(false);
            ASSERT_TRUE(mpController->isAdvancePending());
        }
        EXPECT_EQ(mpController->onSessionClose(), c.mbOver);
        EXPECT_EQ(mpController->isActive(), !c.mbOver);
        // Longer than the longest typing time and the speaker-change delay, so a call still queued
        // after the close would have changed the message or the pending state by now.
        wait(6.0);
        EXPECT_EQ(message(), c.mMessage);
        EXPECT_FALSE(mpController->isAdvancePending());
    }
}

TEST_F(NarrativeDialogTest, TheSameSpeakerFollowsAtOnceAndAChangeWaitsForTheSpeakerOut)
{
    mpController->playScene(key("Scene_SameThenChange"));
    EXPECT_EQ(view().animations().back(), "NarrativePanel PanelOpen");
    mpController->advance(false);
    EXPECT_EQ(message(), "def");
    EXPECT_FALSE(mpController->isAdvancePending());
    // The index of the next animation to be played: at(before) is then the first one the advance
    // adds, whatever may follow it.
    const size_t before = view().animations().size();
    mpController->advance(false);
    EXPECT_TRUE(mpController->isAdvancePending());
    EXPECT_EQ(message(), "def");
    EXPECT_EQ(view().animations().at(before), "HeroRoot HeroSpeakerOut");
    // An advance while the change is pending is ignored.
    mpController->advance(false);
    // The two waits bracket the delay: the change comes after 0.15 s and by 0.18 s. Had the extra
    // advance counted, the scene would have moved on to "abc" instead of stopping at "ghi".
    wait(0.15);
    EXPECT_EQ(message(), "def");
    wait(0.03);
    EXPECT_EQ(message(), "ghi");
    EXPECT_FALSE(mpController->isAdvancePending());
    EXPECT_EQ(view().side(), HUDNarrativeDialog::kBossSide);
    EXPECT_EQ(view().speakerImage(), "DialogueImages_Bosses:Boss_Grin");
    EXPECT_EQ(view().animations().back(), "BossRoot BossSpeakerIn");
    // The same boss and pose again plays nothing.
    const size_t shown = view().animations().size();
    mpController->advance(false);
    EXPECT_EQ(message(), "abc");
    EXPECT_EQ(view().animations().size(), shown);
}

TEST_F(NarrativeDialogTest, AVoiceOverAdvancesAfterTypingAndItsLeadAndALineWithoutOneWaits)
{
    mpController->playScene(key("Scene_Voice"));
    EXPECT_EQ(mpController->nextSceneId(), key("Scene_Typing"));
    EXPECT_EQ(view().voiceOverName(), "vo_line_1");
    // The voice-over starts with the line, at the voice-over volume; the
    // line stays for its typing time and lead (0.8 s) even though the
    // sound is over.
    wait(0.02);
    EXPECT_EQ(mAudio.mRequests, std::vector<std::string>{"sound vo_line_1 looping=0 streamed=0"});
    // 0.75 s have passed here, just short of the 0.8 s (0.3 s of typing and a lead of 0.5 s); the
    // next wait brings it to 0.87 s, just past. Changing the lead or the minimum typing time means
    // moving both waits.
    wait(0.73);
    EXPECT_EQ(message(), "abc");
    wait(0.12);
    EXPECT_EQ(message(), "def");
    // The last line has no voice-over: it waits for a tap.
    wait(10.0);
    EXPECT_TRUE(mpController->isActive());
    EXPECT_EQ(message(), "def");
    // One tap is enough: the text finished typing long ago, so there is nothing to complete, and
    // with no line left the advance closes the scene.
    mpController->onClickedScreen();
    EXPECT_FALSE(mpController->isActive());
    EXPECT_EQ(closes(), 1u);
}

TEST_F(NarrativeDialogTest, ALastLineWithVoiceOverClosesByItselfOnlyWithAutoClose)
{
    const struct {
        const char* mpScene;
        bool mbClosed;
    } cases[] = {{"Scene_VoiceLast", false}, {"Scene_VoiceLastAuto", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpScene);
        restart();
        // restart() keeps the recorded events, so without this a close from an earlier case would
        // be counted again.
        mEvents.mLines.clear();
        mpController->playScene(key(c.mpScene));
        // Well past the 0.8 s after which a voiced line moves on, so a scene still active now is
        // really waiting for a tap.
        wait(2.0);
        EXPECT_EQ(mAudio.mRequests, std::vector<std::string>{"sound vo_last looping=0 streamed=0"});
        EXPECT_EQ(mpController->isActive(), !c.mbClosed);
        EXPECT_EQ(closes(), c.mbClosed ? 1u : 0u);
        if (c.mbClosed) {
            EXPECT_EQ(view().animations().back(), "NarrativePanel PanelClose");
        }
    }
}

TEST_F(NarrativeDialogTest, AdvancingStopsTheVoiceOver)
{
    mpController->playScene(key("Scene_Voice"));
    wait(0.8);
    // The tap comes after the first 0.75 s, when it would be ignored, and after the 0.3 s of
    // typing, when it would only complete the text.
    mpController->onClickedScreen();
    EXPECT_EQ(message(), "def");
    EXPECT_EQ(view().voiceOverName(), "");
    EXPECT_FALSE(view().voiceOverHost().hasActions());
    // The next line has no voice-over: nothing more plays.
    wait(2.0);
    EXPECT_EQ(mAudio.mRequests, std::vector<std::string>{"sound vo_line_1 looping=0 streamed=0"});
}

TEST_F(NarrativeDialogTest, HoldToSkipIsOfferedToTheHostOfASkippableSceneAndClosesForAll)
{
    // The skip is offered when the scene is skippable and the peer is the host or in a match, but
    // only the host's hold closes the scene. The last case has both host and match set, so the
    // missing flag alone withholds the offer.
    const struct {
        const char* mpName;
        const char* mpScene;
        bool mbHost;
        bool mbMatch;
        bool mbOffered;
        bool mbClosed;
    } cases[] = {{"skippable on the host", "Scene_Skippable", true, false, true, true},
                 {"skippable on a client", "Scene_Skippable", false, false, false, false},
                 {"skippable on a client in a match: offered, only the host closes", "Scene_Skippable", false, true,
                  true, false},
                 {"not skippable on the host", "Scene_Typing", true, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        beHost(c.mbHost);
        MultiPlayerModel::create();
        // The flag is set before the controller exists and the scene starts, and the model is made
        // anew for each case, so no case inherits the previous one's match.
        MultiPlayerModel::setOnlineRunFlag(c.mbMatch);
        restart();
        mEvents.mLines.clear();
        mpController->playScene(key(c.mpScene));
        EXPECT_EQ(view().isHoldToSkipVisible(), c.mbOffered);
        // Called directly, even where nothing was offered, so the handler's own conditions are
        // tested and not just the button's visibility. The button is gone afterwards in each case,
        // also on the client whose scene goes on.
        mpController->onEndNarrativeSequence();
        EXPECT_EQ(closes(), c.mbClosed ? 1u : 0u);
        EXPECT_EQ(mpController->isActive(), !c.mbClosed);
        EXPECT_FALSE(view().isHoldToSkipVisible());
        MultiPlayerModel::destroy();
    }
}

TEST_F(NarrativeDialogTest, AHiddenPoseHidesAllAndAPosePastTheListKeepsThePreviousSpeaker)
{
    // Has to be in place before the scene starts, so that the warning is caught whichever step
    // raises it.
    LogCapture log(LogCapture::kAllLevels);
    mpController->playScene(key("Scene_Poses"));
    // A pose without a frame is the atlas alone.
    EXPECT_EQ(view().speakerImage(), "DialogueImages");
    // A pose change is a speaker change: the line follows after the wait.
    mpController->advance(false);
    // Each wait of 0.2 s outlasts the speaker-out delay, which is over by 0.18 s; without it the
    // old pose and text would still be showing.
    wait(0.2);
    EXPECT_TRUE(view().isHidden());
    EXPECT_EQ(view().side(), HUDNarrativeDialog::kNoSide);
    mpController->advance(false);
    wait(0.2);
    EXPECT_FALSE(view().isHidden());
    EXPECT_EQ(view().speakerImage(), "DialogueImages:Hero_Calm");
    mpController->advance(false);
    wait(0.2);
    EXPECT_EQ(message(), "ghi");
    EXPECT_EQ(view().speakerImage(), "DialogueImages:Hero_Calm");
    EXPECT_EQ(view().speakerName().str(), "Hero");
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[NarrativeDialog] scene Scene_Poses line 3: pose 7 outside speaker 1's 2 poses"),
              1u);
}

TEST_F(NarrativeDialogTest, InArabicALineShowsAtOnceAndTheTapAdvances)
{
    Kiv::Base::setLanguage(0);
    mpController->playScene(key("Scene_Typing"));
    EXPECT_FALSE(view().isTyping());
    EXPECT_EQ(view().visibleCharacters(), 100u);
    // Only gets past the 0.75 s in which taps are ignored. With no typing left to complete, the
    // first tap that counts already advances.
    wait(0.8);
    mpController->onClickedScreen();
    EXPECT_EQ(message(), std::string(200, 'b'));
}

TEST_F(NarrativeDialogTest, TheVoiceOverIsTheLanguagesElseEnglishElseNone)
{
    // The scene's first line lists French before English, so the English case shows that the
    // choice goes by language and not by position. Language 2 has no recording on that line and
    // falls back to English.
    const struct {
        int32_t mLanguage;
        const char* mpFirst;
    } cases[] = {{4, "vo_fr"}, {2, "vo_en"}, {Kiv::Base::kLanguageEnglish, "vo_en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLanguage);
        Kiv::Base::setLanguage(c.mLanguage);
        restart();
        mpController->playScene(key("Scene_Languages"));
        EXPECT_EQ(view().voiceOverName(), c.mpFirst);
    }
    // The second line has only German: an English player hears nothing and
    // the line waits for a tap.
    mpController->advance(false);
    EXPECT_EQ(view().voiceOverName(), "");
    wait(5.0);
    EXPECT_EQ(message(), "abc");
    EXPECT_TRUE(mAudio.mRequests.empty());
}

TEST_F(NarrativeDialogTest, AReloadReplaysTheSceneUntilTheFirstAdvance)
{
    mpController->playScene(key("Scene_Typing"));
    wait(1.0);
    mpController->replayCurrent();
    EXPECT_EQ(message(), std::string(100, 'a'));
    EXPECT_EQ(view().visibleCharacters(), 0u);
    // The first advance drops the remembered scene (its id becomes 0), so the replay after it
    // leaves the second line standing instead of going back to the first.
    mpController->advance(false);
    EXPECT_EQ(mpController->sceneId(), 0u);
    mpController->replayCurrent();
    EXPECT_EQ(message(), std::string(200, 'b'));
}

TEST_F(NarrativeDialogTest, AMissingSceneOrOneWithoutLinesChangesNothing)
{
    mpController->playScene(key("Scene_Typing"));
    // Both refused scenes are tried while another one runs: neither may end it nor replace its
    // line.
    mpController->playScene(key("Scene_Missing"));
    EXPECT_TRUE(mpController->isActive());
    EXPECT_EQ(message(), std::string(100, 'a'));
    mpController->playScene(key("Scene_Empty"));
    EXPECT_TRUE(mpController->isActive());
    EXPECT_EQ(message(), std::string(100, 'a'));
}

TEST_F(NarrativeDialogTest, AGoneControllerDropsItsPendingCalls)
{
    mpController->playScene(key("Scene_SameThenChange"));
    mpController->advance(false);
    mpController->advance(false);
    EXPECT_TRUE(mpController->isAdvancePending());
    // Destroyed with the speaker change still queued. The wait outlasts that delay and has no
    // expectation of its own: a call that was not dropped would show as a crash or a sanitizer
    // report.
    mpController.reset();
    // The speaker change would reach a freed controller here.
    wait(0.5);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The box's own events as the layout raises them: a tap counts from the
// player of the input map's device kind, the hold from local player 0.
// Devices 5 and 6 are the controllers of player indices 0 and 1.
TEST_F(NarrativeDialogTest, TheBoxPassesOnlyTheRightPlayersTapAndHold)
{
    Kiv::Gameplay::CActor* first = mpWorld->addPlayer();
    Kiv::Gameplay::CActor* second = mpWorld->addPlayer();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(second, 1, 1);
    InputMap::create();
    // Sends the event to the box's root with the device in mValue, so the view's own handling and
    // the player check are run, which a direct call to onClickedScreen would bypass.
    auto send = [&](const char* name, int32_t device) {
        Kiv::Composite::Event event(Kiv::Composite::eventIdFromName(name));
        event.mValue = device;
        view().getView()->dispatch(event, false);
    };
    const struct {
        const char* mpName;
        uint8_t mDeviceKind;
        int32_t mDevice;
        bool mbCounts;
    } taps[] = {{"player 0's tap with device kind 0", 0, 5, true},
                {"player 1's tap with device kind 0", 0, 6, false},
                {"player 1's tap with device kind 1", 1, 6, true},
                {"player 0's tap with device kind 1", 1, 5, false}};
    for (const auto& c : taps) {
        SCOPED_TRACE(c.mpName);
        InputMap::get()->setDeviceKind(c.mDeviceKind);
        restart();
        mpController->playScene(key("Scene_Typing"));
        // After 0.8 s taps count and the 100 characters are still typing, so a tap that is let
        // through shows as completed text and a refused one leaves the typing going.
        wait(0.8);
        ASSERT_TRUE(view().isTyping());
        send(HUDNarrativeDialog::kClickedEvent, c.mDevice);
        EXPECT_EQ(view().isTyping(), !c.mbCounts);
    }
    const struct {
        const char* mpName;
        int32_t mDevice;
        bool mbCloses;
    } holds[] = {{"player 1's hold", 6, false}, {"player 0's hold", 5, true}};
    // The device kind is still 1 from the last tap case, yet player 0's hold closes the scene: the
    // hold does not follow the device kind. It also comes before any frame has run, so the opening
    // 0.75 s that blocks taps does not block it.
    for (const auto& c : holds) {
        SCOPED_TRACE(c.mpName);
        restart();
        mEvents.mLines.clear();
        mpController->playScene(key("Scene_Skippable"));
        send(HUDNarrativeDialog::kEndSequenceEvent, c.mDevice);
        EXPECT_EQ(closes(), c.mbCloses ? 1u : 0u);
    }
    InputMap::destroy();
    // The two actors belong to the world that TearDown frees, so the static player table must let
    // go of them first.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

} // namespace
} // namespace Kiv::Solvane
