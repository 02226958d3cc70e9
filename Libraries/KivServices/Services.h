#pragma once
// The services registry: one process-wide instance of each service, created
// by servicesStart from the bits of its flag word, ticked once per frame and
// stopped in a fixed order by servicesStop. Everything else reaches a
// service through the free functions below, which do nothing (or answer a
// neutral value) while the service does not exist. Start and stop run on the
// thread that starts and shuts the client down, the tick on the frame
// thread; the service pointers are written only by start and stop, the
// forwarders run on their caller's thread and the services guard their own
// state.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivServices/AccessPointPosition.h"
#include "KivServices/GameConnectListener.h"

#include <cstdint>

namespace Kiv::Services {

class CloudStorageListener;
class CloudStorage;
class GameConnectListener;
class GameConnectManager;
class MoviePlayer;

// Start flag bits, in the order the start creates their services; the other
// bits create nothing.
constexpr uint32_t kServicePushNotifications = 1u << 10;  // the notification observers
constexpr uint32_t kServiceGameConnect = 1u << 1;         // the game connect manager, then initialize
constexpr uint32_t kServiceMoviePlayer = 1u << 2;         // the movie player
constexpr uint32_t kServiceAnalyticsSwitch = 1u << 8;     // the analytics switch
constexpr uint32_t kServiceLocalNotifications = 1u << 11; // the observers, when not yet installed
constexpr uint32_t kServiceShare = 1u << 15;              // the share service, idle
constexpr uint32_t kServiceCloudStorage = 1u << 19;       // cloud storage, then initialize

// What the start reads: the flag word alone.
struct ServicesStartConfig {
    uint32_t mFlags = 0;
};

// Creates the services of the set bits in the order above. While any
// service exists a start does nothing.
void servicesStart(const ServicesStartConfig& config);
// The game connect manager's dispatch, then cloud storage's when it exists
// and is supported.
void servicesTick();
// Removes the notification observers, stops the analytics switch, destroys
// the movie player, the game connect manager and the share service (its
// listener forgotten, not told), then shuts cloud storage down and destroys
// it; each pointer is null once its object is gone. Undelivered events go
// with their service. Without a start it does nothing.
void servicesStop();

// Told the name of each service once its start or stop step is done, in
// the steps' order ("notification observers", "game connect manager",
// "analytics switch", "local notifications", "share service", "cloud
// storage"); the host's trace lists them. Null: nobody. Main thread.
using ServicesStepReport = void (*)(bool start, const char* service);
void setServicesStepReport(ServicesStepReport report);

// The process-wide instances, or null.
GameConnectManager* serviceGameConnect();
CloudStorage* serviceCloudStorage();
// The movie player (start bit 2), or null.
MoviePlayer* serviceMoviePlayer();

// The game connect manager. Without it the queries answer false or an empty
// text (cross-play privileges: true) and the requests do nothing. Null
// listeners are ignored; a removal during the tick's dispatch takes effect
// after the current event.
bool serviceGameConnectExists();
void serviceGameConnectAddListener(GameConnectListener* listener);
void serviceGameConnectRemoveListener(GameConnectListener* listener);
// For a listener being destroyed: never called again, not even for the
// event being handed out (a plain removal still gets that event).
void serviceGameConnectForgetListener(GameConnectListener* listener);
// True when the manager was asked for the sign-in; its outcome is an event.
bool serviceGameConnectAuthenticate(bool silent, bool requirePlatformAuthToken);
bool serviceGameConnectIsAuthenticated();
void serviceGameConnectLoadAchievements();
void serviceGameConnectSubmitAchievements(const GameConnectAchievements& achievements, bool showBanner);
// The client's status reports: the manager's own handler, then the status
// services registered with it. The code-only form hands them a null text.
void serviceGameConnectPost(uint32_t code, const char* text);
void serviceGameConnectPostCode(uint32_t code);
bool serviceGameConnectIsAccessPointAvailable();
bool serviceGameConnectIsShowingAccessPoint();
// The platform's dashboard is on screen; input then waits.
bool serviceGameConnectIsShowingDashboard();
void serviceGameConnectSetAccessPointVisible(bool visible, AccessPointPosition position);
void serviceGameConnectActivateAccessPoint();
void serviceGameConnectFocusAccessPoint(bool focus);
// Pixels; the outputs stay as they were without a manager.
void serviceGameConnectGetAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void serviceGameConnectShowDashboard();
void serviceGameConnectMetPlayer(const char* platformPlayerId, bool flag);
void serviceGameConnectViewPlayer(const char* platformPlayerId);
Kiv::Base::String serviceGameConnectPlayerId();
Kiv::Base::WString serviceGameConnectDisplayName();
// False without a manager (the outputs then stay as they were).
bool serviceGameConnectGetPlayerIdAndToken(Kiv::Base::String& playerId, Kiv::Base::String& token);
bool serviceGameConnectIsCrossPlayAvailable();
bool serviceGameConnectHasCrossPlayPrivileges();
void serviceGameConnectRequestCrossPlayPrivileges();
bool serviceGameConnectIsPlayerUnderAge();
bool serviceGameConnectIsMultiplayerRestricted();
void serviceGameConnectCheckMultiplayerPermission();

// Cloud storage. Without it: false, an empty text, nothing.
bool serviceCloudStorageIsAccountAvailable();
void serviceCloudStorageAddListener(CloudStorageListener* listener);
void serviceCloudStorageRemoveListener(CloudStorageListener* listener);
// Waits for the record's text.
Kiv::Base::String serviceCloudStorageLoadData(const Kiv::Base::String& key);
// The text arrives as onDataLoaded at a later tick.
void serviceCloudStorageLoadDataAsync(const Kiv::Base::String& key);
// The outcome arrives as onDataStored at a later tick.
void serviceCloudStorageStoreDataAsync(const Kiv::Base::String& key, const Kiv::Base::String& text);
// Waits for the removal; no event.
void serviceCloudStorageRemoveData(const Kiv::Base::String& key);

// The analytics switch: analytics run only while it is started. The three
// provider hooks change nothing and answer the started flag.
bool serviceAnalyticsSwitchIsStarted();
bool serviceAnalyticsSwitchEndProvider1();
bool serviceAnalyticsSwitchEndProvider2();
bool serviceAnalyticsSwitchProviderQuery();

// Notification permission, the settings page and the reminders:
// KivServices/Notifications.h. The share sheet and the other small device
// services: KivServices/DeviceServices.h.

} // namespace Kiv::Services
