// The client game object as the application drives it: its start-up steps
// against the golden, the update, the suspend and background states, the
// glyph switch, opened URLs and the bundle test.
#include "Client/App/HostHooks.h"
#include "Client/App/OnlineSessionRecord.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/GameProcessState.h"
#include "Client/App/Tests/InlineFrames.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "KivComposite/Root/AudioEngine.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Modules/GamePingController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Helpers/SolvaneFocusEngine.h"
#include "Client/Modules/DefaultFocusEngine.h"
#include "Client/Modules/InputContextFocusEngine.h"
#include "Client/Models/LocalNotification.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "FakePlatform.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/ElementRegistration.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/ProgramArguments.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace S = Kiv::Solvane;
using Kiv::Platform::UIApplication;
using Kiv::Platform::UNUserNotificationCenter;
using S::SolvaneClientGame;
using S::SolvaneClientMain;

namespace {

// Each read, write or clear of gTrace holds this mutex, because the hook runs on whichever thread
// does the traced step. That can be the frame thread when a test keeps it running.
std::mutex gTraceMutex;
std::vector<std::string> gTrace;

// SetUp installs this as the trace hook. The text is copied into a string, so the pointer needs to
// stay valid only for the length of the call. Lines are appended, so their order in gTrace is the
// order in which the steps took the lock.
void writeTrace(const char* line)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gTrace.emplace_back(line);
}

// Returns copies in written order, so back() is the latest match, and the result can be read
// without the lock. The match is textual: "game 2" finds "game 22 no launch url" as well as a line
// for step 2. A caller that takes back() needs at least one match.
std::vector<std::string> traceWithPrefix(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    std::vector<std::string> found;
    for (const std::string& line : gTrace) {
        // Searching from position 0 backwards can match only at the very start, which makes rfind
        // a starts-with test.
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

UNUserNotificationCenter& centre() { return UNUserNotificationCenter::currentNotificationCenter(); }

// Something left behind by an earlier run: a pending and a delivered
// notification and a badge.
void leaveNotifications()
{
    Kiv::Platform::UNNotificationRequest old;
    old.mIdentifier = "old";
    old.mContent.mTitle = "t";
    old.mContent.mBody = "b";
    old.mTrigger.mTimeInterval = 5.0;
    // The pending request, the delivered notification and the badge of 3 are three separate things
    // to clear. Leaving all three lets a test notice a clearing that misses one of them.
    centre().addNotificationRequest(old, {});
    centre().injectDelivered({"delivered", false});
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(3);
}

// The client, the notification centre, the defaults and the hooks are shared by the whole process,
// so this fixture puts them into a known state before each test and takes them down after it. A
// test calls start() to get a running application and then reaches the game through
// SolvaneClientGame::current().
class ClientGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner block releases the lock before the rest of the set-up. std::mutex is not
            // recursive, so a lock still held while the same thread writes a trace line would hang
            // the test.
            std::lock_guard<std::mutex> lock(gTraceMutex);
            gTrace.clear();
        }
        // The hook has to be in place before start(), since the start-up steps are traced and the
        // tests read those lines afterwards.
        S::HostHooks hooks;
        hooks.mpTrace = &writeTrace;
        S::setHostHooks(hooks);
        // createApplication builds its application through this factory. The cast to
        // SolvaneClientMain in start() relies on it.
        Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
        centre().reset();
        UIApplication::sharedApplication().reset();
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        S::LocalNotification::resetPool();
    }
    void TearDown() override
    {
        // The application goes first, while its factory and trace hook are still installed. Some
        // tests have already destroyed it themselves, so this call must also work when there is no
        // application left.
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
        // Has to follow the destruction: state dropped earlier could still be used, or made again,
        // by the shutdown.
        S::Testing::forgetGameProcessState();
        S::setHostHooks({});
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::setPresentationRandomSource(nullptr);
    }

    // To be called before start(), so that the application finds the words when it is created and
    // initialised. The member holding them lives as long as the fixture.
    void setArguments(std::vector<std::string> words) { mArguments.set(std::move(words)); }

    // The application with its frame thread stopped (frames run inline).
    SolvaneClientMain* start(const char* launchUrl = nullptr, bool keepFrameThread = false)
    {
        // The static_cast is valid because SetUp registered SolvaneClientMain::create as the
        // factory. Another factory set by a test would make this cast wrong without any error.
        auto* application =
            static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(new S::Testing::FakePlatform()));
        EXPECT_NE(application, nullptr);
        Kiv::GameEntry::initApplication(launchUrl);
        if (!keepFrameThread) {
            // With the frame thread stopped, a frame runs when the test calls runFrame(), so
            // counts per frame are exact and the game can be read without a lock. A test that
            // passes keepFrameThread gives this up, and has to stop the frames before it reads
            // state that they change.
            S::Testing::runFramesOnThisThread(*application);
            EXPECT_FALSE(application->isFrameThreadRunning());
        }
        return application;
    }

