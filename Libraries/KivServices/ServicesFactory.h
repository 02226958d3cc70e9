#pragma once
// How the services start and stop make and end each service. The default
// factory makes the Apple forms and calls the services' own start and stop
// functions; a test installs a factory of its own to watch (or replace) each
// step. Main thread, like the start and the stop.
namespace Kiv::Services {

class CloudStorage;
class GameConnectManager;
class MoviePlayer;

class ServicesFactory {
public:
    virtual ~ServicesFactory() = default;

    // The start's steps, in its order.
    virtual void startPushNotifications();
    virtual GameConnectManager* createGameConnectManager();
    virtual MoviePlayer* createMoviePlayer();
    virtual void startAnalyticsSwitch();
    virtual void startLocalNotifications();
    virtual void createShareService();
    virtual CloudStorage* createCloudStorage();

    // The stop's steps that end a flag-only service; the managers end with
    // their objects.
    virtual void stopPushNotifications();
    virtual void stopAnalyticsSwitch();
    virtual void destroyShareService();

    // The factory in use: the installed one, else the default.
    static ServicesFactory& current();
    // Null puts the default back. Only while no service exists.
    static void install(ServicesFactory* factory);
};

} // namespace Kiv::Services
