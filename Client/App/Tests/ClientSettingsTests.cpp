/*
 * Drives the ClientSettings functions against a real user settings file and checks them from
 * outside: by the text of the file, the events on the client bus, and the volumes and pads they
 * reach. The fixture writes a start-up file, points the command line at it and reloads, so the
 * section names a test looks up depend on the back end's URL in that text. The settings, the sound
 * layer and the bus are process-wide, so the teardown has to undo what a test left in them. A
 * restart is played within one process by forgetting the process state and calling start() again.
 */
#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivSound/SoundLayer.h"
#include "Platform/Security/Keychain.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace ClientSettings = Kiv::Solvane::ClientSettings;
using Kiv::Solvane::StartupSettings;

namespace {

// The URL becomes part of the section names below: "environment: " plus the URL, and "player: "
// plus the URL, an underscore and the player's id. Changing it here means changing all three.
constexpr char kOnline[] = "[Backend]\nbase_url=https://api.example/\n";
constexpr char kEnvironment[] = "environment: https://api.example/";
constexpr char kLocalSection[] = "player: https://api.example/_local.player";

// What the client bus carried.
struct Published {
    // Values are kept in order of arrival, so comparing a whole vector also checks how many times
    // an event was published.
    std::vector<int32_t> mLevels;
    std::vector<bool> mChainDash;
    // The bus hands back the pointer given at subscription as a bare void*, so only a Published
    // may be registered with these two handlers.
    static void level(void* self, int32_t value) { static_cast<Published*>(self)->mLevels.push_back(value); }
    static void chainDash(void* self, bool value) { static_cast<Published*>(self)->mChainDash.push_back(value); }
};

class ClientSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useStartup(kOnline);
        Kiv::Sound::init(nullptr, 0, 0);
        // A test before may have left the layer's volumes set without
        // shutting it down: start from a first start's.
        Kiv::Sound::setMusicMasterVolume(1.0f);
        Kiv::Sound::setMasterVolume(1.0f);
    }
    void TearDown() override
    {
        ClientSettings::releaseKiosk();
        StartupSettings::reset();
        Kiv::Sound::shutdown();
        Kiv::Sound::resetGlobalParameters();
        // The bus outlives the fixture and holds a pointer to mPublished. Without this an event in
        // a later test would be delivered to a destroyed object.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mPublished);
    }
    // The start-up settings file, with the extra words on the command line.
    void useStartup(const std::string& text, std::vector<std::string> words = {})
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", text));
        // The config option goes ahead of the extra words: {"--language", "vi"} becomes --config,
        // the path, --language, vi.
        words.insert(words.begin(), {"--config", mUser.fileBeside("Startup.ini")});
        mUser.use(words);
        // The reload comes last because it has to see both the new file and the new command line.
        StartupSettings::resetAndLoad();
    }
    // The text of a key as the file holds it, empty when absent.
    std::string stored(const std::string& section, const char* key) const
    {
        const std::string path = mUser.path();
        // The empty default makes a missing key and a key with an empty value look the same to the
        // tests.
        return Kiv::Base::IniSettings::getString(path.c_str(), section.c_str(), key, "").c_str();
    }
    // Looks only at local.player under the URL of kOnline. A test with another id or without a
    // back end has to build the section name and call stored().
    std::string player(const char* key) const { return stored(kLocalSection, key); }
    void subscribe()
    {
        // Events are keyed by the hash of their name. The handler's parameter has to match the
        // type the event carries, an int32_t here and a bool below.
        Kiv::Base::gClientEventBus.subscribe(&mPublished, Kiv::Base::hashFnv1a(ClientSettings::kAimAssistLevelChangedEvent),
                                             &Published::level);
        Kiv::Base::gClientEventBus.subscribe(&mPublished, Kiv::Base::hashFnv1a(ClientSettings::kChainDashChangedEvent),
                                             &Published::chainDash);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Published mPublished;
};

