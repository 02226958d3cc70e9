#pragma once
// The input prompt (style class "inputdevice_button"): the glyph of a pad
// button in the look of the connected controller family or, for keyboard
// and mouse players, a key symbol or a key cap with a short caption. It
// follows the input device the player uses and swaps its look by itself, and
// it watches its own button and key, sending press, long press, hold and
// release events with a radial ring while a long press builds up.
//
// Class-wide: the glyph switch (on at start) with its listeners, the live
// prompts, the gamepad-binding and the keyboard-binding provider the game
// installs, and the idiom source (the markup document manager's idiom, which
// the game installs; without one no idiom counts as console).
// Frame thread only.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::UI {

class InputDeviceButtonImage;

// The gamepad-binding provider: what the prompts ask of the game's input
// map.
class InputIntentProvider {
public:
    static constexpr uint8_t kNoController = 255;

    // An installed provider uninstalls itself.
    virtual ~InputIntentProvider();
    // The pad button bound to an input intent.
    virtual uint32_t buttonForIntent(uint32_t intent) = 0;
    // The controller index of the local player; kNoController when none.
    virtual uint8_t activeController() const = 0;
    // The index stands for the player's keyboard.
    virtual bool isKeyboardController(uint8_t index) const = 0;
    // The shown look follows the player's assigned controller (class mask
    // 15 from the prompts).
    virtual bool usesAssignedController(uint32_t classMask) const = 0;
};

// The keyboard-binding provider, with the prompts that want to hear when a
// binding changes.
class KeyboardIntentProvider {
public:
    // An installed provider uninstalls itself.
    virtual ~KeyboardIntentProvider();
    // The key bound to an input intent; -1 for none.
    virtual int32_t keyForIntent(uint32_t intent) = 0;
    // Told when it becomes, or stops being, the installed provider.
    virtual void setCurrent(bool current) { (void)current; }

    // A prompt listed twice keeps one entry.
    void addListener(InputDeviceButtonImage* image);
    void removeListener(InputDeviceButtonImage* image);
    void clearListeners() { mListeners.clear(); }
    const std::vector<InputDeviceButtonImage*>& listeners() const { return mListeners; }
    // Tells every listed prompt that the binding of the intent changed.
    void notifyBindingChanged(uint32_t intent);

private:
    std::vector<InputDeviceButtonImage*> mListeners;
};

// The record of the prompt's press events. Its value (the source word) is
// 5 + the controller index, 260 when no controller was found; no data.
class InputButtonEvent : public Kiv::Composite::Event {
public:
    static constexpr uint8_t kNoController = 255;

    InputButtonEvent(uint32_t id, uint32_t button, uint8_t controller, float frameTime, float heldTime);
    Kiv::Composite::Event* clone() const override;
    // True for the id of "UI::EVENT_GAMEPAD_BUTTON_TRIGGERED".
    bool isType(uint32_t classId) const override;

    uint32_t mButton;
    uint8_t mController;
    float mFrameTime;
    float mHeldTime;
};

// The look of one visual state: the image's own picture, then the prompt's.
struct InputDeviceButtonImageStyle : ImageStyleState {
    ImageAsset mKeyCap;
    uint32_t mTint = 0xff000000u;
    std::string mRingAtlas;
    std::string mRingRegion;
    uint32_t mHoldColor = 0xffffffffu;
    // Added on each side of the ring.
    float mRingMargin[2] = {0.0f, 0.0f};
    float mTimeToHold = 0.0f;
    float mHoldInterval = 0.0f;
    std::string mSymbolAtlas;
    std::string mKeyboardFont;
};

struct InputDeviceButtonImageStyleStates {
    static constexpr uint32_t kStateCount = 8;
    InputDeviceButtonImageStyle mStates[kStateCount];
};

class InputDeviceButtonImage : public Image {
public:
    using Styles = ClassStyles<InputDeviceButtonImageStyleStates>;
    static Styles& styles();

    static constexpr uint32_t kDefaultStyleId = 0xaaa1c0f2u;
    static constexpr uint32_t kNoButton = 16;
    static constexpr int32_t kNoKey = -1;
    static constexpr uint8_t kAutomaticDevice = 254;
    static constexpr uint8_t kNoDevice = 255;
    static constexpr uint32_t kConsoleIdiom = 3;
    static constexpr uint32_t kAssignedControllerMask = 15;
    static constexpr const char* kUnknownTypeWarning =
        "[InputDeviceButtonImage::getImageForButton] [WARNING] We can't find a valid gamepad device type";

    using IdiomSource = int32_t (*)();

    // Registers with the keyboard-binding provider and the live prompts,
    // then polls the device state.
    InputDeviceButtonImage();
    ~InputDeviceButtonImage() override;
    InputDeviceButtonImage(const InputDeviceButtonImage&) = delete;
    InputDeviceButtonImage& operator=(const InputDeviceButtonImage&) = delete;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const InputDeviceButtonImageStyle* stateStyle(uint8_t state) const override;
    const InputDeviceButtonImageStyle* currentPromptStyle() const { return stateStyle(getState()); }
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The ring and the key cap from the current record, then the images.
    void refreshState() override;
    // The device poll and the look it calls for.
    void onFrame(float dt) override;
    // The press tracking.
    void onUpdate(float dt) override;
    // Sizes and centres the children.
    void arrangeChildren() override;

