/*
 * Keeps the game service's access point in step with a node of the layout. The constructor hooks
 * the widget into the scheduler, the input map and its own hover and tap events, and the
 * destructor undoes the outside hooks. Each scheduled update compares the wanted visibility with
 * the service's, reads the access point's rectangle and stores it in mFrame, asking for a new
 * layout when it changed. onLayoutEnd turns mFrame, the padding and the corner mode into the size
 * and place of the background. Taps and the pause list both end in activate().
 */
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/PointerCapture.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"

#include <cmath>
#include <limits>

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace Svc = Kiv::Services;

// Bits to be combined, one horizontal with one vertical: right and bottom together are 2 | 16 =
// 18.
constexpr uint32_t kAnchorLeft = 1;
constexpr uint32_t kAnchorRight = 2;
constexpr uint32_t kAnchorTop = 8;
constexpr uint32_t kAnchorBottom = 16;

uint32_t sSettingsPopupKind = 0;

uint32_t toUnits(int32_t pixels, float scale)
{
    // Written as a negated comparison so that NaN fails it too; infinity needs the separate test.
    // Any such scale becomes 1, which leaves pixels as units and keeps the division defined.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        scale = 1.0f;
    // A double holds every int32_t exactly, so nothing is lost before the truncation: 101 pixels
    // at scale 2 are 50.5, which gives 50.
    const double units = double(pixels) / double(scale);
    if (!(units > 0.0))
        return 0;
    // A scale below 1 can push the result past 32 bits, where the cast would be undefined, so it
    // saturates.
    if (units >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(units);
}

uint32_t truncatedSide(float side)
{
    if (!(side > 0.0f))
        return 0;
    // The limit rounds up to 2^32 as a float, so this comparison stops exactly the values the cast
    // could not hold.
    if (side >= float(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(side);
}

// A size from signed extents; a negative one counts as 0.
float side(int64_t extent) { return extent > 0 ? float(extent) : 0.0f; }

// Constructor and destructor both build their entry here, so that adding and removing name the
// same owner and function.
InputMap::InputListener inputEntry(GameCenterWidget* widget, void (*function)(void*, int32_t))
{
    return {widget, nullptr, function};
}

} // namespace

void GameCenterWidget::setSettingsPopupKind(uint32_t kind) { sSettingsPopupKind = kind; }

uint32_t GameCenterWidget::settingsPopupKind() { return sSettingsPopupKind; }

bool GameCenterWidget::accessPointAvailable()
{
    return !ClientSettings::isKioskMode() && Svc::serviceGameConnectExists() &&
           Svc::serviceGameConnectIsAccessPointAvailable();
}

GameCenterWidget::Frame GameCenterWidget::framePixelsToUnits(int32_t x, int32_t y, int32_t width, int32_t height,
                                                             float scaleX, float scaleY)
{
    return {toUnits(x, scaleX), toUnits(y, scaleY), toUnits(width, scaleX), toUnits(height, scaleY)};
}

// Measures from the chosen screen corner to the access point's far sides. With a 1000 x 800 root
// and a frame at (900, 20) of 80 x 80, the top right corner gives cx = 1000 - 900 = 100 and cy =
// 20 + 80 = 100.
void GameCenterWidget::cornerExtent(Svc::AccessPointPosition location, const Frame& frame, uint32_t rootWidth,
                                    uint32_t rootHeight, int32_t& cx, int32_t& cy)
{
    // 64-bit signed values, because the sum of two uint32_t may pass 32 bits and the root size
    // minus the position may be negative.
    const int64_t x = frame.mX;
    const int64_t y = frame.mY;
    const int64_t nearX = x + int64_t(frame.mWidth);
    const int64_t nearY = y + int64_t(frame.mHeight);
    const int64_t farX = int64_t(rootWidth) - x;
    const int64_t farY = int64_t(rootHeight) - y;
    int64_t ex = nearX;
    int64_t ey = nearY;
    switch (location) {
    case Svc::ACCESS_POINT_TOP_RIGHT:
        ex = farX;
        break;
    case Svc::ACCESS_POINT_BOTTOM_LEFT:
        ey = farY;
        break;
    case Svc::ACCESS_POINT_BOTTOM_RIGHT:
        ex = farX;
        ey = farY;
        break;
    default:
        break;
    }
    const auto clamp = [](int64_t v) {
        return int32_t(v < 0 ? 0 : (v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : v));
    };
    cx = clamp(ex);
    cy = clamp(ey);
}

uint32_t GameCenterWidget::cornerAnchor(Svc::AccessPointPosition location)
{
    switch (location) {
    case Svc::ACCESS_POINT_TOP_RIGHT:
        return kAnchorRight | kAnchorTop;
    case Svc::ACCESS_POINT_BOTTOM_LEFT:
        return kAnchorLeft | kAnchorBottom;
    case Svc::ACCESS_POINT_BOTTOM_RIGHT:
        return kAnchorRight | kAnchorBottom;
    default:
        return kAnchorLeft | kAnchorTop;
    }
}

GameCenterWidget::GameCenterWidget()
{
    // 2. The input map's pause list opens the dashboard too.
    if (InputMap* input = InputMap::instance())
        input->addInputListener(InputMap::kListPause, inputEntry(this, &onInputList));
    // 3. Hittable and taking focus, unless the layout says otherwise.
    setFlag(C::kNodeHittable, true);
    setByteFlag(C::kNodeAcceptsFocus, true);
    // 4.
    addListener(Kiv::UI::EVENT_HOVER_CHANGED, C::EventHandler::member<&GameCenterWidget::onHoverChanged>(this));
    addListener(Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, C::EventHandler::member<&GameCenterWidget::onTapped>(this));
    // 5. Every frame, from the next one on.
    C::Scheduler::schedule(C::Callable::fromFunction(&scheduled, this), nullptr, true, 0.0f);
    // 6.
    mbFocused = false;
    C::registerFocusEngine(getFocusEngine(), false);
    // 7. The background is the widget's own; it frees it itself.
    mBackground.C::Node::setFlag(C::kNodeOwnedByParent, false);
    addChild(&mBackground, true);
}

GameCenterWidget::~GameCenterWidget()
{
    // The callable must name the same function and object as the one scheduled in the constructor.
    // Left scheduled, it would call update() on a destroyed widget.
    C::Scheduler::cancel(C::Callable::fromFunction(&scheduled, this));
    if (Svc::serviceGameConnectExists())
        Svc::serviceGameConnectSetAccessPointVisible(false, mLocation);
    if (InputMap* input = InputMap::instance())
        input->removeInputListener(InputMap::kListPause, inputEntry(this, &onInputList));
    C::registerFocusEngine(getFocusEngine(), false);
    // The background goes first (the member's own destructor detaches it).
    if (mBackground.mpParent == this)
        mBackground.detach(false, false);
}

void GameCenterWidget::scheduled(void* target, void*) { static_cast<GameCenterWidget*>(target)->update(); }

void GameCenterWidget::onInputList(void* owner, int32_t) { static_cast<GameCenterWidget*>(owner)->activate(); }

bool GameCenterWidget::popupAllowsAccessPoint()
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // Without a popup manager there is no popup to respect, so the access point may show.
    if (!popups || !popups->hasPopup())
        return true;
    return Kiv::UI::PopupManager::topPopupIsKind(sSettingsPopupKind);
}

// Visibility is settled before the rectangle is read, and the rectangle is read for a hidden
// widget too, so mFrame and the active flag keep following the service.
void GameCenterWidget::update()
{
    const bool showing = Svc::serviceGameConnectIsShowingAccessPoint();
    if (!hasFlag(C::kNodeVisible)) {
        // 1.
        if (showing) {
            Svc::serviceGameConnectSetAccessPointVisible(false, mLocation);
            traceLine("access point hidden at corner %d", int(mLocation));
        }
    } else {
        // 2-3.
        const bool wanted = popupAllowsAccessPoint();
        // The service is called just when its state differs from the wanted one, so a steady frame
        // sends and logs nothing. A new mLocation alone therefore does not move an access point
        // that is already shown.
        if (wanted != showing) {
            Svc::serviceGameConnectSetAccessPointVisible(wanted, mLocation);
            traceLine("access point %s at corner %d", wanted ? "shown" : "hidden", int(mLocation));
        }
    }
    // 4. The frame in layout units of the root.
    int32_t x = 0, y = 0, width = 0, height = 0;
    Svc::serviceGameConnectGetAccessPointRect(x, y, width, height);
    const Kiv::Math::Vector2 scale = C::getRootScale();
    const Frame frame = framePixelsToUnits(x, y, width, height, scale.x, scale.y);
    // 5.
    setFlag(C::kNodeActive, frame.mWidth != 0 && frame.mHeight != 0);
    // 6.
    if (!(frame == mFrame)) {
        // Stored before the layout is asked for, since onLayoutEnd works from mFrame. Invalidating
        // just on a change avoids a new layout every frame.
        mFrame = frame;
        invalidateLayout(false);
    }
}

bool GameCenterWidget::activate()
{
    // These conditions are tested at the moment of the tap or pause input, not taken from the last
    // update, so a popup opened in between already blocks it.
    if (ClientSettings::isKioskMode() || Svc::serviceGameConnectIsShowingDashboard() || !hasFlag(C::kNodeVisible) ||
        !popupAllowsAccessPoint())
        return false;
    Kiv::Input::releasePointer();
    Svc::serviceGameConnectActivateAccessPoint();
    return true;
}

// Keeps mbFocused and the focus engine's registration in step; change focus through here rather
// than by setting the field.
void GameCenterWidget::setFocused(bool focused)
{
    mbFocused = focused;
    C::registerFocusEngine(getFocusEngine(), focused);
}

void GameCenterWidget::onLayoutEnd()
{
    // 1.
    const C::LayoutSize fixed{kFixedSize, kFixedSize};
    // The sizes are compared first so that a layout which already has them does not set them
    // again.
    if (minimumSize().mWidth != fixed.mWidth || minimumSize().mHeight != fixed.mHeight ||
        maximumSize().mWidth != fixed.mWidth || maximumSize().mHeight != fixed.mHeight)
        setFixedSize(fixed);
    // 2.
    setFocused(C::isHoverNode(this));
    // Widened to 64 bits so that adding the padding to an unsigned frame value neither wraps nor
    // overflows.
    const int64_t p = mPadding;
    if (!mbUseCorner) {
        // 3. Framing the access point.
        mBackground.setSize(side(int64_t(mFrame.mWidth) + 2 * p), side(int64_t(mFrame.mHeight) + 2 * p));
        // The offset may be negative when the padding exceeds the distance to the edge: x = 5 with
        // padding 10 gives -5, where unsigned arithmetic would wrap to a huge value.
        const float dx = float(int32_t(int64_t(mFrame.mX) - p));
        const float dy = float(int32_t(int64_t(mFrame.mY) - p));
        alignToRootLayer(kAnchorLeft | kAnchorTop, dx, dy);
        mBackground.alignToRootLayer(kAnchorLeft | kAnchorTop, dx, dy);
        return;
    }
    // 4. Filling the corner.
    const Kiv::Math::Vector2 root = C::getDesignSize();
    int32_t cx = 0, cy = 0;
    cornerExtent(mLocation, mFrame, truncatedSide(root.x), truncatedSide(root.y), cx, cy);
    // The padding is added once per axis, as the other side lies on the screen edge: cx = 100 with
    // padding 10 gives a width of 110.
    mBackground.setSize(side(int64_t(cx) + p), side(int64_t(cy) + p));
    const uint32_t anchor = cornerAnchor(mLocation);
    alignToRootLayer(anchor, 0.0f, 0.0f);
    mBackground.alignToRootLayer(anchor, 0.0f, 0.0f);
}

void GameCenterWidget::onHoverChanged(C::Event&, uint64_t)
{
    // Asks for the current hover node instead of reading the event, the same test onLayoutEnd
    // uses. The service is told of focus from here, while onLayoutEnd updates just the widget's
    // side.
    const bool focused = C::isHoverNode(this);
    Svc::serviceGameConnectFocusAccessPoint(focused);
    setFocused(focused);
}

void GameCenterWidget::onTapped(C::Event&, uint64_t) { activate(); }

} // namespace Kiv::Solvane
