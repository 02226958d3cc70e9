#pragma once
// The on-screen ability button: a themed image control that stacks, in
// drawing order, a background, tutorial rings, a cooldown ring, a
// charge-gained pulse, the ability icon, a flash, a frame, the input glyph,
// the countdown text, the charge count and an invisible round hit area, and
// turns presses inside its circle into calls on its listener. Its look per
// visual state (0 hidden, 2 ready, 4 in use, 5 charging, 7 unavailable)
// comes from the theme under the style name its controller sets. Frame
// thread only.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/SpriteSheet.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
class HitTrapNode;
class SpriteSheetNode;
}

namespace Kiv::UI {
class InputDeviceButtonImage;
class Label;
}

namespace Kiv::Solvane {

class VirtualJoystickVC;

// What the controller hands the view once per frame.
struct AbilityButtonDisplay {
    uint32_t state = 0;
    float charges = 0.0f;
    float maxCharges = 0.0f;
    float chargeFraction = 0.0f;
    float rechargeRemaining = 0.0f;
    float rechargeValue = 0.0f;
    float lockoutRemaining = 0.0f;
    float activeRemaining = 0.0f;
    float activeTotal = 0.0f;
    bool isTraySlot = false;
    bool hasRecharge = false;
};

class AbilityButtonListener {
public:
    virtual void onPressed() = 0;
    virtual void onHeld() = 0;
    virtual void onReleased() = 0;
    virtual void onJoystickReleased() = 0;
    virtual void onJoystickCancelled() = 0;
    virtual ~AbilityButtonListener() = default;
};

// A layout node of centred image children (stack flag word 0x1855).
class AbilityButtonPart : public Kiv::Composite::LayoutNode {
public:
    AbilityButtonPart();
    Kiv::UI::Image* addImage(const char* atlas, const char* region);
};

// The three rings of a tutorial highlight; the large one is centred.
class AbilityButtonTutorialRings : public AbilityButtonPart {
public:
    AbilityButtonTutorialRings();
    Kiv::UI::Image* mpSmall;
    Kiv::UI::Image* mpSmallGlow;
    Kiv::UI::Image* mpLarge;
};

// The charge-gained pulse: three glows and the sprite sheet.
class AbilityButtonPulse : public AbilityButtonPart {
public:
    static Kiv::Composite::SpriteSheet kPulseSprites;
    AbilityButtonPulse();
    Kiv::UI::Image* mpGlowAmmo;
    Kiv::UI::Image* mpGlowPrimal;
    Kiv::UI::Image* mpGlow;
    Kiv::Composite::SpriteSheetNode* mpSprites;
};

class AbilityButtonFlash : public AbilityButtonPart {
public:
    AbilityButtonFlash();
    Kiv::UI::Image* mpImage;
};

class AbilityButtonVC : public Kiv::UI::Image {
public:
    static constexpr const char* kHudAtlas = "build://HudImages.atlas";
    static constexpr const char* kTutorialAtlas = "build://TutorialImages.atlas";

    AbilityButtonVC();
    ~AbilityButtonVC() override;

    // The button's own style class.
    void applyStyle() override { AbilityButtonStyle::styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return AbilityButtonStyle::styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return AbilityButtonStyle::kClassId; }
    // The records are the button's, not the image's.
    const Kiv::UI::ImageStyle* imageStyle() const override { return nullptr; }
    const Kiv::UI::ImageStyleState* stateStyle(uint8_t) const override { return nullptr; }
    // The record of the current state; null without a style.
    const AbilityButtonStateStyle* buttonStyle() const;
    void refreshState() override;
    void arrangeChildren() override;
    // Marks only the button.
    void invalidateLayout(bool force) override;
    Kiv::Composite::LayoutSize sizeHint() const override { return minimumSize(); }

    void setListener(AbilityButtonListener* listener) { mpListener = listener; }
    void attachJoystick(VirtualJoystickVC* joystick);
    VirtualJoystickVC* getJoystickView() const { return mpJoystickView; }
    void beginJoystickAtPress();
    void endJoystick();
    void setHitAreaInteractive(bool on);
    void setHitAreaTint(uint8_t level);
    void setIcons(const char* atlas, const char* icon, const char* otherIcon);
    void setPlayerSlot(uint8_t slot);
    void setPortrait(bool on);
    void setShowGlyph(bool on) { mbShowGlyph = on; }
    bool showsGlyph() const { return mbShowGlyph; }
    void setJoystickOffset(Kiv::Math::Vector2 offset) { mJoystickOffset = offset; }
    void display(const AbilityButtonDisplay& display);
    void setHighlight(bool show, bool sticky);
    void playChargeGained();

    // Read-back.
    const void* getPressPointer() const { return mpPressPointer; }
    Kiv::Math::Vector2 getPressPosition() const { return mPressPosition; }
    bool isTutorialSticky() const { return mbTutorialSticky; }
    uint32_t getGlyphRefreshes() const { return mGlyphRefreshes; }

    // The text of a display: the countdown (empty when hidden) and the
    // charge count (empty when hidden).
    static std::string cooldownText(const AbilityButtonDisplay& display);
    static std::string chargesText(const AbilityButtonDisplay& display);
    // NaN reads as 0; values beyond the int range are clamped to it.
    static int32_t toInt(float value);

    Kiv::Composite::HitTrapNode* mpHitArea;
    Kiv::UI::Image* mpBackground;
    AbilityButtonTutorialRings* mpTutorialRings;
    Kiv::UI::Image* mpCooldownRing;
    AbilityButtonPulse* mpPulse;
    Kiv::UI::Image* mpIcon;
    AbilityButtonFlash* mpFlash;
    Kiv::UI::Image* mpFrame;
    Kiv::UI::InputDeviceButtonImage* mpGlyph;
    Kiv::UI::Label* mpCooldownText;
    Kiv::UI::Label* mpChargesText;

private:
    void onPressBegan(Kiv::Composite::Event& event, uint64_t);
    void onPressHeld(Kiv::Composite::Event& event, uint64_t);
    void onPressEnded(Kiv::Composite::Event& event, uint64_t);
    void onJoystickDragging(Kiv::Composite::Event& event, uint64_t);
    void onJoystickReleasedEvent(Kiv::Composite::Event& event, uint64_t);
    void onJoystickCancelledEvent(Kiv::Composite::Event& event, uint64_t);
    static void onKeyMapChanged(void* subscriber, const uint32_t* actionId);
    void refreshStyle();
    void runHighlight();

    AbilityButtonListener* mpListener = nullptr;
    VirtualJoystickVC* mpJoystickView = nullptr;
    bool mbShowGlyph = false;
    Kiv::UI::ImageSource mIconReady;
    Kiv::UI::ImageSource mIconOther;
    const void* mpPressPointer = nullptr;
    Kiv::Math::Vector2 mPressPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mJoystickOffset{0.0f, 0.0f};
    bool mbTutorialSticky = false;
    bool mbPortrait = false;
    uint32_t mGlyphRefreshes = 0;
};

} // namespace Kiv::Solvane
