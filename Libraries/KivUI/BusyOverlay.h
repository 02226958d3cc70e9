#pragma once
// The overlay that blocks the screen while the game waits for something: a
// hit-testable layout node, owned by the popup manager and laid over its
// popups, holding a dim and, centred in a vertical box, a label with the
// message and a waiting symbol, 200 wide, that runs while the overlay shows.
// It starts hidden. Frame
// thread only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/WaitingSymbol.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

class BusyOverlay : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kDimColour = 0xcc000000u;
    static constexpr uint16_t kLayoutFlags = 0x1877;
    static constexpr const char* kLabelStyle = "label_waiting";
    static constexpr int32_t kSpacing = 50;
    static constexpr uint32_t kSymbolWidth = 200;
    // The focus-engine kinds while shown and while hidden.
    static constexpr uint32_t kShownFocusKind = 0xbd074002u;
    static constexpr uint32_t kHiddenFocusKind = 0x19dc307eu;

    BusyOverlay();
    ~BusyOverlay() override = default;

    // Shows the overlay with the message (the label hides for an empty one)
    // and starts the waiting symbol; hide clears both.
    void show(const std::string& message);
    void hide();

    Kiv::Composite::RectNode* dim() { return &mDim; }
    Label* label() { return &mLabel; }
    WaitingSymbol* symbol() { return &mSymbol; }
    // The waiting symbol's wave runs.
    bool isWaiting() const { return mSymbol.isRunning(); }

private:
    void apply(bool show, const std::string& message);

    Kiv::Composite::RectNode mDim;
    Label mLabel;
    WaitingSymbol mSymbol;
};

// The popup manager's overlay; null without a manager.
BusyOverlay* getBusyOverlay();

} // namespace Kiv::UI
