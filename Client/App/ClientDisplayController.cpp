/*
 * Works out how large the interface canvas is for a window and pushes that size, the margins and
 * the safe-area insets to the scene graph, the game view and the markup. applyConfig sets the
 * window up, stores the configuration and the size the window took, and lays out once. Later
 * layouts are deferred: requestLayout raises a flag, and the next update reads the window's size
 * and calls layout. Everything layout needs besides the size comes from the stored configuration
 * and window, so applyConfig has to come first for a configured result.
 */
#include "Client/App/ClientDisplayController.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kStartMargin = 100;
// Passed to setWindowStyle as it stands: applyConfig takes this one for any nonzero windowStyle in
// the configuration and kPlainStyle for zero.
constexpr uint32_t kTitledStyle = 12;
constexpr uint32_t kPlainStyle = 3;
// Sizes past this are no window's; they are laid out as nothing.
constexpr int32_t kMaxSide = 1 << 16;

// The hash is what the document manager is given; the name is kept for the trace line in layout.
struct Resource {
    const char* mName;
    uint32_t mHash;
};

// The order is tied to the values array in layout, which is matched by index: top, bottom, left,
// right, then the four negatives.
constexpr Resource kResources[8] = {
    {"SafeAreaTop", Kiv::Base::hashFnv1a("SafeAreaTop")},
    {"SafeAreaBottom", Kiv::Base::hashFnv1a("SafeAreaBottom")},
    {"SafeAreaLeft", Kiv::Base::hashFnv1a("SafeAreaLeft")},
    {"SafeAreaRight", Kiv::Base::hashFnv1a("SafeAreaRight")},
    {"NegSafeAreaTop", Kiv::Base::hashFnv1a("NegSafeAreaTop")},
    {"NegSafeAreaBottom", Kiv::Base::hashFnv1a("NegSafeAreaBottom")},
    {"NegSafeAreaLeft", Kiv::Base::hashFnv1a("NegSafeAreaLeft")},
    {"NegSafeAreaRight", Kiv::Base::hashFnv1a("NegSafeAreaRight")},
};

// An inset in canvas units; a negative one counts as none.
uint32_t scaledInset(int32_t inset, float window, float canvas)
{
    // Written as a negated comparison so that a NaN canvas is turned away along with zero. A
    // negative inset must not reach the cast below, since converting a negative float to an
    // unsigned integer is undefined.
    if (inset <= 0 || !(canvas > 0.0f))
        return 0;
    return uint32_t(float(inset) * window / canvas);
}

} // namespace

// Starts from the design size plus margins and insets, then widens one side until the shape
// matches the window, so the design area is never cut. With a 1920 x 1080 design and no margins or
// insets, a 2400 x 1080 window gives 2400 x 1080, and a 1600 x 1200 window gives 1920 x 1440.
CanvasSize canvasSizeFor(const DisplayConfig& config, uint32_t width, uint32_t height, int32_t left, int32_t top,
                         int32_t right, int32_t bottom)
{
    // Without a design size the canvas is the window itself, one unit per pixel. Leaving here on a
    // zero side also keeps the divisions below from dividing by zero.
    if (config.designWidth == 0 || config.designHeight == 0 || width == 0 || height == 0)
        return {float(width), float(height)};
    const float w = float(width);
    const float h = float(height);
    float canvasWidth = float(config.designWidth) + float(config.marginLeft) + float(config.marginRight) +
                        float(std::max(left, 0)) + float(std::max(right, 0));
    float canvasHeight = float(config.designHeight) + float(config.marginTop) + float(config.marginBottom) +
                         float(std::max(top, 0)) + float(std::max(bottom, 0));
    // A window wider than the base canvas keeps the height and grows the width; otherwise the
    // width stays and the height grows, or is unchanged when the shapes agree.
    if (w / h > canvasWidth / canvasHeight)
        canvasWidth = canvasHeight * w / h;
    else
        canvasHeight = canvasWidth * h / w;
    return {canvasWidth, canvasHeight};
}

ClientDisplayController::ClientDisplayController(Kiv::Composite::Node* root, Kiv::Composite::ViewNode* rootView)
    : mpRoot(root), mpRootView(rootView), mpMarginLayer(new Kiv::Composite::ViewNode())
{
    // The layer has no parent yet; applyConfig attaches it to the root view.
    mpMarginLayer->setOwnPass(true);
    setRootViewMargins(kStartMargin, kStartMargin, kStartMargin, kStartMargin);
}

ClientDisplayController::~ClientDisplayController()
{
    // Detached before it is deleted, so the root view is not left with a pointer to a dead child.
    // The overlay is not deleted here because its flag gives it to its parent.
    mpMarginLayer->removeFromParent(false);
    delete mpMarginLayer;
}

void ClientDisplayController::setRootViewMargins(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    mRootViewMargins[0] = left;
    mRootViewMargins[1] = top;
    mRootViewMargins[2] = right;
    mRootViewMargins[3] = bottom;
    // Only left and top move the view; right and bottom are just recorded for rootViewMargins().
    if (mpRootView)
        mpRootView->setPosition({float(left), float(top)});
}