private:
    Kiv::Testing::ProgramArguments mArguments;
};

// The order of the steps is the golden's (Testing/solvane_client_game.sh);
// here what they leave behind.
TEST_F(ClientGameTest, InitBuildsTheClientAndShutdownTakesItDown)
{
    // SetUp has just reset the centre and the badge, so without this the checks for empty lists
    // further down would pass even if the start-up cleared nothing.
    leaveNotifications();
    start();
    // With no launch URL, step 22 is the last traced step of the initialisation, so finding it at
    // the end shows that the sequence ran through.
    EXPECT_EQ(traceWithPrefix("game 2").back(), "game 22 no launch url");
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(S::getOnlineSessionRecord(), nullptr);
    EXPECT_NE(S::SolvaneClientNetworking::get(), nullptr);
    EXPECT_NE(S::SolvaneCompositeAudioEngine::get(), nullptr);
    EXPECT_NE(S::InputMap::get(), nullptr);
    EXPECT_NE(S::GamePingController::instance(), nullptr);
    EXPECT_NE(S::FlexHex::manager(), nullptr);
    EXPECT_TRUE(game->startedWorld());
    EXPECT_TRUE(Kiv::Gameplay::hasPipeline(Kiv::Gameplay::DamagePipeline::kDamageKind));
    EXPECT_TRUE(Kiv::Gameplay::hasPipeline(Kiv::Gameplay::DamagePipeline::kHealKind));
    // These are static pointers into the game object. They have to be set by the start-up and null
    // again after the shutdown, otherwise the button images would call into a destroyed game.
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::gamepadBindingProvider(), game);
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::keyboardBindingProvider(), &game->keyboardIntentProvider());
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::idiomSource(), &Kiv::UI::UIMLDocumentManager::mode);
    ASSERT_NE(game->coordinator(), nullptr);
    EXPECT_EQ(game->coordinator()->calls(), (std::vector<std::string>{"start"}));
    EXPECT_EQ(static_cast<void*>(game->coordinator()->getViewHost().getRoot()), static_cast<void*>(game->rootNode()));
    // Both focus factories make the game's kinds.
    std::unique_ptr<Kiv::Composite::FocusEngine> plain(Kiv::Composite::createFocusEngine(0x19DC307E));
    // The key alone selects the kind of engine, and the caller owns what is returned, hence the
    // unique_ptr. The dynamic_casts then check the concrete class, which the returned base pointer
    // does not show.
    std::unique_ptr<Kiv::Composite::FocusEngine> block(Kiv::Composite::createFocusEngine(0xBD074002));
    EXPECT_NE(dynamic_cast<Kiv::Composite::DefaultFocusEngine*>(plain.get()), nullptr);
    auto* blocking = dynamic_cast<Kiv::Composite::InputContextFocusEngine*>(block.get());
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->readDirection(), Kiv::Composite::kFocusNone);
    EXPECT_FALSE(blocking->readActivate());
    // The notifications of an earlier run are gone.
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
    EXPECT_TRUE(centre().deliveredNotifications().empty());
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(S::LocalNotification::isInitialized());

    // Shutdown takes everything down again and leaves the reminders.
    Kiv::GameEntry::destroyApplication();
    // From here on the local game pointer must not be used, because its application has been
    // destroyed. The checks go through the static accessors instead.
    EXPECT_EQ(SolvaneClientGame::current(), nullptr);
    EXPECT_EQ(S::getOnlineSessionRecord(), nullptr);
    EXPECT_EQ(S::SolvaneClientNetworking::get(), nullptr);
    EXPECT_EQ(S::SolvaneCompositeAudioEngine::get(), nullptr);
    EXPECT_EQ(S::InputMap::get(), nullptr);
    EXPECT_EQ(S::GamePingController::instance(), nullptr);
    EXPECT_EQ(S::FlexHex::manager(), nullptr);
    EXPECT_EQ(Kiv::UI::UIMLDocumentManager::get(), nullptr);
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::gamepadBindingProvider(), nullptr);
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::keyboardBindingProvider(), nullptr);
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::idiomSource(), nullptr);
    EXPECT_FALSE(Kiv::Gameplay::hasPipeline(Kiv::Gameplay::DamagePipeline::kDamageKind));
    // The start-up left the pending list empty, as checked above, so the requests counted here are
    // those the shutdown scheduled, one per reminder.
    EXPECT_EQ(centre().pendingNotificationRequests().size(), S::LocalNotification::kReminderCount);
}