TEST_F(ClientSettingsTest, TheFirstStartMakesThePlayerAndRestoresTheDefaults)
{
    // Subscribed before start(), because restoring the defaults publishes the aim assist level and
    // chain dash, and both are expected below exactly once.
    subscribe();
    // A fixed clock gives the first-run time a known value and keeps the byte-for-byte comparison
    // at the end repeatable.
    Kiv::Testing::ScopedWallClock clock(1700000000.0);
    EXPECT_EQ(ClientSettings::start(), 1);
    EXPECT_EQ(stored(kEnvironment, "current_player"), "local.player");
    EXPECT_EQ(stored(kEnvironment, "version"), "2");
    // The stored flag is already cleared when start() returns, which is why isFirstRun() answers
    // false further down.
    EXPECT_EQ(stored(kEnvironment, "first_run"), "0");
    EXPECT_EQ(ClientSettings::firstRunTime(), 1700000000);
    EXPECT_EQ(player("session_count"), "1");
    // Floats are stored as text with six decimals, so 0.75 is compared as "0.750000".
    EXPECT_EQ(player("music_volume"), "0.750000");
    EXPECT_EQ(player("restore_defaults"), "0");
    EXPECT_EQ(mPublished.mLevels, std::vector<int32_t>{2});
    EXPECT_EQ(mPublished.mChainDash, std::vector<bool>{true});
    EXPECT_FALSE(ClientSettings::isFirstRun());

    // The whole file, byte for byte.
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Client/App/Tests/Golden/first_start_user_ini.txt", mUser.text()), "");
}

TEST_F(ClientSettingsTest, WithoutABackEndTheFirstPlayerIsAUuidThatLeavesTheRunsDrawsAlone)
{
    // Replaces the start-up file from SetUp with an empty one. Without a base_url the new player
    // gets a generated id instead of "local.player".
    useStartup("");
    std::srand(77);
    // Seeding twice with the same number repeats the sequence, so this is the value the first draw
    // after the second seeding must give. Had start() called rand(), the later check would see the
    // second value or one further on.
    const int next = std::rand();
    std::srand(77);
    ClientSettings::start();
    EXPECT_EQ(std::rand(), next) << "the new player's id moved the C library's sequence";
    const std::string expected = ClientSettings::currentPlayer();
    ASSERT_EQ(expected.size(), 36u) << expected;
    // A UUID's text is grouped 8-4-4-4-12, which puts the hyphens at 8, 13, 18 and 23 and the
    // version digit at 14.
    for (size_t at : {8u, 13u, 18u, 23u})
        EXPECT_EQ(expected[at], '-') << expected;
    EXPECT_EQ(expected[14], '4') << "a version-4 UUID: " << expected;
    // With an empty URL the name "environment: " would end in a space. The file gives it back
    // without one, so the lookup has to use the shortened form to find the player again.
    EXPECT_EQ(stored("environment:", "current_player"), expected) << "the section name as the file reads it back";
    EXPECT_EQ(mUser.text().find("[environment: ]"), std::string::npos);
    EXPECT_EQ(ClientSettings::sessionCount(), 1);
    ClientSettings::setAutoCamera(0.7f);
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.7f) << "the same player answers";
    // Here the empty URL leaves the space in the middle of the name, before the underscore, so it
    // stays.
    EXPECT_EQ(stored("player: _" + expected, "session_count"), "1");
}

TEST_F(ClientSettingsTest, TheSecondStartAppliesThePreferencesAndCountsOnce)
{
    ClientSettings::start();
    ClientSettings::setMusicVolume(0.3f, 0.0f);
    ClientSettings::setDeadZone(0.4f);
    // Without this the second start() would belong to the same process and the session would not
    // be counted again.
    ClientSettings::forgetProcessState(); // a new process
    // Subscribed only now, so the single level expected below comes from the second start and not
    // from the defaults of the first.
    subscribe();
    // setMusicVolume() above has already reached the layer. Moving it away to 1 means the 0.3
    // found later must have been put there by start().
    Kiv::Sound::setMusicMasterVolume(1.0f);
    Kiv::Testing::ScopedWallClock clock(1800000000.0);
    EXPECT_EQ(ClientSettings::start(), 2);
    EXPECT_EQ(ClientSettings::sessionCount(), 2) << "once per process";
    EXPECT_EQ(player("session_count"), "2");
    EXPECT_FLOAT_EQ(Kiv::Sound::getMusicMasterVolume(), 0.3f) << "the saved music volume applied";
    EXPECT_EQ(mPublished.mLevels, std::vector<int32_t>{2});
    // The first start ran on the real clock, so finding this test's fixed time here would mean the
    // second start had overwritten the first-run time.
    EXPECT_NE(ClientSettings::firstRunTime(), 1800000000) << "not a first run";
    EXPECT_EQ(player("dead_zone"), "0.400000");
}

