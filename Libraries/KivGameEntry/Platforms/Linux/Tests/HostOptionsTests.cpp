/*
 * Feeds word lists to parseHostOptions and checks the HostOptions it fills, the errors it reports
 * and the usage text from hostUsage. Parsing tests go through the local parse helper, which turns
 * a list of words into an argc/argv pair. Accepted lines are judged by the fields left in the
 * options, refused ones by a false result together with a non-empty error. The test of the --set
 * keys skips the parser and hands values straight to the platform hosts, whose state is shared by
 * the whole process, so it has to put that state back before it ends.
 */
#include "KivGameEntry/Platforms/Linux/HostOptions.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/AVFoundation/AVAudioSession.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/UIKit/DeviceProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::GameEntry;

namespace {

// Takes the words by value because argv needs writable characters. That copy dies on return while
// callers go on reading the options, so the parser must not leave pointers into argv in them.
bool parse(std::vector<std::string> words, HostOptions& out, std::string& error)
{
    // Fills the program name slot, argv[0]. It must come before the pointers are collected, since
    // inserting moves the strings and would leave earlier pointers dangling.
    words.insert(words.begin(), "solvane");
    std::vector<char*> argv;
    // Iterates by reference: a copy would give a pointer that dies with each round. No null
    // pointer ends the array, so the parser has to stop at argc.
    for (std::string& word : words)
        argv.push_back(word.data());
    return parseHostOptions(int(argv.size()), argv.data(), out, error);
}

TEST(HostOptions, DefaultsMakeAShortDemo)
{
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error));
    // 180 frames at 60 per second come to three seconds.
    EXPECT_EQ(options.mFrames, 180u);
    EXPECT_EQ(options.mFps, 60u);
    EXPECT_FALSE(options.mbKiosk);
    EXPECT_FALSE(options.mbHasLaunchUrl);
    EXPECT_TRUE(options.mEventsPath.empty());
}

TEST(HostOptions, ReadsEveryFlag)
{
    HostOptions options;
    std::string error;
    // A setting is split at its equals sign, so "machine=iPhone11,8" keeps its comma in the value
    // and "languages=" gives an empty value, which is allowed. For --userdata and --language only
    // acceptance is checked here.
    ASSERT_TRUE(parse({"--frames", "120", "--fps", "0", "--events", "e.txt", "--trace", "t.txt", "--set",
                       "machine=iPhone11,8", "--set", "languages=", "--launch-url", "solvane://x", "--kiosk",
                       "--config", "game.ini", "--userdata", "/tmp/u", "--language", "pt-BR", "--audio-out",
                       "out.wav"},
                      options, error))
        << error;
    EXPECT_EQ(options.mFrames, 120u);
    EXPECT_EQ(options.mFps, 0u);
    EXPECT_EQ(options.mEventsPath, "e.txt");
    EXPECT_EQ(options.mTracePath, "t.txt");
    // Asserted rather than expected, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(options.mSettings.size(), 2u);
    EXPECT_EQ(options.mSettings[0].first, "machine");
    EXPECT_EQ(options.mSettings[0].second, "iPhone11,8");
    EXPECT_EQ(options.mSettings[1].first, "languages");
    EXPECT_EQ(options.mSettings[1].second, "");
    EXPECT_TRUE(options.mbHasLaunchUrl);
    EXPECT_EQ(options.mLaunchUrl, "solvane://x");
    EXPECT_TRUE(options.mbKiosk);
    EXPECT_EQ(options.mConfigPath, "game.ini");
    EXPECT_EQ(options.mAudioOutPath, "out.wav");
}

TEST(HostOptions, RefusesBadCommandLines)
{
    // Numbers must be plain digits that fit: "1e3", "-1" and the empty string fail, and
    // 99999999999 is beyond the 32-bit limit of 4294967295. A setting may have an empty value but
    // not an empty key, so "=x" is refused.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},           {"extra"},          {"--frames"},        {"--frames", "-1"},
        {"--frames", "1e3"},   {"--frames", ""},   {"--frames", "99999999999"},
        {"--fps", "1001"},     {"--fps", "sixty"}, {"--set", "novalue"}, {"--set", "=x"},
        {"--events", ""},      {"--trace", ""},    {"--config"},         {"-frames", "3"},
        {"--config", ""},      {"--language"},      {"--audio-out"},     {"--audio-out", ""},
        {"--audio-out", "--kiosk"},
    };
    for (const auto& words : cases) {
        // Fresh objects for every case, so an error left by one refusal cannot satisfy the check
        // of the next.
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(words, options, error)) << words[0];
        EXPECT_FALSE(error.empty()) << words[0];
    }
}