TEST_F(ClientGameTest, TheStartUpRegistersTheMarkupActionElements)
{
    start();
    // An inline action in a document's attribute becomes its element, with
    // the inherited duration resolved.
    Kiv::UI::BaseProperty property;
    // Parsing and resolving are two steps: parse() takes in the text of the action, and resolve()
    // builds the element from it. The resolving needs the registrations made by start().
    ASSERT_TRUE(property.parse("{MoveTo X=10 Y=20 Duration=0.25}"));
    Kiv::UI::ActionElement* built = nullptr;
    ASSERT_TRUE(property.resolve(nullptr, &built, Kiv::RTTI::typeOf<Kiv::UI::ActionElement*>()));
    // resolve() hands out a newly built element through a plain pointer, so the test takes
    // ownership at once. A failing assertion further down then leaks nothing.
    std::unique_ptr<Kiv::UI::ActionElement> owned(built);
    auto* move = dynamic_cast<Kiv::UI::MoveToElement*>(built);
    ASSERT_NE(move, nullptr);
    // Exact comparison is fine here, since 10 and 0.25 both have exact float representations.
    EXPECT_EQ(move->mX, 10.0f);
    EXPECT_EQ(move->mDuration, 0.25f);
    // The registry is keyed by the FNV-1a hash of the tag text, so the spelling and the case of
    // each name matter. The stream output names the tag, because a failed lookup by hash would not
    // show which one was absent.
    for (const char* tag : {"Actions", "ParallelActions", "Dispatch", "Trigger", "AlphaTo", "TintTo", "ScaleTo",
                            "RotateTo", "Delay", "MoveTo", "MoveBy"})
        EXPECT_NE(Kiv::UI::UIMLTypeRegistry::get().findFactory(Kiv::Base::hashFnv1a(tag)), nullptr) << tag;
}

TEST_F(ClientGameTest, TheStartUpRegistersTheBuiltInElementTagsAndConverters)
{
    start();
    const Kiv::UI::UIMLTypeRegistry& registry = Kiv::UI::UIMLTypeRegistry::get();
    uint32_t count = 0;
    const Kiv::UI::ElementTag* tags = Kiv::UI::builtInElementTags(count);
    // The loop below is bounded by this count, so a wrong one ends the test here. The number is
    // pinned: adding or removing a built-in tag means changing it here and in the total further
    // down.
    ASSERT_EQ(count, 91u);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(registry.findType(tags[i].mKey), tags[i].mpType) << tags[i].mpName;
    // The sum holds only if no game tag shares a key with a built-in one. A single shared key,
    // stored once, would give one less than the sum.
    EXPECT_EQ(registry.tagCount(), 91u + S::kGameMarkupTagCount) << "the game's tags are all its own";
    EXPECT_EQ(registry.converterCount(), 38u);
    // An attribute text reaches a member through its converter.
    Kiv::Math::Vector3 offset{};
    // Two components are given for a three-component vector. The conversion still succeeds, and
    // the second number lands in y as 2.
    const Kiv::Base::String text("1,2");
    const Kiv::UI::ConverterEntry* entry =
        registry.findConverter(Kiv::RTTI::typeOf<Kiv::Base::String>(), Kiv::RTTI::typeOf<Kiv::Math::Vector3>());
    ASSERT_NE(entry, nullptr);
    // The converter works on untyped pointers, so the type passed beside each pointer must be the
    // real type of what it points to. The return value tells whether the text could be converted.
    EXPECT_TRUE(entry->mpConvert(Kiv::RTTI::typeOf<Kiv::Base::String>(), &text,
                                 Kiv::RTTI::typeOf<Kiv::Math::Vector3>(), &offset));
    EXPECT_EQ(offset.y, 2.0f);
    // An unknown tag in a document still makes a plain element.
    const Kiv::UI::FactoryEntry* plain = registry.creatorForTag(Kiv::Base::hashFnv1a("NoSuchTag"));
    ASSERT_NE(plain, nullptr);
    // creatorForTag falls back to a plain entry for an unknown tag, so a misspelt tag in a
    // document gives an element and no null. The factory receives its own entry as an argument.
    std::unique_ptr<Kiv::UI::BaseElement> element(plain->mpFactory(*plain, nullptr));
    ASSERT_NE(element, nullptr);
    // Comparing the type info demands exactly BaseElement; a derived element would pass a
    // dynamic_cast but fails here.
    EXPECT_EQ(element->getTypeInfo(), Kiv::RTTI::typeOf<Kiv::UI::BaseElement>());
}

