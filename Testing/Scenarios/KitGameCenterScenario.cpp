// The access point widget from markup over 40 frames ("kit-gamecenter"), on
// the game service's stand-in with a signed-in player: the service offers
// no access point at first (an old system), then does; the settings popup
// opens and closes, another popup opens and closes; the widget is tapped
// (the dashboard opens, a second tap while it shows does nothing), hidden
// (a tap does nothing), shown again, put in corner mode and its screen
// destroyed. The game's markup types
// are registered as the client start-up registers them, the service
// started as the client starts it, and the main queue drained after every
// frame as the client's loop drains it. Per frame: what the service shows
// (access point, corner, dashboard, times opened), the widget's stored
// frame and active flag, and the background's size and top-left corner.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/KindPopup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace P = Kiv::Platform;
namespace Svc = Kiv::Services;

constexpr const char kScreen[] =
    "<LayoutNode><StackLayout>"
    "<GameCenterWidget Name=\"GC\" Location=\"ACCESS_POINT_TOP_RIGHT\" Padding=\"6\">"
    "<GameCenterWidget.BackgroundImage Tint=\"#20304080\"/>"
    "</GameCenterWidget></StackLayout></LayoutNode>";

void resetStandIns()
{
    P::GameKitHost::reset();
    P::GKLocalPlayer::local().reset();
    P::GKAccessPoint::shared().reset();
    P::DeviceProfile::current().reset();
}

void drain() { Kiv::GameEntry::MainThreadQueue::main().drain(); }

std::string describe(S::GameCenterWidget* widget)
{
    const P::GKAccessPoint& point = P::GKAccessPoint::shared();
    char line[320];
    int used = std::snprintf(line, sizeof line, "service: access point %s at corner %d, dashboard %s, opened %u",
                             Svc::serviceGameConnectIsShowingAccessPoint() ? "shown" : "hidden",
                             int(point.location()), Svc::serviceGameConnectIsShowingDashboard() ? "up" : "down",
                             unsigned(point.triggerCount()));
    if (!widget) {
        std::snprintf(line + used, sizeof line - size_t(used), "; no widget");
        return line;
    }
    const S::GameCenterWidget::Frame& f = widget->frame();
    const Kiv::Math::Vector2 size = widget->background().getSize();
    // Its top-left corner on the screen, in layout units of the root.
    const Kiv::Math::Vector2 pixels = C::Node::convertPoint({0.0f, 0.0f}, &widget->background(), nullptr);
    const Kiv::Math::Vector2 scale = C::getRootScale();
    const Kiv::Math::Vector2 corner{pixels.x / scale.x, pixels.y / scale.y};
    std::snprintf(line + used, sizeof line - size_t(used),
                  "; widget %s, frame (%u, %u, %u x %u), %s; background %.0f x %.0f at (%.0f, %.0f)",
                  widget->hasFlag(C::kNodeVisible) ? "visible" : "hidden", unsigned(f.mX), unsigned(f.mY),
                  unsigned(f.mWidth), unsigned(f.mHeight), widget->hasFlag(C::kNodeActive) ? "active" : "inactive",
                  double(size.x), double(size.y), double(corner.x), double(corner.y));
    return line;
}

} // namespace