TEST(HostOptions, HelpIsAskedFor)
{
    HostOptions options;
    std::string error;
    // Asking for help counts as a successful parse, so a caller has to look at mbHelp and not only
    // at the result.
    ASSERT_TRUE(parse({"--help"}, options, error));
    EXPECT_TRUE(options.mbHelp);
    EXPECT_NE(std::string(hostUsage()).find("--frames"), std::string::npos);
}

TEST(HostOptions, HelpListsTheSetKeysTheHostTakes)
{
    // Each key with a value its owner takes: the help names only real keys.
    const std::pair<const char*, const char*> keys[] = {
        {"screen_width", "800"},   {"screen_height", "400"}, {"scale", "2"},        {"native_scale", "2"},
        {"idiom", "pad"},          {"orientation", "4"},     {"system_name", "iOS"}, {"machine", "iPhone11,8"},
        {"version", "15.4"},       {"country", "FR"},        {"languages", "fr-FR"}, {"advertising_id", "x"},
        {"tracking", "1"},         {"safe_top", "1"},        {"safe_left", "1"},    {"safe_bottom", "1"},
        {"safe_right", "1"},       {"battery_state", "2"},   {"battery_level", "-1"}, {"suspend_delay", "5"},
        {"notify_auth", "denied"}, {"notify_answer", "deny"},
        {"metal_capture_frames", "999999999999"}, {"metal_capture_dir", "."}, {"metal_drawable_wait", "1"},
        {"gc_state", "signed-in"}, {"gc_player", "P1"}, {"gc_alias", "Ada"}, {"gc_friends", "F1:Bo,F2:Cy:transient"},
        {"gc_friends_auth", "3"}, {"gc_login", "screen"}, {"gc_key", "/k.pem"}, {"gc_public_key_url", "https://k.test/k"},
        {"gc_signature", "fail"},
        {"audio_out", "wav:out.wav"}, {"fmod_load_updates", "2"}, {"audio_latency_ms", "61"},
    };
    const std::string usage = hostUsage();
    Kiv::Platform::DeviceProfile profile;
    for (const auto& [key, value] : keys) {
        // The two spaces before the key and the one after it make this match a whole entry: "
        // scale " is not found inside "  native_scale ".
        EXPECT_NE(usage.find(std::string("  ") + key + " "), std::string::npos) << key;
        // rfind with position 0 can match only at the start, so this is a prefix test. Keys that
        // no branch claims fall through to the device profile; a key with a new owner needs its
        // own branch.
        if (std::string(key).rfind("metal_", 0) == 0)
            EXPECT_TRUE(Kiv::Platform::MetalHost::setValue(key, value)) << key;
        else if (std::string(key).rfind("gc_", 0) == 0)
            EXPECT_TRUE(Kiv::Platform::GameKitHost::setValue(key, value)) << key;
        else if (std::string(key) == "audio_latency_ms")
            EXPECT_TRUE(Kiv::Platform::AVAudioSession::setValue(key, value)) << key;
        else if (std::string(key) == "audio_out" || std::string(key).rfind("fmod_", 0) == 0)
            EXPECT_TRUE(Kiv::Platform::FMODHost::setValue(key, value)) << key;
        else
            EXPECT_TRUE(profile.setValue(key, value)) << key;
    }
    // The display and Game Center stand-ins' own defaults stay.
    Kiv::Platform::MetalHost::setValue("metal_drawable_wait", "1");
    // The hosts are set through static calls, so what the loop stored would reach later tests in
    // the same process. The profile is a local object and needs no reset.
    Kiv::Platform::GameKitHost::reset();
    Kiv::Platform::FMODHost::reset();
    Kiv::Platform::AVAudioSession::sharedInstance().reset();
    // A sink setting of neither form is refused.
    EXPECT_FALSE(Kiv::Platform::FMODHost::setValue("audio_out", "speaker"));
    // The prefix alone is not enough, a path must follow it.
    EXPECT_FALSE(Kiv::Platform::FMODHost::setValue("audio_out", "wav:"));
    EXPECT_FALSE(Kiv::Platform::FMODHost::setValue("fmod_load_updates", "0"));
}

TEST(HostOptions, AServerRunsUntilStoppedUnlessFramesAreGiven)
{
    // Zero frames stands for no limit. --server changes the default from 180 to 0, but a given
    // --frames wins in either order: "--frames 50 --server 0" must stay 50, so the parser cannot
    // simply clear the count on meeting --server.
    const std::pair<std::vector<std::string>, uint32_t> cases[] = {
        {{}, 180},
        {{"--server", "0"}, 0},
        {{"--server", "0", "--frames", "50"}, 50},
        {{"--frames", "50", "--server", "0"}, 50},
        {{"--server", "0", "--frames", "0"}, 0},
        {{"--connect", "127.0.0.1:4000"}, 180},
    };
    for (const auto& [words, frames] : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(parse(words, options, error)) << error;
        // Calling back() on the empty first case would be undefined, hence the substitute label.
        EXPECT_EQ(options.mFrames, frames) << (words.empty() ? "no flags" : words.back());
    }
}

} // namespace