TEST_F(ClientSettingsTest, ARaisedDefaultsVersionRestoresTheDefaultsAtTheNextStart)
{
    ClientSettings::start();
    ClientSettings::setAutoCamera(0.9f);
    ClientSettings::forgetProcessState();
    ClientSettings::start();
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.9f) << "an unchanged version keeps the player's value";

    // The first start stored a defaults version of 0. A 3 in the file beside the user settings is
    // higher, so the next start puts auto_camera back from 0.9 to 0.5 and stores the 3.
    ASSERT_TRUE(mUser.writeBeside("Defaults.ini", "[Common]\nrestore_defaults=3\n"));
    ClientSettings::forgetProcessState();
    ClientSettings::start();
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.5f);
    EXPECT_EQ(player("restore_defaults"), "3");
    // Three starts, three sessions: restoring the defaults leaves the count alone.
    EXPECT_EQ(player("session_count"), "3");
}

TEST_F(ClientSettingsTest, AStartUpVolumeBelowOneHoldsAndIsStoredByTheNextApply)
{
    ClientSettings::start();
    ClientSettings::setMusicVolume(0.6f, 0.0f);
    // Only the start-up settings are reloaded; the user file still holds 0.6. The getter prefers
    // the start-up 0.2 because it is below 1, and the stored text changes only with the apply
    // below.
    useStartup(std::string(kOnline) + "[Settings]\nvolume_music=0.2\n");
    EXPECT_FLOAT_EQ(ClientSettings::musicVolume(), 0.2f);
    EXPECT_EQ(player("music_volume"), "0.600000");
    ClientSettings::applySavedPreferences();
    EXPECT_EQ(player("music_volume"), "0.200000");
    // A start-up value of 1 or more gives way to the stored one.
    useStartup(std::string(kOnline) + "[Settings]\nvolume_music=1\n");
    // The apply above left 0.2 in the file, so 0.6 is stored again to tell the two sources apart.
    ClientSettings::setMusicVolume(0.6f, 0.0f);
    EXPECT_FLOAT_EQ(ClientSettings::musicVolume(), 0.6f);
}

TEST_F(ClientSettingsTest, SwitchingPlayers)
{
    ClientSettings::start();
    // A value other than the default of 0.5 marks the first player, so the switch back can be
    // recognised later.
    ClientSettings::setAutoCamera(0.8f);
    const std::string before = mUser.text();

    // The current id: only "environment" is written, into its own section.
    EXPECT_EQ(ClientSettings::switchPlayer("local.player"), kLocalSection);
    EXPECT_EQ(player("environment"), "https://api.example/");
    std::string after = mUser.text();
    const size_t line = after.find("environment=https://api.example/\n");
    // Has to stop the test on failure: erasing at npos would throw.
    ASSERT_NE(line, std::string::npos);
    after.erase(line, std::string("environment=https://api.example/\n").size());
    EXPECT_EQ(after, before) << "nothing but that line";

    // An empty identity changes nothing.
    const std::string unchanged = mUser.text();
    ClientSettings::setPlayerIdentity("", "p", "token", "l");
    EXPECT_EQ(mUser.text(), unchanged);

    // A new account: its section with the defaults, the three keys and one
    // keychain item; the token is neither in the file nor in the log.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    ClientSettings::setPlayerIdentity("MP1", "platform-7", "secret-token-123", "principal-9");
    const std::string section = "player: https://api.example/_MP1";
    EXPECT_EQ(ClientSettings::currentPlayer(), "MP1");
    EXPECT_EQ(stored(section, "music_volume"), "0.750000");
    EXPECT_EQ(stored(section, "auto_camera"), "0.500000");
    EXPECT_EQ(stored(section, "multiplayer_id"), "MP1");
    EXPECT_EQ(stored(section, "platform_id"), "platform-7");
    EXPECT_EQ(stored(section, "linked_principal"), "principal-9");
    std::string token;
    // The keychain item is found by the service and the section name, so it is tied to the back
    // end as well as to the player's id.
    EXPECT_TRUE(Kiv::Platform::Keychain::find(ClientSettings::kAuthService, section, token));
    EXPECT_EQ(token, "secret-token-123");
    EXPECT_EQ(mUser.text().find("secret-token-123"), std::string::npos);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find("secret-token-123"), std::string::npos) << message.text;

    // The first player keeps its own values and gets them back.
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.5f);
    // The new account answered with the default 0.5 above; switching back must bring up the first
    // player's 0.8 from its own section.
    ClientSettings::switchPlayer("local.player");
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.8f);
    EXPECT_EQ(stored(section, "environment"), "https://api.example/");

    // Clearing the identity keeps the id and removes the item.
    ClientSettings::switchPlayer("MP1");
    // Takes no id and works on the current player, so the switch back to MP1 has to come first.
    ClientSettings::clearPlayerIdentity();
    EXPECT_EQ(stored(section, "platform_id"), "");
    EXPECT_EQ(stored(section, "linked_principal"), "");
    EXPECT_EQ(stored(section, "multiplayer_id"), "MP1");
    EXPECT_FALSE(Kiv::Platform::Keychain::find(ClientSettings::kAuthService, section, token));
}

