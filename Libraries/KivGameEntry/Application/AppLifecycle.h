#pragma once
// The process-wide application object and bridge, and the calls through which
// the platform's delegate drives them. All on the main thread.
#include "KivGameEntry/Application/ApplicationMessage.h"

namespace Kiv::GameEntry {

class Application;
class ApplicationPlatform;

// Makes the bridge (allocated with new; destroyApplication deletes it) the
// process-wide bridge, then asks the installed factory (GameFactory.h) for
// the application object and keeps it. Null, with an Error line, when an
// application exists already, the bridge is null, no factory is installed or
// the factory gives nothing; the bridge is then not kept and stays the
// caller's.
Application* createApplication(ApplicationPlatform* platform);
// The application's init; the launch URL may be null.
void initApplication(const char* launchUrl);
// The application's shutdown, then deletes it and clears the application
// pointer, then deletes the bridge and clears the bridge pointer.
void destroyApplication();

void suspendApplication();
void resumeApplication();
void suspendApplicationHard();
void resumeApplicationFromHard();

// The application's onMessage; the payload lives only during the call.
void postApplicationMessage(ApplicationMessage code, const void* payload);
// Whether the URL fits message 1's field (at most kOpenUrlSize - 1
// characters); null fits.
bool openUrlFits(const char* url);
// Posts message 1 with the URL; null posts "". A URL that does not fit is
// not acted on: nothing is posted and one Warning tells its length (a URL
// cut short would be a different request). Answers whether it posted.
bool postOpenUrl(const char* url);

// Null while there is none.
Application* getApplication();
ApplicationPlatform* getApplicationPlatform();

} // namespace Kiv::GameEntry
