/*
 * Holds the process's application, platform bridge and factory in three file-level pointers and
 * forwards the platform's lifecycle calls to the application. A factory must be installed before
 * createApplication, which sets the bridge and then builds the application. Calls made while there
 * is no application do nothing. destroyApplication takes the pair down in reverse order.
 */
#include "KivGameEntry/Application/AppLifecycle.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameEntry/Application/Application.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameEntry/Application/ApplicationSlots.h"
#include "KivGameEntry/Application/GameFactory.h"

#include <cstring>

namespace Kiv::GameEntry {

namespace {
Application* gApplication = nullptr;
ApplicationPlatform* gPlatform = nullptr;
ApplicationFactory gFactory = nullptr;
} // namespace

// These return references, so a caller can replace the pointers directly, without
// createApplication's checks.
Application*& applicationSlot() { return gApplication; }
ApplicationPlatform*& platformSlot() { return gPlatform; }

void setApplicationFactory(ApplicationFactory factory) { gFactory = factory; }
ApplicationFactory getApplicationFactory() { return gFactory; }

Application* createApplication(ApplicationPlatform* platform)
{
    if (gApplication) {
        KIV_LOG(Kiv::Base::kLogError, "createApplication: the application exists already");
        return nullptr;
    }
    if (!platform) {
        KIV_LOG(Kiv::Base::kLogError, "createApplication: no platform bridge");
        return nullptr;
    }
    if (!gFactory) {
        KIV_LOG(Kiv::Base::kLogError, "createApplication: no application factory installed");
        return nullptr;
    }
    // Set before the factory runs, because the Application constructor copies the bridge from
    // here. Were it set afterwards, the object would keep a null bridge for good.
    gPlatform = platform;
    gApplication = gFactory();
    if (!gApplication) {
        KIV_LOG(Kiv::Base::kLogError, "createApplication: the factory made no application");
        // Forgetting the bridge leaves it to the caller and lets a later attempt start afresh.
        gPlatform = nullptr;
    }
    return gApplication;
}

void initApplication(const char* launchUrl)
{
    if (gApplication)
        gApplication->init(launchUrl);
}

void destroyApplication()
{
    // The application goes first because its shutdown and destructor may still use the bridge. Its
    // pointer is cleared last, so getApplication still answers during shutdown.
    if (Application* application = gApplication) {
        application->shutdown();
        delete application;
        gApplication = nullptr;
    }
    if (ApplicationPlatform* platform = gPlatform) {
        delete platform;
        gPlatform = nullptr;
    }
}

void suspendApplication()
{
    if (gApplication)
        gApplication->suspend();
}

void resumeApplication()
{
    if (gApplication)
        gApplication->resume();
}

void suspendApplicationHard()
{
    if (gApplication)
        gApplication->suspendHard();
}

void resumeApplicationFromHard()
{
    if (gApplication)
        gApplication->resumeFromHard();
}

void postApplicationMessage(ApplicationMessage code, const void* payload)
{
    if (gApplication)
        gApplication->onMessage(code, payload);
}

// strnlen stops at the limit, so a very long text is not scanned to its end. Exactly kOpenUrlSize
// characters are too many, as the terminator needs the last place.
bool openUrlFits(const char* url) { return !url || strnlen(url, kOpenUrlSize) < kOpenUrlSize; }

bool postOpenUrl(const char* url)
{
    if (!openUrlFits(url)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Opened URL of %zu characters is longer than the %u it may have; not acted on",
                std::strlen(url), unsigned(kOpenUrlSize - 1));
        return false;
    }
    // The message gets a zero-filled array of the full size, whatever the URL's length. It lives
    // on the stack, so a receiver that needs the text later must copy it.
    char text[kOpenUrlSize] = {};
    Kiv::Base::strCopy(text, sizeof(text), url ? url : "");
    postApplicationMessage(kMessageOpenUrl, text);
    return true;
}

Application* getApplication() { return gApplication; }
ApplicationPlatform* getApplicationPlatform() { return gPlatform; }

} // namespace Kiv::GameEntry