TEST(HostOptions, ReadsTheOnlineFlags)
{
    HostOptions server;
    std::string error;
    ASSERT_TRUE(parse({"--server", "0", "--session", "s1"}, server, error)) << error;
    // Port 0 is accepted for a server, so the port number cannot tell whether one was asked for;
    // this flag does.
    EXPECT_TRUE(server.mbServer);
    EXPECT_EQ(server.mServerPort, 0);
    EXPECT_EQ(server.mSession, "s1");

    HostOptions client;
    ASSERT_TRUE(parse({"--connect", "127.0.0.1:4000", "--player-name", "Ann", "--player-uuid",
                       "0f8fad5b-d9cb-469f-a165-70867728950e"},
                      client, error))
        << error;
    EXPECT_FALSE(client.mbServer);
    EXPECT_EQ(client.mConnectHost, "127.0.0.1");
    EXPECT_EQ(client.mConnectPort, 4000);
    EXPECT_EQ(client.mPlayerName, "Ann");
    EXPECT_EQ(client.mPlayerUuid, "0f8fad5b-d9cb-469f-a165-70867728950e");
}

// The game reads its flags from the whole argument list, so a value that is
// a flag would be read as one ("--session --server" starts a server), and of
// a flag given twice it reads the first while the host checks the last.
TEST(HostOptions, RefusesValuesThatAreFlagsAndRepeatsOfTheGamesFlags)
{
    // A repeat is refused even when both values are the same, as the --player-uuid case shows.
    // "-h" counts as a flag too, so it cannot be a value.
    const std::vector<std::vector<std::string>> refused = {
        {"--session", "--server", "--frames", "10"},
        {"--player-name", "--kiosk"},
        {"--session", "--connect", "h:1"},
        {"--launch-url", "--help"},
        {"--set", "-h"},
        {"--frames", "--fps"},
        {"--config", "a.ini", "--config", "b.ini"},
        {"--userdata", "a", "--userdata", "b"},
        {"--language", "de", "--language", "fr"},
        {"--server", "1", "--server", "2"},
        {"--connect", "h:1", "--connect", "h:2"},
        {"--session", "a", "--session", "b"},
        {"--player-name", "a", "--player-name", "b"},
        {"--player-uuid", "0f8fad5b-d9cb-469f-a165-70867728950e", "--player-uuid",
         "0f8fad5b-d9cb-469f-a165-70867728950e"},
    };
    for (const auto& words : refused) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(words, options, error)) << words[0] << " " << words[1];
        EXPECT_FALSE(error.empty()) << words[0] << " " << words[1];
    }
    // Values that only look like flags, and repeats the game does not read.
    const std::vector<std::vector<std::string>> taken = {
        {"--session", "--servers"},
        {"--player-name", "-"},
        {"--session", "-x"},
        {"--kiosk", "--kiosk"},
        {"--frames", "10", "--frames", "20"},
        {"--set", "scale=2", "--set", "idiom=pad"},
    };
    // Only an exact flag name is barred as a value: "--servers" passes although "--server" would
    // not. Repeated --set flags must stay legal, since each one adds a setting.
    for (const auto& words : taken) {
        HostOptions options;
        std::string error;
        EXPECT_TRUE(parse(words, options, error)) << words[0] << " " << words[1] << ": " << error;
    }
}

TEST(HostOptions, RefusesBadOnlineFlags)
{
    // 65536 is one past the highest port. Port 0 is refused for --connect though --server takes
    // it, and both a host and a port are required. The second uuid has the right shape but ends in
    // "g", which is no hex digit. The last case joins two flags that are valid alone but exclude
    // each other.
    const std::vector<std::vector<std::string>> cases = {
        {"--server", "65536"},
        {"--server", "-1"},
        {"--connect", "localhost"},
        {"--connect", ":4000"},
        {"--connect", "h:0"},
        {"--connect", "h:70000"},
        {"--player-uuid", "not-a-uuid"},
        {"--player-uuid", "0f8fad5b-d9cb-469f-a165-70867728950g"},
        {"--server", "1", "--connect", "h:2"},
    };
    for (const auto& words : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(words, options, error)) << words[0] << " " << words[1];
        EXPECT_FALSE(error.empty());
    }
}
