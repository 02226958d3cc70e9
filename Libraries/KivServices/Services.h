#pragma once
// The services registry: one process-wide instance of each service, created
// by servicesStart from the bits of its flag word, ticked once per frame and
// destroyed by servicesStop. Everything else reaches a service through the
// free functions below, which do nothing (or answer a neutral value) while
// the service does not exist. Start and stop run on the thread that starts
// and shuts the client down, the tick and the listener calls on the frame
// thread; the service pointers are written only by start and stop.
#include <cstdint>

namespace Kiv::Services {

class CloudStorageListener;
class CloudStorage;
class GameConnectListener;
class GameConnectManager;

// Start flag bits; the others create nothing yet.
constexpr uint32_t kServiceGameConnect = 1u << 1;
constexpr uint32_t kServiceAnalyticsSwitch = 1u << 8;
constexpr uint32_t kServiceCloudStorage = 1u << 19;

// Creates and initialises the services of the set bits: the game connect
// manager (its Apple form, the services hub), the analytics switch, then
// cloud storage. A service that exists already is left as it is.
void servicesStart(uint32_t flags);
// The game connect manager's dispatch, then cloud storage's when it exists
// and has work.
void servicesTick();
// Stops the analytics switch and destroys every service (cloud storage shut
// down first); undelivered events go with them.
void servicesStop();

// Set by servicesStart, cleared by servicesStop.
bool servicesStarted();
// Analytics runs only while the services run and the analytics switch
// (AnalyticsSwitch) is on; the start turns the switch on for
// kServiceAnalyticsSwitch, the stop off. The setter starts or stops it.
bool serviceAnalyticsSwitchIsStarted();
void serviceAnalyticsSetSwitch(bool on);
// The hub's dashboard is on screen; input then waits.
bool serviceGameConnectIsShowingDashboard();
void serviceGameConnectSetShowingDashboard(bool showing);

// The hub: the game connect manager, or null.
GameConnectManager* serviceGameConnect();
bool serviceGameConnectExists();
// Null listeners are ignored; a removal during the tick's dispatch takes
// effect after the current event.
void serviceGameConnectAddListener(GameConnectListener* listener);
void serviceGameConnectRemoveListener(GameConnectListener* listener);
// For a listener being destroyed: never called again, not even for the
// event being handed out (a plain removal still gets that event).
void serviceGameConnectForgetListener(GameConnectListener* listener);

// The client's status notifications, forwarded to the hub (its handler,
// then the services registered with it); nothing without a hub. The code-only
// form hands the services a null text.
void hubNotifyStatus(uint32_t code, const char* text);
void hubNotifyStatusCode(uint32_t code);

// Cloud storage, or null.
CloudStorage* serviceCloudStorage();
void serviceCloudStorageAddListener(CloudStorageListener* listener);
void serviceCloudStorageRemoveListener(CloudStorageListener* listener);

// Notification permission, the settings page and the reminders:
// KivServices/Notifications.h.

// The platform can share a text with other applications.
bool isShareAvailable();

} // namespace Kiv::Services
