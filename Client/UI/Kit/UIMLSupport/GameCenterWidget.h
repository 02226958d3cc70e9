#pragma once
// The node that ties a screen to the game service's access point, the small
// system control that opens the service's dashboard. While it exists and is
// visible its per-frame update keeps the access point shown at its corner
// (while a popup is open only when that popup is the settings popup), reads
// the access point's frame (pixels, divided by the root's pixels per layout
// unit) and is active only while that frame has a width and a height. After
// each layout it keeps its fixed 100 x 100, follows its focus, and sizes and
// places its background image on the root layer: framing the access point
// with the padding around it, or in corner mode filling the screen's corner
// up to the far sides of the access point, plus the padding. A tap (or the
// input map's pause list) opens the dashboard, except in kiosk mode, while
// the dashboard shows, while the widget is hidden or while a popup other
// than the settings popup is open. Destroyed, it cancels its update, hides
// the access point, leaves the input map and destroys its background before
// itself. Every service call does nothing without the service. Frame thread.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivServices/AccessPointPosition.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

class GameCenterWidget : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kFixedSize = 100;

    // The popup kind of the settings popup, which keeps the access point
    // shown; set by the game at start-up (0 until then).
    static void setSettingsPopupKind(uint32_t kind);
    static uint32_t settingsPopupKind();
    // What the menus publish as "GCAccessPointAvailable": not in kiosk mode,
    // the game service exists and it offers the access point.
    static bool accessPointAvailable();

    // The access point's last known frame, in layout units of the root.
    struct Frame {
        uint32_t mX = 0;
        uint32_t mY = 0;
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        bool operator==(const Frame&) const = default;
    };
    // Pixels to layout units at the root's pixels per unit: truncated, a
    // negative value or a scale that is not above 0 counting as 0 and 1.
    static Frame framePixelsToUnits(int32_t x, int32_t y, int32_t width, int32_t height, float scaleX,
                                    float scaleY);
    // The background's extent in corner mode for the root's logical size:
    // computed signed, a negative extent counting as 0; a location outside
    // 0-3 takes the top-left extent.
    static void cornerExtent(Kiv::Services::AccessPointPosition location, const Frame& frame, uint32_t rootWidth,
                             uint32_t rootHeight, int32_t& cx, int32_t& cy);
    // The anchor code (left 1, right 2, top 8, bottom 16) of a location in
    // corner mode; left and top outside 0-3.
    static uint32_t cornerAnchor(Kiv::Services::AccessPointPosition location);

    GameCenterWidget();
    ~GameCenterWidget() override;
    GameCenterWidget(const GameCenterWidget&) = delete;
    GameCenterWidget& operator=(const GameCenterWidget&) = delete;

    void setLocation(Kiv::Services::AccessPointPosition location) { mLocation = location; }
    Kiv::Services::AccessPointPosition location() const { return mLocation; }
    void setUseCorner(bool on) { mbUseCorner = on; }
    bool useCorner() const { return mbUseCorner; }
    void setPadding(int32_t padding) { mPadding = padding; }
    int32_t padding() const { return mPadding; }
    Kiv::UI::Image& background() { return mBackground; }
    const Frame& frame() const { return mFrame; }
    bool focused() const { return mbFocused; }

    // The per-frame update (the scheduler runs it every frame).
    void update();
    // Opens the dashboard when every condition holds; answers whether it did.
    bool activate();

    void onLayoutEnd() override;

private:
    static void scheduled(void* target, void* argument);
    static void onInputList(void* owner, int32_t value);
    static bool popupAllowsAccessPoint();
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t);
    void onTapped(Kiv::Composite::Event& event, uint64_t);
    void setFocused(bool focused);

    Kiv::Services::AccessPointPosition mLocation = Kiv::Services::ACCESS_POINT_TOP_LEFT;
    Kiv::UI::Image mBackground;
    bool mbUseCorner = false;
    bool mbFocused = false;
    Frame mFrame;
    int32_t mPadding = 0;
};

} // namespace Kiv::Solvane
