/*
 * Sets up the shared state the splash's layouts and videos need, and takes it down again in the
 * destructor. Time comes from one clock variable that the video players read through a plain
 * function, so there can be just one instance at a time. advance moves that clock before it drains
 * the main-thread queue, so calls run there see the new time.
 */
#include "Testing/Scenarios/SplashScreens.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "KivVFS/UrlText.h"
#include "Testing/ShippedData.h"
#include "Testing/UiStyleFixtures.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Testing {

namespace {

double gClock = 0.0;
double playerClock() { return gClock; }

constexpr const char* kTheme = "splash-screens";
// The pictures the splash's screens draw.
constexpr const char* kPictures[] = {"build://UI/Splash/LoadingBar.atlas"};

} // namespace

SplashScreens::SplashScreens()
{
    // Restarts at a fixed value, so each instance sees the same times.
    gClock = 100.0;
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    Kiv::Platform::setAVPlayerClock(&playerClock);
    const bool mounted = mountShippedData();
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    Kiv::UI::createThemeRegistry();
    const uint32_t theme = Kiv::Base::hashFnv1a(kTheme);
    Kiv::UI::registerTheme(theme);
    documents->setTheme(theme);
    Kiv::UI::registerUIMLCoreTypes();
    documents->setApplicationDocument("Solvane", "build://UI/App.xaml");
    // Tells of failure without stopping: the caller decides.
    mbOk = mounted && documents->applicationDocument() != nullptr;
}

SplashScreens::~SplashScreens()
{
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::UI::ProgressBar::styles().clear();
    Kiv::UI::destroyThemeRegistry();
    // Runs what is still queued before the queue is unhooked and closed.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::GameEntry::removePlatformMainQueue();
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::Platform::setAVPlayerClock(nullptr);
    unmountShippedData();
}

void SplashScreens::advance(double seconds)
{
    gClock += seconds;
    Kiv::GameEntry::MainThreadQueue::main().drain();
}

double SplashScreens::clock() const { return gClock; }

void SplashScreens::serve(UiAtlasTextures& textures) const
{
    for (const char* url : kPictures) {
        Kiv::Base::String hashed;
        // A picture without a hashed path is left out silently.
        if (!Kiv::VFS::hashedPath(url, hashed))
            continue;
        const std::string path(hashed.c_str());
        std::ifstream file(shippedDataFolder() + "/" + path.substr(path.find("://") + 3), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        textures.mFiles[path] = bytes.str();
    }
}

} // namespace Kiv::Testing