TEST_F(ClientGameTest, EachFrameTheUpdateStepsTheWorldOnceAndRunsTheCoordinatorTree)
{
    SolvaneClientMain* application = start();
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    S::SolvaneCompositeAudioEngine* music = S::SolvaneCompositeAudioEngine::get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Kiv::Composite::getAudioEngine(), music) << "the scene graph plays through it";
    // A finished child flow goes at the next update.
    struct Child : Kiv::Composite::Coordinator {
        Child() : Coordinator(nullptr) {}
        void start() override {}
    };
    // The running flow stays.
    const uint32_t flows = game->coordinator()->getChildCount();
    // The child is handed over to the coordinator by addChild, so the test does not delete it.
    // After the next runFrame() the pointer must not be used, as the finished child has been
    // dropped by then.
    auto* child = new Child();
    ASSERT_TRUE(game->coordinator()->addChild(child));
    child->finish();
    // The engine's update counter shows how often the game's update ran. Two frames must add
    // exactly 2; an engine driven from two places in one frame would add 4.
    const uint64_t before = music->updates();
    application->runFrame();
    application->runFrame();
    EXPECT_EQ(music->updates(), before + 2);
    EXPECT_EQ(game->coordinator()->getChildCount(), flows);
    // requestLayout lays out at the next update, once.
    const uint32_t layouts = game->layouts();
    // One request followed by two frames must give one layout: the first frame serves the request
    // and the second must find it cleared. The direct layout() afterwards counts at once, with no
    // frame, which makes the total layouts + 2.
    game->requestLayout();
    application->runFrame();
    application->runFrame();
    EXPECT_EQ(game->layouts(), layouts + 1);
    game->layout();
    EXPECT_EQ(game->layouts(), layouts + 2);
}

// The calls of the state table in turn, and what exists after each.
TEST_F(ClientGameTest, PauseResumeBackgroundAndForegroundFollowTheStateTable)
{
    start();
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    // Shows the record, the networking and the music engine as one letter each, with a dash for
    // one that does not exist. "RNM" means that all three exist and "---" that none does.
    auto live = [] {
        return std::string(S::getOnlineSessionRecord() ? "R" : "-") + (S::SolvaneClientNetworking::get() ? "N" : "-") +
               (S::SolvaneCompositeAudioEngine::get() ? "M" : "-");
    };
    // Reading also prepares the next step: the result is taken first, then the notifications and
    // the badge are put back. It must therefore run exactly once per step, after the call under
    // test. Without the refill, one clearing would make each later step look as if it had cleared
    // too.
    auto cleared = [] {
        const bool empty = centre().pendingNotificationRequests().empty() && centre().deliveredNotifications().empty() &&
                           UIApplication::sharedApplication().applicationIconBadgeNumber() == 0;
        leaveNotifications();
        return empty;
    };
    // Fills the centre for the first row; for the later rows cleared() does it.
    leaveNotifications();

    struct Step {
        void (SolvaneClientGame::*mpCall)();
        const char* mpName;
        bool mbPaused;
        bool mbBackground;
        const char* mpLive;
        bool mbCleared; // notifications and badge cleared by the call
    };
    // The rows are one continuous run, so their order matters: each call starts from the state the
    // row before it left. Entering the background ends a pause, which is why mbPaused turns from
    // true to false there. In the background, pause and resume change nothing until
    // enterForeground brings the three objects back.
    const Step steps[] = {
        {&SolvaneClientGame::resume, "resume without pause", false, false, "RNM", false},
        {&SolvaneClientGame::enterForeground, "foreground without background", false, false, "RNM", false},
        {&SolvaneClientGame::pause, "pause", true, false, "RNM", false},
        {&SolvaneClientGame::pause, "pause again", true, false, "RNM", false},
        {&SolvaneClientGame::resume, "resume after pause", false, false, "RNM", true},
        {&SolvaneClientGame::pause, "pause before background", true, false, "RNM", false},
        {&SolvaneClientGame::enterBackground, "background while paused", false, true, "---", false},
        {&SolvaneClientGame::enterBackground, "background again", false, true, "---", false},
        {&SolvaneClientGame::pause, "pause in background", false, true, "---", false},
        {&SolvaneClientGame::resume, "resume in background", false, true, "---", false},
        {&SolvaneClientGame::enterForeground, "foreground", false, false, "RNM", true},
    };
    for (const Step& step : steps) {
        (game->*step.mpCall)();
        EXPECT_EQ(game->isPaused(), step.mbPaused) << step.mpName;
        EXPECT_EQ(game->isInBackground(), step.mbBackground) << step.mpName;
        EXPECT_EQ(live(), step.mpLive) << step.mpName;
        EXPECT_EQ(cleared(), step.mbCleared) << step.mpName;
    }
    // One hard suspend and one return reached the coordinator; the
    // background scheduled the reminders once.
    EXPECT_EQ(game->coordinator()->calls(), (std::vector<std::string>{"start", "hardSuspend", "resume"}));
    // The table calls enterBackground twice in a row, so a single trace line shows that the second
    // call returned without doing the work again.
    EXPECT_EQ(traceWithPrefix("game background").size(), 1u);
}