    void setGamepadButton(uint32_t button);
    void setKeyboardKey(int32_t key);
    void setDeviceIndex(uint8_t index);
    void setIntent(uint32_t intent);
    // The tint (not the image's own colour).
    void setColor(uint32_t rgba);
    void setEnabled(bool on);
    void setHideWhenDisconnected(bool on);
    void setForceShowKeyboard(bool on);
    void setLongTrigger(bool on) { mbLongTrigger = on ? 1 : 0; }
    void setTimeToHold(float seconds);
    void setHoldTimeInterval(float seconds);
    void setHoldColor(uint32_t rgba);
    void setSymbolAtlas(const char* name);
    void setKeyboardFont(const char* name);
    void setBackgroundImage(const char* atlas, const char* region);

    // The glyph of the button on the device: the atlas and region to show,
    // false when there is none.
    bool getImageForButton(uint32_t button, uint8_t device, std::string& atlas, std::string& region);
    // The region of a button on a controller type (after the accept and back
    // roles are resolved); false, with the warning for a type outside 1..8,
    // when there is none. Type 0 is the Xbox One look.
    static bool glyphRegion(uint32_t type, uint32_t button, std::string& region);
    // The symbol region of a key ("" for none) and its caption ("" when the
    // keyboard's own name is to be used).
    static const char* keySymbolRegion(int32_t key);
    static const char* keyCaption(int32_t key);
    // The caption colour over a key cap tinted t (see the .cpp).
    static uint32_t complementColor(uint32_t rgba);

    // Brings the children in line with the settings and the device state.
    void refreshImages();
    // Told by the keyboard-binding provider: a change of this prompt's
    // intent refreshes it.
    void onBindingChanged(uint32_t intent);

    // Class-wide. The glyph switch: a new value is stored, every live prompt
    // refreshed and every listener told; answers whether it changed.
    static bool setGlyphsShown(bool on);
    static bool glyphsShown();
    using GlyphListener = void (*)(void* context, bool shown);
    // Called in the order they were added when the switch flips; a listener
    // added twice keeps one entry.
    static void addGlyphListener(GlyphListener listener, void* context);
    static void removeGlyphListener(GlyphListener listener, void* context);
    static void setGamepadBindingProvider(InputIntentProvider* provider);
    static InputIntentProvider* gamepadBindingProvider();
    // The replaced provider is told it is no longer current and forgets its
    // listeners; the new one is told it is and hears every live prompt.
    static void setKeyboardBindingProvider(KeyboardIntentProvider* provider);
    static KeyboardIntentProvider* keyboardBindingProvider();
    static void setIdiomSource(IdiomSource source);
    static IdiomSource idiomSource();
    static const std::vector<InputDeviceButtonImage*>& instances();

    // Embedded children, added in the order background, glyph, key image,
    // key caption, ring.
    Image mBackgroundImage;
    Image mHoldRing;
    Image mButtonGlyph;
    Image mKeyImage;
    Label mKeyLabel;

    Kiv::Composite::TextureRef mSymbolTexture;
    uint32_t mGamepadButton = kNoButton;
    uint8_t mbGamepadButtonSet = 0;
    uint8_t mDeviceIndex = kAutomaticDevice;
    int32_t mKeyboardKey = kNoKey;
    uint8_t mbKeyboardKeySet = 0;
    uint32_t mIntent = 0;
    uint8_t mbEnabled = 0;
    uint8_t mbEnabledSet = 0;
    uint8_t mbHideWhenDisconnected = 0;
    uint8_t mbBackgroundSet = 0;
    // The tint of glyph, key image and key cap (the markup's "mColor"; the
    // image's own colour stays the base's).
    uint32_t mTint = 0;
    uint8_t mbTintSet = 0;
    uint32_t mHoldColor = 0;
    uint8_t mbHoldColorSet = 0;
    float mTimeToHold = 0.0f;
    uint8_t mbTimeToHoldSet = 0;
    float mHoldTimeInterval = 0.0f;
    uint8_t mbHoldTimeIntervalSet = 0;
    std::string mSymbolAtlas;
    std::string mSymbolTextureName;
    std::string mKeyboardFont;
    uint8_t mbLongTrigger = 0;
    uint8_t mbForceShowKeyboard = 0;

    uint32_t mCaptionColor = 0xff000000u;
    uint8_t mbShowGamepad = 0;
    uint8_t mbShowKeyboard = 0;
    uint8_t mActiveDevice = kAutomaticDevice;
    uint32_t mControllerType = 0;
    uint8_t mbLongTriggered = 0;
    float mHeldTime = 0.0f;
    float mLastHoldTime = 0.0f;
    uint8_t mbPressed = 0;
    float mGlyphHeightFactor = 1.0f;
    float mKeyImageAspect = 1.0f;

private:
    struct DeviceState {
        uint8_t mbShowGamepad = 0;
        uint8_t mbShowKeyboard = 0;
        uint8_t mDevice = kAutomaticDevice;
        uint32_t mType = 0;
    };
    DeviceState readDeviceState() const;
    // Stores a changed state; true when it changed.
    bool pollDeviceState();
    // mDeviceIndex with the automatic index resolved through the provider.
    uint8_t resolvedDevice() const;
    // Whether the symbol atlas (loaded into mSymbolTexture when it is
    // another) holds the region.
    bool atlasHasRegion(const std::string& atlas, const char* region);
    const std::string& symbolAtlas() const;
    bool setKeyCaption(const std::string& font, int32_t key);
    void sendPressEvent(uint32_t id, uint8_t controller, float dt, float heldTime);

    // A lookup met a symbol atlas still on its way: the next frame after it
    // arrives refreshes the images.
    uint8_t mbAtlasPending = 0;
};

} // namespace Kiv::UI