TEST_F(ClientSettingsTest, TextSetsLanguagesPositionsAndIntegers)
{
    // start() is not called in this test, so this first setter has to settle on local.player by
    // itself. The text splits at the commas into "b", two blanks, "a" and "b"; blanks are dropped,
    // spaces trimmed and the duplicate merged, leaving a and b.
    ClientSettings::setUserText("unread_items", " b , ,  ,a,b");
    EXPECT_EQ(ClientSettings::unreadItems(), (std::set<std::string>{"a", "b"}));
    // Writing the set back stores it sorted and without spaces, as "a,b".
    ClientSettings::setUnreadItems(ClientSettings::unreadItems());
    EXPECT_EQ(player("unread_items"), "a,b");
    ClientSettings::setUnreadItems({});
    EXPECT_TRUE(ClientSettings::unreadItems().empty());

    // 20 lies outside the language numbers 0 to 15 and is stored as "en". Languages are stored by
    // name but read back as numbers, so "pt-BR" gives 10 below.
    ClientSettings::setPlayerLanguage(20);
    EXPECT_EQ(player("player_language"), "en");
    ClientSettings::setPlayerLanguage(14);
    EXPECT_EQ(player("player_language"), "zh-Hans");
    ClientSettings::setUserText("player_language", "pt-BR");
    EXPECT_EQ(ClientSettings::playerLanguage(), 10);

    EXPECT_EQ(ClientSettings::touchControlPosition("dash"), std::make_pair(0.0f, 0.0f));
    ClientSettings::setTouchControlPosition("dash", {0.25f, -3.5f});
    // The control's name is part of the key, with a separate key for the coordinate. A control
    // without stored keys reads as (0, 0).
    EXPECT_EQ(player("touchControlPosition_dash_x"), "0.250000");
    EXPECT_EQ(ClientSettings::touchControlPosition("dash"), std::make_pair(0.25f, -3.5f));

    ClientSettings::setInt("bind_dash", -1);
    // A stored -1 is a real value and must not be taken for a missing key, which would give the
    // 42.
    EXPECT_EQ(ClientSettings::getInt("bind_dash", 42), -1);
    EXPECT_EQ(ClientSettings::getInt("bind_other", 42), 42);
    ClientSettings::setUserText("bind_hex", "0x1F");
    // The hexadecimal prefix is understood: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(ClientSettings::getInt("bind_hex", 0), 31);

    std::string pin;
    // Starts at 1 so that the 0 expected after the call shows storedPin() writes its outputs even
    // when nothing is stored.
    int64_t time = 1;
    ClientSettings::storedPin(pin, time);
    EXPECT_EQ(pin, "");
    EXPECT_EQ(time, 0);
    // 5,000,000,000 is above the 32-bit limit of 4,294,967,295, so a time cut to 32 bits on the
    // way would show.
    ClientSettings::setStoredPin("4321", 5000000000);
    ClientSettings::storedPin(pin, time);
    EXPECT_EQ(pin, "4321");
    EXPECT_EQ(time, 5000000000);

    // Defaults of keys never stored.
    EXPECT_EQ(ClientSettings::activeSlot(), -1);
    EXPECT_EQ(ClientSettings::lastShownLoadingTip(), -1);
    EXPECT_EQ(ClientSettings::lastUserId(), "local");
    EXPECT_TRUE(ClientSettings::crossPlatformEnabled());
    EXPECT_TRUE(ClientSettings::isFirstRunSolvane());
    ClientSettings::clearFirstRunSolvane();
    EXPECT_FALSE(ClientSettings::isFirstRunSolvane());
}