TEST_F(ClientGameTest, ShutdownInTheBackgroundLeavesWhatItDidNotOwn)
{
    start();
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    game->enterBackground();
    // Made by someone else while the game is in the background.
    S::SolvaneCompositeAudioEngine* stray = S::SolvaneCompositeAudioEngine::create();
    // The background state has already removed the game's own engine and record, so these two are
    // new objects. The shutdown has to go by what the game owns and not by what exists, or it
    // would destroy them.
    S::createOnlineSessionRecord();
    Kiv::GameEntry::destroyApplication();
    // Comparing addresses shows that the same engine survived, and not that one was destroyed and
    // another made.
    EXPECT_EQ(S::SolvaneCompositeAudioEngine::get(), stray);
    EXPECT_NE(S::getOnlineSessionRecord(), nullptr);
    // The engine and the record belong to this test, and both are global. Left in place, they
    // would be found by the next test.
    S::SolvaneCompositeAudioEngine::destroy();
    S::destroyOnlineSessionRecord();
}

TEST_F(ClientGameTest, TheHostsLifecycleReachesTheGame)
{
    // The frame thread is kept, so the suspend and resume calls are made while frames run, as on a
    // device. Each state is read straight after its call, which requires the change to be complete
    // when the call returns.
    start(nullptr, true);
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    Kiv::GameEntry::suspendApplication();
    EXPECT_TRUE(game->isPaused());
    Kiv::GameEntry::resumeApplication();
    EXPECT_FALSE(game->isPaused());
    // The hard suspend is the one that maps to the background: the networking object goes away
    // with it and is made again by the matching return. The plain suspend before it just pauses
    // the game.
    Kiv::GameEntry::suspendApplicationHard();
    EXPECT_TRUE(game->isInBackground());
    EXPECT_EQ(S::SolvaneClientNetworking::get(), nullptr);
    Kiv::GameEntry::resumeApplicationFromHard();
    EXPECT_FALSE(game->isInBackground());
    EXPECT_NE(S::SolvaneClientNetworking::get(), nullptr);
}

// The switch follows the player's setting in the user settings, where the
// settings screen and the device defaults keep it.
TEST_F(ClientGameTest, TheGlyphEventSwitchesTheImagesOnlyOnAChange)
{
    // Declared before start(), so that the start-up already reads the settings from this file, and
    // alive until the end of the test, as the setting is changed several times.
    Kiv::Testing::UserSettingsFile user;
    // The game's data stays where it is; only the settings are this test's.
    Kiv::Platform::HostProfile::current().setExecutableFolder("");
    start();
    ASSERT_TRUE(Kiv::UI::InputDeviceButtonImage::glyphsShown());
    // A listener is a plain function with a context pointer. The same pair has to be given again
    // to remove it, and the context must outlive the registration.
    struct Heard {
        std::vector<bool> mValues;
        static void listen(void* self, bool visible) { static_cast<Heard*>(self)->mValues.push_back(visible); }
    } heard;
    Kiv::UI::InputDeviceButtonImage::addGlyphListener(&Heard::listen, &heard);
    // The event carries no value; its handler reads the setting itself and compares it with what
    // is shown. Glyphs start as shown, so the first publish is no change. After the setting
    // becomes false, two publishes give one call with false, and after it returns to true the next
    // one gives a call with true.
    auto publish = [] { Kiv::Base::gClientEventBus.publish(SolvaneClientGame::kEventGlyphVisibilityChanged); };
    publish();
    EXPECT_TRUE(heard.mValues.empty());
    S::ClientSettings::setShowHudGlyphs(false);
    publish();
    publish();
    EXPECT_EQ(heard.mValues, (std::vector<bool>{false}));
    // Another store's key of the same name is not the setting.
    Kiv::Platform::NSUserDefaults::standardUserDefaults().setBool("show_hud_glyphs", true);
    publish();
    EXPECT_EQ(heard.mValues, (std::vector<bool>{false}));
    S::ClientSettings::setShowHudGlyphs(true);
    publish();
    EXPECT_EQ(heard.mValues, (std::vector<bool>{false, true}));
    // heard is a local, so the listener has to go before the function ends; otherwise the image
    // class would keep a pointer to a dead object.
    Kiv::UI::InputDeviceButtonImage::removeGlyphListener(&Heard::listen, &heard);
}

