#pragma once
// The player network's host settings, set like the host's other "--set
// key=value" values:
//   gc_state   signed-in, signed-out (default), offline, underage or
//              restricted: what the local player's sign-in finds (underage
//              and restricted sign in with that flag of the account set)
//   gc_player  the local player's team-scoped id (default "local-player";
//              not empty); its game-scoped id is "G:" followed by it
//   gc_alias   the local player's alias (default "Player")
//   gc_friends "id:name" items joined by ","; an item ending in ":transient"
//              is a friend whose ids are not persistent (default: none)
//   gc_friends_auth   the friends authorization status, 0 to 3 (default 0)
//   gc_login   screen: a sign-in needs GameKit's sign-in screen, answered by
//              the player (the event script's gamecenter-login line); none
//              (default): a sign-in is answered at once
//   gc_key     the PEM file of the RSA key that signs identity-verification
//              requests (read at each request, never logged); without it
//              the request fails
//   gc_public_key_url  the URL reported as the signing key's place
//   gc_signature  fail: identity-verification requests fail; ok (default)
// Also the stand-in's view of the main queue and of what it puts on screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Platform::GameKitHost {

enum class PlayerState : uint32_t { SignedIn, SignedOut, Offline, Underage, Restricted };

struct FriendSetting {
    std::string mPlayerId;
    std::string mName;
    bool mbPersistent = true;
};

struct Settings {
    PlayerState mState = PlayerState::SignedOut;
    std::string mPlayerId = "local-player";
    std::string mAlias = "Player";
    std::vector<FriendSetting> mFriends;
    int32_t mFriendsAuthorization = 0;
    bool mbLoginScreen = false;
    std::string mKeyPath;
    std::string mPublicKeyUrl;
    bool mbSignatureFails = false;
};

// False for an unknown key or a bad value (nothing changes then).
bool setValue(const std::string& key, const std::string& value);
// A copy of the current settings.
Settings settings();
// Settings, presentations and banners back to the defaults (tests). The
// main queue stays.
void reset();

// The main queue GameKit runs its user-interface work and sign-in answers
// on: a function that queues a job for the main thread (false when it was
// not queued). The services install it; without one the job is dropped
// with a Warning line.
using MainQueuePoster = bool (*)(std::function<void()> job);
void setMainQueue(MainQueuePoster poster);
bool runOnMain(std::function<void()> job, const char* what);

// What the stand-in showed over the root view controller, in order: "sign-in",
// "dashboard" (state -1), "achievements" (state 1); and each dismissal as
// "dismissed". Banners as "banner TITLE|MESSAGE".
void recordScreen(const std::string& line);
std::vector<std::string> screens();
// The screen shown last and not dismissed since (banners aside), or empty.
std::string topScreen();

// "major.minor[.patch]" texts compared number by number: true when the
// device profile's system version is not lower than `version`.
bool isSystemVersionAtLeast(const char* version);

} // namespace Kiv::Platform::GameKitHost