TEST_F(ClientSettingsTest, TheInstallationIdIsMadeOnceWithTheOldKeyName)
{
    const std::string id = ClientSettings::installationId();
    EXPECT_EQ(id.size(), 36u);
    // The key is spelled with a single "l" in the file. Correcting the spelling would make ids
    // already stored unreachable and give those installations new ones.
    EXPECT_EQ(stored(kEnvironment, "instalation_id"), id);
    EXPECT_EQ(ClientSettings::installationId(), id);
}

TEST_F(ClientSettingsTest, TheDeadZoneReachesEveryPad)
{
    // The pads must be installed before the dead zone is set, because the setter writes straight
    // into their sticks and axes.
    Kiv::Testing::ScriptedGamepads* pads = Kiv::Testing::ScriptedGamepads::install();
    for (uint32_t slot = 0; slot < 8; ++slot)
        for (uint32_t stick = 0; stick < 2; ++stick)
            pads->getStick(slot, stick).mOuterDeadZone = 0.0f;
    // Out-of-range values are clamped before they are stored: 1.5 becomes 1 here, and -2 becomes 0
    // at the end.
    ClientSettings::setDeadZone(1.5f);
    EXPECT_EQ(player("dead_zone"), "1.000000");
    for (uint32_t slot = 0; slot < 8; ++slot) {
        for (uint32_t stick = 0; stick < 2; ++stick)
            EXPECT_FLOAT_EQ(pads->getStick(slot, stick).mInnerDeadZone, 1.0f) << slot << " " << stick;
        // At a dead zone of 1 the axes 0 to 3 get a threshold of 0.95, not 1.
        for (uint32_t axis = 0; axis < 4; ++axis)
            EXPECT_FLOAT_EQ(pads->getAxis(slot, axis).mThreshold, 0.95f) << slot << " " << axis;
        EXPECT_FLOAT_EQ(pads->getAxis(slot, 4).mThreshold, 0.1f) << "axes above 3 keep theirs";
    }
    EXPECT_EQ(ClientSettings::triggerThreshold(), std::make_pair(0.95f, 0.95f));
    ClientSettings::setDeadZone(-2.0f);
    EXPECT_EQ(player("dead_zone"), "0.000000");
    // The scripted pads were installed for the whole process, so the input layer is shut down
    // before the next test.
    Kiv::Input::shutdownInput();
}