TEST_F(ClientGameTest, LaunchUrlsBecomeRequestsOnlyWhenTheFactoryKnowsThem)
{
    struct Case {
        const char* mpUrl;
        const char* mpLine; // the init's last step, then what the URL gave
        size_t mRequests;
    };
    const Case cases[] = {
        {nullptr, "game 22 no launch url", 0},
        {"solvane://unknown?screen=x", "game url no request", 0},
        {"solvane://goto", "game url no request", 0},
        {"solvane://goto?screen=store", "game url request", 1},
        {"solvane://dropin/?matchPIN=1234&timestamp=99", "game url request", 1},
    };
    // Each case runs a complete application from start to destruction. The trace is cleared in
    // between, so that back() cannot pick up a line written for the case before.
    for (const Case& entry : cases) {
        {
            std::lock_guard<std::mutex> lock(gTraceMutex);
            gTrace.clear();
        }
        start(entry.mpUrl);
        SolvaneClientGame* game = SolvaneClientGame::current();
        ASSERT_NE(game, nullptr);
        const std::vector<std::string> lines = traceWithPrefix("game 2");
        const std::vector<std::string> urls = traceWithPrefix("game url");
        // Without a URL the last numbered step is compared, with a URL the last "game url" line.
        // When no such line was written, the empty text stands in for it, so the comparison fails
        // cleanly and back() is not called on an empty list.
        EXPECT_EQ(entry.mpUrl ? (urls.empty() ? "" : urls.back()) : lines.back(), entry.mpLine) << entry.mpUrl;
        EXPECT_EQ(game->coordinator()->calls().size(), 1 + entry.mRequests) << entry.mpUrl;
        // The menus' flow takes the game's records: the coordinator keeps
        // none.
        EXPECT_EQ(game->coordinator()->keptRequest(), nullptr) << entry.mpUrl;
        // Destroyed here and not left to TearDown, because the next pass of the loop creates
        // another application.
        Kiv::GameEntry::destroyApplication();
    }
}

// An opened URL from the main thread while frames run is handled by the
// frame thread's next posted-task pass (in the scene graph's update), never
// during the game's update.
class ClientGameConcurrency : public ClientGameTest {};

TEST_F(ClientGameConcurrency, UrlsFromTheMainThreadReachTheCoordinatorInTheNextPostedPass)
{
    setArguments({"--fps", "0"});
    SolvaneClientMain* application = start(nullptr, true);
    ASSERT_TRUE(application->isFrameThreadRunning());
    application->tick();
    // Posting only queues the URL. The ticks that follow give the frame thread the frames in which
    // to take it up.
    Kiv::GameEntry::postOpenUrl("solvane://goto?screen=store");
    application->tick();
    application->tick();
    std::vector<std::string> lines;
    {
        // The whole trace is copied under the lock because the frame thread is still running and
        // may append. Iterators into gTrace itself would become invalid as it grows.
        std::lock_guard<std::mutex> lock(gTraceMutex);
        lines = gTrace;
    }
    const auto url = std::find(lines.begin(), lines.end(), "game url request");
    ASSERT_NE(url, lines.end());
    // The nearest frame line before it is the frame's input, not the game's
    // update.
    auto before = url;
    // Walks back from the URL line to the nearest frame marker. The order "game update", "input
    // frame", "game url request" stops at the input line and passes; with "game update" between
    // the other two it stops there and fails. If neither marker exists, the walk ends on the first
    // line, which the check below then judges.
    while (before != lines.begin()) {
        --before;
        if (before->rfind("input frame", 0) == 0 || before->rfind("game update", 0) == 0)
            break;
    }
    EXPECT_EQ(before->rfind("input frame", 0), 0u) << *before;
    // Stopped frames: the coordinator can be read.
    Kiv::GameEntry::suspendApplication();
    SolvaneClientGame* game = SolvaneClientGame::current();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->coordinator()->calls().size(), 2u);
    // The first call is "start". The request's entry is matched by its beginning only, so further
    // text after the word is allowed.
    EXPECT_EQ(game->coordinator()->calls()[1].rfind("request", 0), 0u);
}

