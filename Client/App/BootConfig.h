#pragma once
// Where the client talks to and where its settings live: the back end of
// the environment the build is made for, the section of "User.ini" that
// holds this environment's settings, the PlayFab title id, and the paths of
// "Startup.ini", "User.ini" and "Defaults.ini" with the lookup of the
// device's sections in "Defaults.ini".
//
// The back end is configured per environment in the start-up settings:
// [Backend] "base_url" (ending in "/"), "playfab_title_id", "support_url"
// (the player support page), "terms_url" and "privacy_url" (the publisher's
// terms of use and privacy policy) and "community_url" (the players'
// community page the home screen links to). All are empty by default, which
// is the offline build.
//
// Paths found once are kept for the process (releaseBootConfigPaths drops
// them); the C forms are 256-byte buffers, longer paths cut to 255 bytes.
// Frame and main thread, never at the same time.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

constexpr int32_t kBackendPort = 443;
constexpr uint32_t kBootPathSize = 256;
// Section names of "Defaults.ini" are compared in a buffer of this size.
constexpr uint32_t kDefaultsSectionSize = 1024;

void getBackendAddress(std::string& url, int32_t& port);
bool isOnline();
bool isOffline();
// "environment: " followed by the back end's base URL.
std::string environmentSection();
std::string getPlayFabTitleId();
// Startup.ini's [PlayFab] api_url: the API address with one "%s" for the
// title id; empty when none is configured.
std::string getPlayFabApiUrl();
// The player support page; empty when none is configured.
std::string supportUrl();
// The publisher's terms of use and privacy policy; empty when none is
// configured.
std::string termsOfUseUrl();
std::string privacyPolicyUrl();
// The players' community page; empty when none is configured.
std::string communityUrl();
// A value of the start-up settings' [HelpDesk] section (the help desk the
// player reports go to: "base_url", and the ticket fields' settings); empty
// when none is configured.
std::string helpDeskValue(const char* key);

// "--config" naming an existing file, else "appdata://Startup.ini" (its real
// path), both kept; else "Startup.ini" beside the executable (looked for on
// every call); else empty.
std::string startupIniPath();
const char* startupIniPathC();
// "--userdata" naming an existing file or folder (missing: empty, tried
// again next time), else "User.ini" in the application-support folder.
std::string userIniPath();
const char* userIniPathC();
void releaseUserIniPathC();
// The device's hardware id name ("HW_ID_UNKNOWN" outside 1..53).
const char* hardwareIdName();
// "Defaults.ini" in the executable's folder.
const char* defaultsIniPath();
// Every section of "Defaults.ini" with a space-separated word that matches
// the tag as a pattern ("?" one character, "*" any run), once per matching
// word, in file order up to the first unnamed section; true when any
// matched.
bool findDefaultsSections(const char* tag, std::vector<std::string>& sections);
// The same over the named file.
bool findDefaultsSectionsIn(const char* path, const char* tag, std::vector<std::string>& sections);

// Drops every kept path (exit, and tests that change the arguments).
void releaseBootConfigPaths();

} // namespace Kiv::Solvane
