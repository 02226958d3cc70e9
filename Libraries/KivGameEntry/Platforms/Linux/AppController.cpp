/*
 * Each frame runs from the display link through displayLinkFired and onTick to the bridge's tick,
 * and swapBuffers hands the result to the view. The view is made on demand and may stay null, so
 * the methods that use it test the pointer and fall back to doing nothing, to zero sizes or to a
 * scale of 1. Layout values are copied when viewDidLayoutSubviews runs; loadView does not refresh
 * them.
 */
#include "KivGameEntry/Platforms/Linux/AppController.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/MemoryReport.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NSLog.h"

#include <utility>

namespace Kiv::GameEntry {

namespace {

AppController* gpLiveController = nullptr;

constexpr uint32_t kMemoryWarningLogEvery = 300;

} // namespace

AppController::AppController()
{
    // The newest controller wins: a second one replaces the first here, and the destructor clears
    // the pointer only if it still names the dying object.
    gpLiveController = this;
    mAppOrient = kOrientLandscapeLeft | kOrientLandscapeRight;
    // Metal is always there on this host; no other context is made.
    Kiv::Rasterizer::isMetalAvailable();
    mbIsAnimating = false;
    mpDisplayLink = nullptr;
    viewDidLayoutSubviews();
}

AppController::~AppController()
{
    // The display link holds this object as a bare pointer, so it has to go before the object
    // does.
    stopTick();
    delete mpView;
    mpView = nullptr;
    if (gpLiveController == this)
        gpLiveController = nullptr;
}

AppController* AppController::live() { return gpLiveController; }

void AppController::loadView()
{
    if (mpView)
        return;
    const Kiv::Platform::DeviceProfile& profile = Kiv::Platform::DeviceProfile::current();
    ViewSize frame{profile.mScreenWidth, profile.mScreenHeight};
    bool landscape = profile.mOrientation == Kiv::Platform::kOrientationLandscapeRight
        || profile.mOrientation == Kiv::Platform::kOrientationLandscapeLeft;
    // Before system version 8 UIKit gave the screen bounds in portrait whatever the orientation,
    // so a landscape view needs them turned: 768 by 1024 becomes 1024 by 768.
    if (!Kiv::Base::gDeviceInfo.isOsVersionAtLeast(8, 0, 0) && landscape)
        std::swap(frame.mWidth, frame.mHeight);
    if (Kiv::Rasterizer::isMetalAvailable())
        mpView = new MetalView(frame);
}

MetalView* AppController::view()
{
    loadView();
    return mpView;
}

void AppController::viewDidLayoutSubviews()
{
    mbViewLayoutChanged = true;
    ViewSize size = mpView ? mpView->getSize() : ViewSize{};
    mViewWidth = int32_t(size.mWidth);
    mViewHeight = int32_t(size.mHeight);
    ViewInsets insets = mpView ? mpView->safeAreaInsets() : ViewInsets{};
    float scale = float(Kiv::Platform::DeviceProfile::current().mScale);
    // Scaled before the cut to whole numbers, so fractions count: an inset of 20.5 at scale 2
    // gives 41, where cutting first would give 40.
    mSafeAreaLeft = int32_t(float(insets.mLeft) * scale);
    mSafeAreaTop = int32_t(float(insets.mTop) * scale);
    mSafeAreaRight = int32_t(float(insets.mRight) * scale);
    mSafeAreaBottom = int32_t(float(insets.mBottom) * scale);
}

void AppController::startTick(int32_t rate)
{
    // The link exists exactly while mbIsAnimating is true. A call while it runs keeps the link and
    // changes only its rate.
    if (!mbIsAnimating) {
        // preferredFramesPerSecond came with system version 10.
        bool answersRate = Kiv::Base::gDeviceInfo.isOsVersionAtLeast(10, 0, 0);
        mpDisplayLink = new DisplayLink(&AppController::displayLinkFired, this, answersRate);
        mpDisplayLink->addToRunLoop(RunLoop::main());
        mbIsAnimating = true;
    }
    if (mpDisplayLink->answersPreferredFramesPerSecond())
        mpDisplayLink->setPreferredFramesPerSecond(rate);
    else
        mpDisplayLink->setFrameInterval(rate == 30 ? 2 : 1);
}

void AppController::stopTick()
{
    if (!mbIsAnimating)
        return;
    mpDisplayLink->invalidate();
    delete mpDisplayLink;
    mpDisplayLink = nullptr;
    mbIsAnimating = false;
}

void AppController::displayLinkFired(void* controller) { static_cast<AppController*>(controller)->onTick(); }

void AppController::onTick()
{
    // The bridge is installed before the application that starts the tick.
    if (mpAppImp)
        mpAppImp->tick();
}

void AppController::setContentScale(float scale)
{
    if (mpView)
        mpView->setContentScale(scale);
}

float AppController::getFullContentScale() const { return mpView ? mpView->contentScaleFactor() : 1.0f; }

void AppController::swapBuffers()
{
    if (mpView)
        mpView->presentFramebuffer();
}

void AppController::exitMainLoop()
{
    KIV_LOG(Kiv::Base::kLogInfo, "AppController: leaving the main loop");
    HeadlessHost::requestExit(0);
}

void AppController::didReceiveMemoryWarning()
{
    uint32_t before = mMemoryWarnings++;
    if (before % kMemoryWarningLogEvery == 0) {
        Kiv::Platform::NSLog("Recieved low memory warning");
        KIV_LOG(Kiv::Base::kLogAlert,
                "Recieved low memory warning. This should not happen and will likely cause failure of the application");
    }
    Kiv::Base::writeMemoryReport(nullptr, nullptr);
}

void AppController::pressesBegan(const Kiv::Platform::UIPressesEvent& event)
{
    if (Kiv::Input::KeyPressCallback callback = Kiv::Input::getKeyPressCallback())
        callback(event);
}

void AppController::pressesEnded(const Kiv::Platform::UIPressesEvent& event)
{
    if (Kiv::Input::KeyPressCallback callback = Kiv::Input::getKeyPressCallback())
        callback(event);
}

bool AppController::shouldAutorotateToInterfaceOrientation(int32_t orientation) const
{
    // Indexed by UIKit's interface orientation; the range test keeps the filler entry 0 out of
    // reach. With both landscapes allowed the bits are 4 + 8 = 12, so orientation 3 gives 12 & 8
    // and is accepted, while 1 gives 12 & 1 = 0 and is refused.
    static constexpr int32_t kEngineBit[] = {0, kOrientPortrait, kOrientPortraitUpsideDown, kOrientLandscapeRight,
                                             kOrientLandscapeLeft};
    if (orientation < 1 || orientation > 4)
        return false;
    return (mAppOrient & kEngineBit[orientation]) != 0;
}

uint32_t AppController::supportedInterfaceOrientations() const
{
    // The engine's bits and UIKit's differ, so each is translated: 4 is landscape left for the
    // engine but portrait upside down in the mask. The starting value 12 becomes 16 | 8 = 24.
    uint32_t mask = 0;
    if (mAppOrient & kOrientPortrait)
        mask |= kMaskPortrait;
    if (mAppOrient & kOrientPortraitUpsideDown)
        mask |= kMaskPortraitUpsideDown;
    if (mAppOrient & kOrientLandscapeLeft)
        mask |= kMaskLandscapeLeft;
    if (mAppOrient & kOrientLandscapeRight)
        mask |= kMaskLandscapeRight;
    return mask;
}

} // namespace Kiv::GameEntry