TEST(DeepLinkFactory, PathsAndKeysMakeTheGamesTwoRequests)
{
    struct Case {
        const char* mpUrl;
        // 0 serves as the mark for a URL that makes no link, so neither KIND may have that value.
        uint32_t mKind; // 0: none
        const char* mpValue; // screen or match PIN
        // Leading blanks are skipped, a sign is accepted, and reading stops at the first other
        // character: "  42abc" gives 42, "-12ab" gives -12, and "x" or an empty value gives 0.
        // Values beyond the 32-bit range stop at its ends, so 99999999999 becomes 2147483647. The
        // field is 64 bits wide, so the comparison itself cannot wrap.
        int64_t mTimestamp;
    };
    const uint32_t gotoKind = S::DeepLinkGotoScreen::KIND;
    const uint32_t joinKind = S::DeepLinkJoinMatch::KIND;
    // The rows fix the exact path forms. goto takes no slash before the question mark and needs a
    // screen key, while the three join paths need the slash and both matchPIN and timestamp. Case
    // counts, so "Goto" is unknown. An absent timestamp refuses the link, whereas an empty or
    // unreadable one still makes it, with 0.
    const Case cases[] = {
        {"solvane://goto?screen=store&x=1", gotoKind, "store", 0},
        {"solvane://goto?x=1", 0, "", 0},
        {"solvane://Goto?screen=store", 0, "", 0},
        {"solvane://dropin/?matchPIN=77&timestamp=  42abc", joinKind, "77", 42},
        {"solvane://inviteAccept/?matchPIN=5&timestamp=x", joinKind, "5", 0},
        {"solvane://activityJoin/?matchPIN=5&timestamp=-3", joinKind, "5", -3},
        {"solvane://dropin/?matchPIN=77", 0, "", 0},
        {"solvane://dropin?matchPIN=77&timestamp=1", 0, "", 0},
        {"solvane://goto/?screen=store", 0, "", 0},
        {"solvane://dropin/?matchPIN=1&timestamp=-12ab", joinKind, "1", -12},
        {"solvane://dropin/?matchPIN=1&timestamp=+7", joinKind, "1", 7},
        {"solvane://dropin/?matchPIN=1&timestamp=99999999999", joinKind, "1", 2147483647},
        {"solvane://dropin/?matchPIN=1&timestamp=-99999999999999999999", joinKind, "1", -2147483647 - 1},
        {"solvane://dropin/?matchPIN=1&timestamp=", joinKind, "1", 0},
        {"no scheme", 0, "", 0},
        {"", 0, "", 0},
    };
    for (const Case& entry : cases) {
        // The caller owns the returned link, and null is the answer for a URL the factory does not
        // take, including an empty one.
        std::unique_ptr<Kiv::Composite::DeepLink> link(
            Kiv::Composite::createDeepLink(&S::SolvaneDeepLinkFactory::instance(), entry.mpUrl));
        if (!entry.mKind) {
            EXPECT_EQ(link, nullptr) << entry.mpUrl;
            continue;
        }
        ASSERT_NE(link, nullptr) << entry.mpUrl;
        EXPECT_TRUE(link->isType(entry.mKind)) << entry.mpUrl;
        EXPECT_FALSE(link->isType(entry.mKind == gotoKind ? joinKind : gotoKind)) << entry.mpUrl;
        // Set on the original just before the cloning, so that the 0 expected below shows that a
        // clone starts unconsumed and does not take the mark over. All value checks after this
        // read the copy, which tests the parsing and the cloning together.
        link->mConsumed = 1;
        std::unique_ptr<Kiv::Composite::DeepLink> copy(link->clone());
        EXPECT_EQ(copy->mConsumed, 0) << entry.mpUrl;
        if (entry.mKind == gotoKind) {
            auto* screen = static_cast<S::DeepLinkGotoScreen*>(copy.get());
            EXPECT_EQ(screen->mScreen, entry.mpValue);
            // The screen key stays in the parameter list beside the others: "screen=store&x=1"
            // gives two entries and not one.
            EXPECT_EQ(screen->mParameters.size(), 2u);
        } else {
            auto* join = static_cast<S::DeepLinkJoinMatch*>(copy.get());
            EXPECT_EQ(join->mMatchPin, entry.mpValue) << entry.mpUrl;
            EXPECT_EQ(join->mTimestamp, entry.mTimestamp) << entry.mpUrl;
        }
    }
}

// The drop-in link a player shares, made from the bundle's deep-link base,
// is what the game's factory reads back as a match to join.
TEST(DeepLinkFactory, ASharedDropInLinkComesBackAsAJoinRecord)
{
    const Kiv::Platform::HostProfile host;
    const std::string base = host.infoValue("KIVDeepLinkURL");
    EXPECT_EQ(base, "solvane://");
    // The empty PIN shows that the key's presence counts, not its value: the link still comes back
    // as a join record, with an empty PIN.
    for (const char* pin : {"AB12", ""}) {
        // The time goes in as an unsigned 64-bit number but is read back within the 32-bit range.
        // 1700000000 lies below 2147483647 and returns unchanged; a larger one would come back as
        // that limit.
        const std::string url = S::MultiPlayerModel::dropInLink(base.c_str(), pin, 1700000000ull);
        std::unique_ptr<Kiv::Composite::DeepLink> link(
            Kiv::Composite::createDeepLink(&S::SolvaneDeepLinkFactory::instance(), url));
        ASSERT_NE(link, nullptr) << url;
        ASSERT_TRUE(link->isType(S::DeepLinkJoinMatch::KIND)) << url;
        const auto* join = static_cast<const S::DeepLinkJoinMatch*>(link.get());
        EXPECT_EQ(join->mMatchPin, pin);
        EXPECT_EQ(join->mTimestamp, 1700000000);
    }
}