void runKitGameCenter(ScenarioTrace& trace)
{
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    resetStandIns();
    {
        UiHarness harness(1024, 768);
        // The bench's root is the layer the widget aligns to.
        harness.root().setNameHash(C::hashNodeName("root-layer"));
        Kiv::UI::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        auto* popupHost = new C::LayoutNode();
        harness.add(*popupHost);
        Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(popupHost);
        // A system without the access point, and the player signed in.
        P::DeviceProfile::current().setValue("version", "14.0");
        // A 1024 x 768 point screen at two pixels a point, the root showing
        // its 1024 x 768 units on those 2048 x 1536 pixels.
        P::DeviceProfile::current().setValue("screen_width", "1024");
        P::DeviceProfile::current().setValue("screen_height", "768");
        P::DeviceProfile::current().setValue("scale", "2");
        C::setScreenSize(2048.0f, 1536.0f);
        P::GameKitHost::setValue("gc_state", "signed-in");
        P::GameKitHost::setValue("gc_player", "P1");
        Svc::servicesStart({Svc::kServiceGameConnect});
        Svc::serviceGameConnectAuthenticate(false, false);
        auto* manager = static_cast<Svc::GameConnectManagerApple*>(Svc::serviceGameConnect());
        for (int round = 0; round < 20 && !P::GKLocalPlayer::local().isAuthenticated(); ++round) {
            manager->helper().waitForCallbacks();
            drain();
        }
        trace.line("signed in %d; access point available %d", int(P::GKLocalPlayer::local().isAuthenticated()),
                   int(S::GameCenterWidget::accessPointAvailable()));

        const std::string xml = kScreen;
        auto document = std::make_unique<Kiv::UI::UIMLDocument>();
        Kiv::UI::UIMLTextDataLoader reader;
        document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        auto view = std::make_unique<Kiv::UI::ViewController>();
        harness.host(*view->getView());
        view->instantiate(document.get());
        S::GameCenterWidget* widget = dynamic_cast<S::GameCenterWidget*>(view->findInstanceNode("GC"));
        trace.line("made: location %d, corner mode %d, padding %d, background tint %08x",
                   widget ? int(widget->location()) : -1, widget ? int(widget->useCorner()) : -1,
                   widget ? int(widget->padding()) : -1, widget ? unsigned(widget->background().getColor()) : 0u);
        C::Event tap(Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED);
        for (uint32_t frame = 0; frame < 40; ++frame) {
            switch (frame) {
            case 4:
                P::DeviceProfile::current().setValue("version", "17.0");
                trace.line("frame %u: the service offers the access point (available %d)", unsigned(frame),
                           int(S::GameCenterWidget::accessPointAvailable()));
                break;
            case 9:
                popups->presentPopup(new KindPopup(S::GameCenterWidget::settingsPopupKind()));
                trace.line("frame %u: the settings popup opens", unsigned(frame));
                break;
            case 13:
                popups->dismissAll();
                trace.line("frame %u: the settings popup closes", unsigned(frame));
                break;
            case 15:
                popups->presentPopup(new KindPopup(0x5eed));
                trace.line("frame %u: another popup opens", unsigned(frame));
                break;
            case 17:
                trace.line("frame %u: tapped under the other popup", unsigned(frame));
                widget->sendEvent(tap, false);
                break;
            case 19:
                popups->dismissAll();
                trace.line("frame %u: the other popup closes", unsigned(frame));
                break;
            case 22:
            case 24:
                trace.line("frame %u: tapped", unsigned(frame));
                widget->sendEvent(tap, false);
                break;
            case 26:
                manager->helper().gameCenterViewControllerDidFinish();
                trace.line("frame %u: the dashboard is dismissed", unsigned(frame));
                break;
            case 28:
                widget->setFlag(C::kNodeVisible, false);
                trace.line("frame %u: the widget is hidden", unsigned(frame));
                break;
            case 30:
                trace.line("frame %u: tapped while hidden", unsigned(frame));
                widget->sendEvent(tap, false);
                break;
            case 32:
                widget->setFlag(C::kNodeVisible, true);
                trace.line("frame %u: the widget is shown", unsigned(frame));
                break;
            case 33:
                widget->setUseCorner(true);
                widget->invalidateLayout(false);
                trace.line("frame %u: corner mode", unsigned(frame));
                break;
            case 35:
                harness.unhost(*view->getView());
                view.reset();
                widget = nullptr;
                drain();
                trace.line("frame %u: the screen is destroyed: %s", unsigned(frame), describe(nullptr).c_str());
                break;
            default:
                break;
            }
            harness.step();
            drain();
            trace.line("frame %u: %s", unsigned(frame), describe(widget).c_str());
        }
        Kiv::UI::destroyPopupManager();
        popupHost->detach(false, false);
        C::deleteNode(popupHost);
        Svc::servicesStop();
        drain();
        C::setScreenSize(1024.0f, 768.0f);
    }
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::GameEntry::removePlatformMainQueue();
    resetStandIns();
}

} // namespace Kiv::Testing