void ClientDisplayController::applyConfig(Kiv::GameEntry::ApplicationPlatform* window, const DisplayConfig& config)
{
    // 1-2: the margin layer and the brightness overlay under the root view.
    mpWindow = window;
    if (mpRootView) {
        mpRootView->addChild(mpMarginLayer, true);
        mpOverlay = new Kiv::Composite::BrightnessNode();
        mpOverlay->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
        mpOverlay->setBrightness(ClientSettings::brightnessNodeLevel().mLevel);
        mpRootView->addChild(mpOverlay, true);
    }
    // 3: scale, title, style, shown.
    uint32_t width = config.width;
    uint32_t height = config.height;
    if (mpWindow) {
        mpWindow->setContentScale(std::clamp(config.scale, 0.0f, 1.0f));
        mpWindow->setTitle(config.title.c_str());
        mpWindow->setWindowStyle(config.windowStyle != 0 ? kTitledStyle : kPlainStyle);
        mpWindow->showWindow();
        // 4: the player's window size when windowed.
        int32_t storedWidth = 0, storedHeight = 0;
        // The stored size is asked for only when windowed; when there is none, the configured size
        // stands.
        if (!config.fullscreen && ClientSettings::gameResolution(storedWidth, storedHeight)) {
            width = uint32_t(storedWidth);
            height = uint32_t(storedHeight);
        }
        mpWindow->setViewSize(width, height, false);
        // Read back because the window may not take the size asked for, and the layout must fit
        // the real one.
        mpWindow->getViewSize(width, height, false);
    }
    // 5-6: kept and laid out.
    mConfig = config;
    // Configuration and size are stored before relayout, which reads both from the members.
    mWidth = width;
    mHeight = height;
    // This layout uses the size before any switch to full screen. The layout request is set from
    // construction, so the first update afterwards measures the window again.
    relayout();
    // 7: full screen last.
    if (mConfig.fullscreen && mpWindow)
        mpWindow->setFullscreen(true);
}

void ClientDisplayController::layout(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return;
    // Counts only layouts that passed the size check. The size given is not stored here, so a
    // later relayout goes back to mWidth and mHeight.
    ++mLayouts;
    // 1: the insets for the size.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (mpWindow)
        mpWindow->getSafeArea(left, top, right, bottom);
    // 2: the interface margins.
    const DisplayConfig& c = mConfig;
    const bool margins = c.marginLeft != 0 || c.marginTop != 0 || c.marginRight != 0 || c.marginBottom != 0;
    // The margin layer has its own pass only while some margin is nonzero, which also ends the
    // constructor's starting state.
    mpMarginLayer->setOwnPass(margins);
    if (margins)
        setRootViewMargins(c.marginLeft, c.marginTop, c.marginRight, c.marginBottom);
    else
        setRootViewMargins(0, 0, 0, 0);
    Kiv::Gameplay::setGameViewMargins({c.marginLeft, c.marginTop, c.marginRight, c.marginBottom});
    // 3-4: the window and canvas sizes, and the insets in canvas units.
    const CanvasSize canvas = canvasSizeFor(c, uint32_t(width), uint32_t(height), left, top, right, bottom);
    const float w = float(width);
    const float h = float(height);
    Kiv::Composite::setScreenSize(w, h);
    Kiv::Composite::setDesignSize(canvas.mWidth, canvas.mHeight);
    Kiv::Composite::setSafeAreaInsets(scaledInset(left, w, canvas.mWidth), scaledInset(top, h, canvas.mHeight),
                                      scaledInset(right, w, canvas.mWidth), scaledInset(bottom, h, canvas.mHeight));
    // 5: the root view covers the canvas.
    if (mpRootView)
        mpRootView->setSize(std::trunc(canvas.mWidth), std::trunc(canvas.mHeight));
    // Null until applyConfig has run with a root view.
    if (mpOverlay)
        mpOverlay->setSize(std::trunc(canvas.mWidth), std::trunc(canvas.mHeight));
    // 6: the markup's insets.
    const int32_t values[8] = {top, bottom, left, right, -top, -bottom, -left, -right};
    // Entry i + 4 is the negative of entry i: a top inset of 44 sets SafeAreaTop to 44 and
    // NegSafeAreaTop to -44.
    for (uint32_t i = 0; i < 8; ++i)
        Kiv::UI::UIMLDocumentManager::setIntegerResource(kResources[i].mHash, values[i]);
    traceLine("display layout %d %d canvas %d %d margins %u %u %u %u", int(width), int(height),
              int(canvas.mWidth), int(canvas.mHeight), unsigned(c.marginLeft), unsigned(c.marginTop),
              unsigned(c.marginRight), unsigned(c.marginBottom));
    traceLine("display resources %s %d %s %d %s %d %s %d %s %d %s %d %s %d %s %d", kResources[0].mName, values[0],
              kResources[1].mName, values[1], kResources[2].mName, values[2], kResources[3].mName, values[3],
              kResources[4].mName, values[4], kResources[5].mName, values[5], kResources[6].mName, values[6],
              kResources[7].mName, values[7]);
}

void ClientDisplayController::update()
{
    if (!mbLayoutRequested)
        return;
    // Cleared before the size is checked, so a request met by an unusable size is used up and the
    // next layout needs a new one.
    mbLayoutRequested = false;
    uint32_t width = mWidth, height = mHeight;
    if (mpWindow)
        mpWindow->getViewSize(width, height, false);
    // Compared as unsigned before the casts below, where a huge value could turn negative.
    // Returning here leaves the last good size in the members.
    if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide))
        return;
    mWidth = width;
    mHeight = height;
    layout(int32_t(width), int32_t(height));
}

} // namespace Kiv::Solvane
