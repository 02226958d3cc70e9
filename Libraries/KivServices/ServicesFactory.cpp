/*
 * Ties the steps of the services' start and stop to the real services: three steps make an object
 * with new for the caller to own, the others call a service's start or stop function. The steps
 * are virtual, so an installed factory can replace some and inherit the rest.
 */
#include "KivServices/ServicesFactory.h"

#include "KivServices/Platforms/Apple/MoviePlayerApple.h"

#include "KivServices/AnalyticsSwitch.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/Notifications.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"

namespace Kiv::Services {

namespace {

ServicesFactory* gpInstalled = nullptr;

} // namespace

void ServicesFactory::startPushNotifications() { servicePushNotificationsStart(); }

GameConnectManager* ServicesFactory::createGameConnectManager() { return new GameConnectManagerApple(); }

MoviePlayer* ServicesFactory::createMoviePlayer() { return new MoviePlayerApple(); }

void ServicesFactory::startAnalyticsSwitch() { AnalyticsSwitch::start(); }

void ServicesFactory::startLocalNotifications() { serviceLocalNotificationsStart(); }

// The qualified name is needed: the bare one would find this member and call itself without end.
void ServicesFactory::createShareService() { Kiv::Services::createShareService(); }

CloudStorage* ServicesFactory::createCloudStorage() { return new CloudStorageApple(); }

void ServicesFactory::stopPushNotifications() { servicePushNotificationsStop(); }

void ServicesFactory::stopAnalyticsSwitch() { AnalyticsSwitch::stop(); }

void ServicesFactory::destroyShareService() { Kiv::Services::destroyShareService(); }

ServicesFactory& ServicesFactory::current()
{
    static ServicesFactory sDefault;
    return gpInstalled ? *gpInstalled : sDefault;
}

// The factory is borrowed and must live until another, or null, is installed.
void ServicesFactory::install(ServicesFactory* factory) { gpInstalled = factory; }

} // namespace Kiv::Services