TEST(DeepLinkFactory, ACloneOutlivesItsOriginal)
{
    // Held by a plain pointer because the original is deleted on purpose before the copy is read.
    // A clone that shared its strings or parameters with the original would then be reading freed
    // memory. The scheme "x" shows that the factory goes by path and keys, not by the scheme.
    auto* screen = static_cast<S::DeepLinkGotoScreen*>(
        Kiv::Composite::createDeepLink(&S::SolvaneDeepLinkFactory::instance(), "x://goto?screen=home&tab=2"));
    ASSERT_NE(screen, nullptr);
    std::unique_ptr<Kiv::Composite::DeepLink> copy(screen->clone());
    delete screen;
    const auto* kept = static_cast<const S::DeepLinkGotoScreen*>(copy.get());
    EXPECT_EQ(kept->mScreen, "home");
    const Kiv::Composite::DeepLinkQuery expected = {{"screen", "home"}, {"tab", "2"}};
    EXPECT_EQ(kept->mParameters, expected);
}

TEST(ClientGameSettings, TheBundleTestAndTheIdiomIndex)
{
    struct Bundle {
        const char* mpRunning;
        const char* mpRelease;
        bool mbDiffers;
    };
    // The running identifier counts as the same when it begins with the release one, so the
    // ".beta" suffix does not differ. "com.kiv.solvanf" differs in its last letter and "com.kiv"
    // is too short to contain the release identifier. Empty and null count as different.
    const Bundle bundles[] = {
        {"com.kiv.solvane", "com.kiv.solvane", false},
        {"com.kiv.solvane.beta", "com.kiv.solvane", false},
        {"com.kiv.solvanf", "com.kiv.solvane", true},
        {"com.kiv", "com.kiv.solvane", true},
        {"", "com.kiv.solvane", true},
        {nullptr, "com.kiv.solvane", true},
    };
    for (const Bundle& entry : bundles)
        EXPECT_EQ(S::bundleDiffers(entry.mpRunning, entry.mpRelease), entry.mbDiffers)
            << (entry.mpRunning ? entry.mpRunning : "(null)");
    // The host runs the release identifier.
    EXPECT_STREQ(S::releaseBundleId(), "com.kiv.solvane");

    // Indexed by the family number: 2 gives 1, 3 gives 2, 5 gives 3, and the rest give 0. The
    // loop's bound of 7 must match the length of this table.
    const int32_t idioms[] = {0, 0, 1, 2, 0, 3, 0};
    for (uint32_t family = 0; family < 7; ++family)
        EXPECT_EQ(S::idiomIndexOfFamily(family), idioms[family]) << family;
    EXPECT_EQ(S::clampIdiom(3), 3);
    // Too large a value becomes 2, not the highest valid index 3, so this is a fallback and no
    // clamp to the nearest end.
    EXPECT_EQ(S::clampIdiom(4), 2);
    EXPECT_EQ(S::clampIdiom(9), 2);
}

TEST(DocumentManager, AssetRootDocumentIdiomAndTheme)
{
    using Kiv::UI::UIMLDocumentManager;
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    // A second create() returns the existing manager and makes no other, so the single destroy()
    // at the end is enough.
    ASSERT_EQ(UIMLDocumentManager::create(), manager);
    // Empty names are not taken as an application document, so the counter stays at 0. The next
    // call, with both names given, is the one that raises it to 1.
    manager->setApplicationDocument("", "");
    EXPECT_EQ(manager->applications(), 0u);
    manager->setApplicationDocument("Solvane", "build://UI/App");
    EXPECT_EQ(manager->assetRoot(), "root://Projects/Solvane/Assets/");
    EXPECT_EQ(manager->documentUrl(), "build://UI/App.xaml");
    EXPECT_EQ(manager->documentHash(), 0x45390705u);
    EXPECT_EQ(manager->applications(), 1u);
    // New idioms and a new theme reload every document, but only once the
    // application document has been read: here there is no file system.
    manager->setIdiom(0);
    manager->setIdiom(2);
    manager->setTheme(0x0cab4902);
    EXPECT_EQ(manager->applications(), 1u);
    // The idiom and the theme are remembered even though nothing was reloaded: the last idiom set,
    // 2, replaces the 0 before it.
    EXPECT_EQ(manager->idiom(), 2);
    EXPECT_EQ(manager->theme(), 0x0cab4902u);
    EXPECT_EQ(manager->themeStyle(), "panelbutton");
    // A long project name is cut to the limit.
    manager->setApplicationDocument(std::string(400, 'p').c_str(), nullptr);
    // The 400 letters alone would pass the limit, so the root is cut to one character less than
    // kMaxAssetRoot. The null document in the same call leaves the URL reading as it did before.
    EXPECT_EQ(manager->assetRoot().size(), UIMLDocumentManager::kMaxAssetRoot - 1);
    EXPECT_EQ(manager->documentUrl(), "build://UI/App.xaml");
    UIMLDocumentManager::destroy();
    EXPECT_EQ(UIMLDocumentManager::get(), nullptr);
}

} // namespace