TEST_F(ClientSettingsTest, VolumesReachTheSoundLayer)
{
    namespace S = Kiv::Sound;
    // A fade over 2 s moves half a unit per second: from 1 it reaches 0.5
    // after the first second and stays there.
    ClientSettings::setMusicVolume(0.5f, 2.0f);
    S::update(0.5f);
    EXPECT_FLOAT_EQ(S::getMusicMasterVolume(), 0.75f) << "a quarter of a unit in 0.5 s";
    S::update(0.5f);
    EXPECT_FLOAT_EQ(S::getMusicMasterVolume(), 0.5f);
    // One more second after the target is reached shows that the fade does not run past it.
    S::update(1.0f);
    EXPECT_FLOAT_EQ(S::getMusicMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_GLOBAL_MUSIC"), 0.5f);
    // Music and voice-over let the parameter glide at its own seek speed, while the effects volume
    // below jumps. The query reports on the latest parameter set, so it has to follow its setter
    // directly.
    EXPECT_FALSE(S::lastGlobalParameterIgnoredSeekSpeed());

    ClientSettings::setSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(S::getMasterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_GLOBAL_SFX"), 0.4f);
    EXPECT_TRUE(S::lastGlobalParameterIgnoredSeekSpeed()) << "the sound volume holds at once";

    // Kept to show that the voice-over volume moves only its own parameter and leaves the master
    // volume alone.
    const float master = S::getMasterVolume();
    ClientSettings::setVoiceOverVolume(0.3f);
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_GLOBAL_VO"), 0.3f);
    EXPECT_FALSE(S::lastGlobalParameterIgnoredSeekSpeed());
    EXPECT_FLOAT_EQ(S::getMasterVolume(), master);
    EXPECT_EQ(player("voice_over_volume"), "0.300000");

    // A slider moved many times still reaches its parameter: the store
    // keeps one record per name.
    for (int i = 0; i <= 600; ++i)
        ClientSettings::setSoundVolume(float(i) / 600.0f);
    // The loop makes 601 calls and ends at 600/600, so the last value must be 1.
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_GLOBAL_SFX"), 1.0f);
    // Three names are in use, for music, effects and voice-over, so 601 changes may not take more
    // than three records.
    EXPECT_LE(S::globalParameterRecordsInUse(), 3u);

    // A new sound system: the kept ids are looked up again.
    S::shutdown();
    S::init(nullptr, 0, 0);
    ClientSettings::setSoundVolume(0.2f);
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_GLOBAL_SFX"), 0.2f);
}

TEST_F(ClientSettingsTest, TheTwoPreferencesThatNotifyCarryTheirValues)
{
    subscribe();
    ClientSettings::setAimAssistLevel(0);
    ClientSettings::setAimAssistLevel(7); // stored as given, not checked
    ClientSettings::setChainDash(false);
    EXPECT_EQ(mPublished.mLevels, (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(mPublished.mChainDash, std::vector<bool>{false});
    EXPECT_EQ(ClientSettings::aimAssistLevel(), 7);
    EXPECT_FALSE(ClientSettings::chainDash());
    EXPECT_EQ(player("chain_dash"), "0");
    // Other setters publish nothing.
    ClientSettings::setAutoCamera(0.1f);
    ClientSettings::setDashToCursor(true);
    // The counts are still those from before the two setters, so neither of them published on
    // these events.
    EXPECT_EQ(mPublished.mLevels.size(), 2u);
    EXPECT_EQ(mPublished.mChainDash.size(), 1u);
}

TEST_F(ClientSettingsTest, TheAbilityGlyphCopyAnswersWhenTheFileDoesNot)
{
    EXPECT_FALSE(ClientSettings::showAbilityGlyphs());
    ClientSettings::setShowAbilityGlyphs(true);
    // Mode 0 takes away the right to read the file, so the answer has to come from the copy in
    // memory. The system does not apply this to root, for whom the file stays readable.
    ASSERT_EQ(chmod(mUser.path().c_str(), 0), 0);
    EXPECT_TRUE(ClientSettings::showAbilityGlyphs());
    // Access is given back before the file is rewritten below.
    ASSERT_EQ(chmod(mUser.path().c_str(), 0600), 0);
    // Drops the copy in memory. With the file then emptied, the getter falls back to the default,
    // false.
    ClientSettings::forgetProcessState();
    mUser.write("");
    EXPECT_FALSE(ClientSettings::showAbilityGlyphs()) << "without the copy the file answers";
}

TEST_F(ClientSettingsTest, AUserdataNamingNoFileReadsDefaultsAndWritesNothing)
{
    Kiv::Testing::TempDir work;
    Kiv::Testing::ProgramArguments arguments;
    arguments.set({"--userdata", work.file("missing.ini")});
    // The paths are held from the earlier arguments, so they are released for the new ones to be
    // read. The release at the end keeps this test's temporary path from reaching the next one.
    Kiv::Solvane::releaseBootConfigPaths();
    EXPECT_EQ(ClientSettings::userSettingsPath(), "");
    ClientSettings::start();
    ClientSettings::setAutoCamera(0.9f);
    // The setter had no file to write to, so the 0.9 is gone and the default answers.
    EXPECT_FLOAT_EQ(ClientSettings::autoCamera(), 0.5f);
    EXPECT_EQ(ClientSettings::sessionCount(), 1);
    // The directory is still empty: naming a missing file does not create it.
    EXPECT_TRUE(work.entries().empty());
    Kiv::Solvane::releaseBootConfigPaths();
}

// The least store's cases, on the file.
TEST_F(ClientSettingsTest, UserValuesAndTheirDefaults)
{
    struct Case {
        const char* mKey;
        const char* mValue; // null: not stored
        int32_t mFps;
        int32_t mLanguage;
    };
    // "graphics_target_fps" 0..1000 (else 0); "player_language" 0..15 (else
    // -1), or a language name.
    const Case cases[] = {
        {"graphics_target_fps", nullptr, 0, -1}, {"graphics_target_fps", "30", 30, -1},
        {"graphics_target_fps", "1001", 0, -1},  {"graphics_target_fps", "-1", 0, -1},
        {"graphics_target_fps", "fast", 0, -1},  {"player_language", "", 0, -1},
        {"player_language", "3", 0, 3},          {"player_language", "16", 0, -1},
        {"player_language", "pt-BR", 0, 10},     {"player_language", "vi", 0, 13},
        {"player_language", "klingon", 0, 1},
    };
    // Both getters are checked in each row, so a key for one must leave the other at its default.
    // A number out of range reads as -1, as "16" does, while an unknown name such as "klingon"
    // reads as 1.
    for (const Case& entry : cases) {
        // Emptied for each row, or a value stored by the row before would still answer.
        ASSERT_TRUE(mUser.write(""));
        if (entry.mValue)
            ClientSettings::setUserText(entry.mKey, entry.mValue);
        // The null of a row that stores nothing is replaced by empty text, since a null char
        // pointer must not be streamed.
        EXPECT_EQ(ClientSettings::targetFps(), entry.mFps) << entry.mKey << "=" << (entry.mValue ? entry.mValue : "");
        EXPECT_EQ(ClientSettings::playerLanguage(), entry.mLanguage) << entry.mKey;
    }
    ASSERT_TRUE(mUser.write(""));
    EXPECT_TRUE(ClientSettings::showHudGlyphs());
    ClientSettings::setUserText("show_hud_glyphs", "0");
    EXPECT_FALSE(ClientSettings::showHudGlyphs());
    EXPECT_FLOAT_EQ(ClientSettings::musicVolume(), 0.75f);
    ClientSettings::setSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.25f);
    ClientSettings::setStoredPin("10.0.0.1", 1234);
    // Read through the general getters to pin down the two key names that setStoredPin() writes.
    EXPECT_EQ(ClientSettings::userText("pin_ip"), "10.0.0.1");
    EXPECT_EQ(ClientSettings::userInt("pin_ip_ts", 0), 1234);
}

TEST_F(ClientSettingsTest, TheFirstRunIsKeptTheLastRunFollows)
{
    Kiv::Testing::ScopedWallClock clock(1000.0);
    ClientSettings::start();
    clock.set(2000.0);
    // Makes the start at 2000 count as a new process. The first-run time must still be 1000 after
    // it.
    ClientSettings::forgetProcessState();
    ClientSettings::start();
    EXPECT_EQ(ClientSettings::firstRunTime(), 1000);
    clock.set(3000.0);
    ClientSettings::recordLastRunTime();
    clock.set(4000.0);
    // Recorded twice, at 3000 and 4000, to show that the later time replaces the earlier one.
    ClientSettings::recordLastRunTime();
    EXPECT_EQ(ClientSettings::lastRunTime(), 4000);
    EXPECT_EQ(stored(kEnvironment, "last_run_time"), "4000");
}

TEST_F(ClientSettingsTest, StartupLanguage)
{
    useStartup("[Settings]\nlanguage=fr\n");
    EXPECT_EQ(ClientSettings::startupLanguage("de"), "fr");
    useStartup("[Settings]\nlanguage=fr\n", {"--language", "vi"});
    // The command line's "vi" takes the place of the file's "fr". It is answered with "en", not
    // with the "fr" it displaced or the "de" passed in.
    EXPECT_EQ(ClientSettings::startupLanguage("de"), "en");
    // Drops the config option too, so no start-up language is set and the argument decides: "ja"
    // is taken as it is, "id-ID" becomes "en".
    mUser.use({});
    StartupSettings::resetAndLoad();
    EXPECT_EQ(ClientSettings::startupLanguage("id-ID"), "en");
    EXPECT_EQ(ClientSettings::startupLanguage("ja"), "ja");
}

} // namespace
