#pragma once
// The four touch ability buttons (primary, special, tool, dash by tray
// index 0 to 3), laid out from the tray's bottom-right corner, larger on a
// phone than on a tablet. Each button sits in a draggable container that
// the player moves in an edit mode; leaving the edit mode keeps the moved
// offsets in the user settings ("touchControlPosition_<slot>_x" and "_y"),
// from which a new tray starts. The HUD's per-slot commands reach the
// right button. Frame thread only.
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Common/Helpers/AbilityTray.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::UI {
class DraggableNode;
}

namespace Kiv::Solvane {

class AbilityTray : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kButtons = 4;
    static constexpr uint32_t kPrimary = 0;
    static constexpr uint32_t kSpecial = 1;
    static constexpr uint32_t kTool = 2;
    static constexpr uint32_t kDash = 3;
    static constexpr const char* kMoveControlsEvent = "clientevent_moveTouchControls";
    static constexpr const char* kSubscriberName = "AbilityTray";
    static constexpr uint16_t kLayoutFlags = 0x1800;

    AbilityTray();
    ~AbilityTray() override;

    // The measured size.
    Kiv::Math::Vector2 getSize() const override { return {float(mSize[0]), float(mSize[1])}; }
    Kiv::Math::Vector2 getContentSize(bool, bool, bool, bool) const override { return getSize(); }
    // layoutButtons.
    void arrangeChildren() override;
    // Marks the tray only.
    void invalidateLayout(bool force) override;
    void layoutButtons();

    void setOwner(Kiv::Gameplay::CActor* actor);
    void setSlotEnabled(uint32_t index, bool enabled);
    // Bits 2 primary, 3 special, 4 dash, 5 tool of the HUD's mask byte.
    void setButtonsShown(uint8_t mask);
    void setHighlight(uint32_t index, bool show, bool sticky);
    // Only the special and the tool button pulse.
    void playChargeGained(uint32_t index);
    void setJoystickDemo(uint32_t index, bool on, bool swipe);
    void setEditMode(bool on);
    bool isEditMode() const { return mbEditMode; }
    // With a host trace: one line of what the four buttons show (state,
    // countdown and charge count, "-" for a hidden button) when it differs
    // from the line traced last.
    void traceShown();

    AbilityButtonMC* getButton(uint32_t index) const { return index < kButtons ? mButtons[index] : nullptr; }
    Kiv::UI::DraggableNode* getContainer(uint32_t index) const
    {
        return index < kButtons ? mContainers[index] : nullptr;
    }

    // The HUD's calls by their older names; what it asked is kept for
    // read-back.
    void setActor(Kiv::Gameplay::CActor* actor)
    {
        mpActor = actor;
        setOwner(actor);
    }
    // The six bytes of the HUD's element mask (ids 2 primary, 3 special, 4
    // dash, 5 tool).
    void setElementMask(const uint8_t* mask)
    {
        std::memcpy(mMask, mask, sizeof(mMask));
        ++mMaskPushes;
        setButtonsShown(mMask[0]);
    }
    void playDemonstration(uint32_t index)
    {
        if (index < kButtons) {
            ++mDemonstrations[index];
            setJoystickDemo(index, true, true);
        }
    }
    void setHighlight(uint32_t index, bool on)
    {
        if (index < kButtons)
            mHighlights[index] = on;
        setHighlight(index, on, false);
    }
    void animateChargeGained(uint32_t index)
    {
        if (index < kButtons)
            ++mChargeAnimations[index];
        playChargeGained(index);
    }

    Kiv::Gameplay::CActor* mpActor = nullptr;
    uint8_t mMask[6] = {};
    uint32_t mMaskPushes = 0;
    bool mEnabled[kButtons] = {true, true, true, true};
    uint32_t mEnabledCalls[kButtons] = {};
    uint32_t mDemonstrations[kButtons] = {};
    bool mHighlights[kButtons] = {};
    uint32_t mChargeAnimations[kButtons] = {};

private:
    static void onMoveControls(void* subscriber);
    void applyEditMode();

    Kiv::UI::DraggableNode* mContainers[kButtons] = {};
    AbilityButtonMC* mButtons[kButtons] = {};
    uint32_t mSize[2] = {0, 0};
    bool mbEditMode = false;
    char mTraced[320] = {};
};

} // namespace Kiv::Solvane
