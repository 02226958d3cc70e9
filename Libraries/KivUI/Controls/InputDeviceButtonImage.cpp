/*
 * Draws an on-screen prompt for a pad button or a key and turns presses of that button or key into
 * events. Each frame onFrame polls which device the player uses; a change leads to refreshImages,
 * which empties the child images and fills either the pad glyph or the key picture, and
 * arrangeChildren then sizes what it chose. onUpdate works apart from the look: it reads the
 * button and key itself and runs the held-time state that drives the ring and the events. The
 * prompts share the file-level variables below: raw, unowned pointers to the live prompts, the
 * installed binding providers and the glyph switch. Constructors and destructors keep those
 * pointers valid, so a prompt or provider must take itself out before it dies.
 */
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/GlobalRecord.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

using Kiv::Composite::kNodeActive;

// Function and context together identify a listener, so one function registered with two contexts
// counts as two listeners and each must be removed with its own context.
struct GlyphListenerEntry {
    InputDeviceButtonImage::GlyphListener mpListener;
    void* mpContext;
    bool operator==(const GlyphListenerEntry& other) const
    {
        return mpListener == other.mpListener && mpContext == other.mpContext;
    }
};

// Applies only to prompts on which setEnabled was never called; an explicit setting on a prompt
// wins over this switch.
bool gbGlyphsShown = true;
std::vector<GlyphListenerEntry> gGlyphListeners;
// Filled by the constructor and emptied by the destructor. The pointers are not owned, and
// forEachInstance relies on a dead prompt being gone from here.
std::vector<InputDeviceButtonImage*> gInstances;
InputIntentProvider* gpGamepadProvider = nullptr;
KeyboardIntentProvider* gpKeyboardProvider = nullptr;
InputDeviceButtonImage::IdiomSource gpIdiomSource = nullptr;

constexpr uint32_t kCentre = 36;
// The caption stays this much inside the key cap.
constexpr float kCaptionInset = 5.0f;
// Turns an alpha byte over 255 into one that keeps its value (the f32 just
// above 256/255, as the images use).
constexpr float kAlphaKeep = 1.0039176f;

// By button after the accept and back roles are resolved.
constexpr const char* kGlyphNames[16] = {
    "left-button",  "up-button",       "right-button",          "down-button",
    "up-d-pad",     "right-d-pad",     "down-d-pad",            "left-d-pad",
    "right-bumper", "left-bumper",     "right-joystick-button", "left-joystick-button",
    "option-vendor", "option-right",   "option-left",           "left-joystick",
};

struct KeyText {
    uint32_t mKey;
    const char* mpText;
};

// Region names in the symbol atlas. Left and right variants of a modifier share one picture, as
// with 76 and 77.
constexpr KeyText kKeySymbols[] = {
    {61, "escape"},  {63, "tab"},      {64, "capslock"},  {67, "backspace"},  {74, "return"},  {75, "space"},
    {76, "shift"},   {77, "shift"},    {78, "control"},   {79, "control"},    {80, "alt"},     {81, "alt"},
    {84, "insert"},  {85, "delete"},   {86, "home"},      {87, "end"},        {88, "pageup"},  {89, "pagedown"},
    {90, "left"},    {91, "right"},    {92, "up"},        {93, "down"},       {94, "numlock"}, {99, "enter"},
    {101, "scrolllock"}, {102, "sysrq"}, {103, "break"},  {104, "command"},
};

// Fixed captions for when the atlas has no symbol. Keys 90 to 94 and 104 have a symbol but no
// entry here, so their caption comes from getKeyLabel.
constexpr KeyText kKeyCaptions[] = {
    {61, "ESC"},   {63, "TAB"},   {64, "CAPS"},  {67, "BKSP"},  {74, "RETURN"}, {75, "SPACE"},  {76, "SHIFT"},
    {77, "SHIFT"}, {78, "CTRL"},  {79, "CTRL"},  {80, "ALT"},   {81, "ALT"},    {84, "INS"},    {85, "DEL"},
    {86, "HOME"},  {87, "END"},   {88, "PGUP"},  {89, "PGDN"},  {99, "ENTER"},  {101, "SCRL"},  {102, "PRT SCR"},
    {103, "BREAK"},
};

template <size_t N>
const char* findKeyText(const KeyText (&table)[N], int32_t key)
{
    // A negative key such as kNoKey matches nothing; the sign is tested before the cast to
    // unsigned.
    for (const KeyText& entry : table)
        if (key >= 0 && entry.mKey == uint32_t(key))
            return entry.mpText;
    // An empty string and not null, because callers test the first character without a null check.
    return "";
}

const char* familyPrefix(uint32_t type)
{
    // Type 0 must be replaced before the call, as glyphRegion does; here it falls to the default
    // like any type above 8 and gives null.
    switch (type) {
    case 1:
    case 2:
    case 8:
        return "xbox-";
    case 3:
    case 4:
    case 5:
        return "ps-";
    case 6:
    case 7:
        return "switch-";
    default:
        return nullptr;
    }
}

// The node's active bit (the image's own flag word hides the node's setter).
void setActive(Kiv::Composite::Node& node, bool on) { node.setFlag(kNodeActive, on); }

// Sets both the active bit and the visibility. refreshImages later reads the active bit of the
// background to choose the caption colour, so the two must move together.
void setShown(Kiv::Composite::Node& node, bool on)
{
    setActive(node, on);
    setNodeVisible(&node, on);
}

// Every live prompt, on a copy: a refresh may create or drop prompts.
template <class Function>
void forEachInstance(Function function)
{
    // Each pointer is looked up in the live list again before it is used, so a prompt destroyed by
    // an earlier call is skipped and never dereferenced. Prompts created during the pass are not
    // visited.
    const std::vector<InputDeviceButtonImage*> instances = gInstances;
    for (InputDeviceButtonImage* image : instances)
        if (std::find(gInstances.begin(), gInstances.end(), image) != gInstances.end())
            function(*image);
}

} // namespace

// ---- providers and the event record

InputIntentProvider::~InputIntentProvider()
{
    // A provider that was already replaced must leave its successor installed, hence the
    // comparison.
    if (gpGamepadProvider == this)
        gpGamepadProvider = nullptr;
}

KeyboardIntentProvider::~KeyboardIntentProvider()
{
    // Goes through the setter so that the listener list is cleared as well. The derived part is
    // already destroyed at this point, so setCurrent(false) runs the base version and not an
    // override.
    if (gpKeyboardProvider == this)
        InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
}

void KeyboardIntentProvider::addListener(InputDeviceButtonImage* image)
{
    if (image && std::find(mListeners.begin(), mListeners.end(), image) == mListeners.end())
        mListeners.push_back(image);
}

void KeyboardIntentProvider::removeListener(InputDeviceButtonImage* image)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), image), mListeners.end());
}

void KeyboardIntentProvider::notifyBindingChanged(uint32_t intent)
{
    // A listener may leave the list while it is told.
    const std::vector<InputDeviceButtonImage*> listeners = mListeners;
    // The second lookup keeps a prompt that was removed, or destroyed, by an earlier call in this
    // loop from being called.
    for (InputDeviceButtonImage* image : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), image) != mListeners.end())
            image->onBindingChanged(intent);
}

InputButtonEvent::InputButtonEvent(uint32_t id, uint32_t button, uint8_t controller, float frameTime,
                                   float heldTime)
    : Event(id), mButton(button), mController(controller), mFrameTime(frameTime), mHeldTime(heldTime)
{
    // 5 + 255 = 260 for no controller.
    mValue = 5 + int32_t(controller);
}

Kiv::Composite::Event* InputButtonEvent::clone() const { return new InputButtonEvent(*this); }

// Answers by a fixed class id, whichever event id the record was built with, so hold and release
// records give the same answer as a press.
bool InputButtonEvent::isType(uint32_t classId) const { return classId == EVENT_GAMEPAD_BUTTON_TRIGGERED; }

// ---- class-wide

InputDeviceButtonImage::Styles& InputDeviceButtonImage::styles()
{
    // Built on the first call, so it does not depend on the order in which static objects of
    // different files are initialised.
    static Styles sStyles;
    return sStyles;
}

bool InputDeviceButtonImage::setGlyphsShown(bool on)
{
    if (on == gbGlyphsShown)
        return false;
    // Stored before the refresh because refreshImages reads it. The listeners come last and so
    // find the prompts already in their new look.
    gbGlyphsShown = on;
    forEachInstance([](InputDeviceButtonImage& image) { image.refreshImages(); });
    // A listener may remove itself while it is told.
    const std::vector<GlyphListenerEntry> listeners = gGlyphListeners;
    // The loop runs over the copy, so entries added or removed by a listener take effect at the
    // next switch.
    for (const GlyphListenerEntry& entry : listeners)
        entry.mpListener(entry.mpContext, on);
    return true;
}

bool InputDeviceButtonImage::glyphsShown() { return gbGlyphsShown; }

void InputDeviceButtonImage::addGlyphListener(GlyphListener listener, void* context)
{
    const GlyphListenerEntry entry{listener, context};
    if (listener && std::find(gGlyphListeners.begin(), gGlyphListeners.end(), entry) == gGlyphListeners.end())
        gGlyphListeners.push_back(entry);
}

void InputDeviceButtonImage::removeGlyphListener(GlyphListener listener, void* context)
{
    const GlyphListenerEntry entry{listener, context};
    gGlyphListeners.erase(std::remove(gGlyphListeners.begin(), gGlyphListeners.end(), entry), gGlyphListeners.end());
}

void InputDeviceButtonImage::setGamepadBindingProvider(InputIntentProvider* provider)
{
    // No prompt is refreshed here. They ask the new provider at their next device poll or refresh.
    gpGamepadProvider = provider;
}

InputIntentProvider* InputDeviceButtonImage::gamepadBindingProvider() { return gpGamepadProvider; }

void InputDeviceButtonImage::setKeyboardBindingProvider(KeyboardIntentProvider* provider)
{
    // Installing the same provider again must not clear and rebuild its listener list.
    if (provider == gpKeyboardProvider)
        return;
    if (gpKeyboardProvider) {
        gpKeyboardProvider->setCurrent(false);
        // A replaced provider must hold no prompts, because a prompt's destructor removes itself
        // from the installed provider only.
        gpKeyboardProvider->clearListeners();
    }
    gpKeyboardProvider = provider;
    if (!provider)
        return;
    provider->setCurrent(true);
    // Prompts register at construction only: the live ones move to the new
    // provider, or none would hear of a changed binding again.
    for (InputDeviceButtonImage* image : gInstances)
        provider->addListener(image);
}

KeyboardIntentProvider* InputDeviceButtonImage::keyboardBindingProvider() { return gpKeyboardProvider; }

void InputDeviceButtonImage::setIdiomSource(IdiomSource source) { gpIdiomSource = source; }

InputDeviceButtonImage::IdiomSource InputDeviceButtonImage::idiomSource() { return gpIdiomSource; }

const std::vector<InputDeviceButtonImage*>& InputDeviceButtonImage::instances() { return gInstances; }

// ---- tables

bool InputDeviceButtonImage::glyphRegion(uint32_t type, uint32_t button, std::string& region)
{
    // An unknown pad still gets a picture: type 0 is drawn as type 2, with the "xbox-" prefix.
    if (type == 0)
        type = 2;
    const char* prefix = familyPrefix(type);
    if (!prefix) {
        KIV_LOG(Kiv::Base::kLogWarning, "%s", kUnknownTypeWarning);
        return false;
    }
    const uint32_t resolved = Kiv::Input::resolveGamepadButton(button);
    // Guards the 16-entry name table. The string in region is written only on success.
    if (resolved >= 16)
        return false;
    // Type 4 with resolved button 1 gives "ps-up-button".
    region = std::string(prefix) + kGlyphNames[resolved];
    return true;
}

const char* InputDeviceButtonImage::keySymbolRegion(int32_t key) { return findKeyText(kKeySymbols, key); }

const char* InputDeviceButtonImage::keyCaption(int32_t key) { return findKeyText(kKeyCaptions, key); }

// Finds a caption colour that stands out from the cap. Red is the lowest byte and alpha the
// highest. Each channel becomes the sum of the smallest and largest channel minus itself: 200,
// 100, 50 has the sum 250 and becomes 50, 150, 200. The sum is capped at 1, so 255, 200, 100
// becomes 0, 55, 155.
uint32_t InputDeviceButtonImage::complementColor(uint32_t rgba)
{
    const float r = float(rgba & 0xffu) / 255.0f;
    const float g = float(rgba >> 8 & 0xffu) / 255.0f;
    const float b = float(rgba >> 16 & 0xffu) / 255.0f;
    const float lo = std::min({r, g, b});
    const float hi = std::max({r, g, b});
    // The sum of the extremes (a grey stays against 1).
    const float s = hi - lo >= 1.1920929e-7f ? std::min(lo + hi, 1.0f) : 1.0f;
    // The factor just under 256 followed by floor spreads the range over 0 to 255; the clamp
    // catches rounding below zero.
    const auto channel = [s](float c) { return uint32_t(std::clamp(std::floor((s - c) * 255.999f), 0.0f, 255.0f)); };
    const uint32_t alpha = uint32_t(std::min(std::floor(float(rgba >> 24) * kAlphaKeep), 255.0f));
    return channel(r) | channel(g) << 8 | channel(b) << 16 | alpha << 24;
}

// ---- construction

InputDeviceButtonImage::InputDeviceButtonImage()
{
    namespace C = Kiv::Composite;
    mHoldRing.setWindingStart(0.0f);
    // Nothing builds up yet: the ring shows only while the press tracking
    // says so.
    setNodeVisible(&mHoldRing, false);

    setNodeVisible(&mKeyLabel, false);
    mKeyLabel.setAnchor({0.5f, 0.5f});
    mKeyLabel.setScaleMode(Label::kScaleFitWidth, kCentre);
    mKeyLabel.setLayoutFlags(Label::kLayoutFlagsFitWidth);
    mKeyLabel.setCellAlignment(kCentre);
    mKeyLabel.invalidateLayout(false);

    // The cap stays off until refreshImages finds a key to show on it.
    setActive(mBackgroundImage, false);
    mBackgroundImage.setAnchor({0.5f, 0.5f});

    addChild(&mBackgroundImage, true);
    addChild(&mButtonGlyph, true);
    addChild(&mKeyImage, true);
    addChild(&mKeyLabel, true);
    addChild(&mHoldRing, true);

    // Joins the provider installed now. One installed later picks this prompt up from the list of
    // live prompts.
    if (gpKeyboardProvider)
        gpKeyboardProvider->addListener(this);
    if (std::find(gInstances.begin(), gInstances.end(), this) == gInstances.end())
        gInstances.push_back(this);
    // The answer is dropped: this only replaces the default device state, so the first refresh
    // already starts from the device in use.
    pollDeviceState();
}

InputDeviceButtonImage::~InputDeviceButtonImage()
{
    if (gpKeyboardProvider)
        gpKeyboardProvider->removeListener(this);
    // From here on a class-wide refresh no longer reaches this prompt.
    gInstances.erase(std::remove(gInstances.begin(), gInstances.end(), this), gInstances.end());
    mSymbolTexture.clear();
    // The children are members and not heap objects, so they are taken out of the tree before
    // their own destructors run.
    mHoldRing.removeFromParent(false);
    mKeyLabel.removeFromParent(false);
    mKeyImage.removeFromParent(false);
    mButtonGlyph.removeFromParent(false);
    mBackgroundImage.removeFromParent(false);
}

const InputDeviceButtonImageStyle* InputDeviceButtonImage::stateStyle(uint8_t state) const
{
    // Null is a normal answer, for no style or a disabled one, and each user falls back to a
    // default.
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    // Points into the style record itself. refreshState depends on this when it compares the
    // address of the key cap.
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

// ---- setters

void InputDeviceButtonImage::setGamepadButton(uint32_t button)
{
    if (button == mGamepadButton)
        return;
    mGamepadButton = button;
    // A button set here is pinned: the intent no longer replaces it. Setting kNoButton releases
    // the pin, and the next refresh in the pad look asks the provider again.
    mbGamepadButtonSet = button != kNoButton ? 1 : 0;
    refreshImages();
}

void InputDeviceButtonImage::setKeyboardKey(int32_t key)
{
    if (key == mKeyboardKey)
        return;
    mKeyboardKey = key;
    // Pins the key in the same way as the button; kNoKey hands it back to the intent.
    mbKeyboardKeySet = key != kNoKey ? 1 : 0;
    refreshImages();
}

void InputDeviceButtonImage::setDeviceIndex(uint8_t index)
{
    if (index == mDeviceIndex)
        return;
    mDeviceIndex = index;
    refreshImages();
}

// Looks up both the button and the key, whichever look is shown, because onUpdate watches both.
// Pinned values stay, and intent 0 leaves the last button and key in place.
void InputDeviceButtonImage::setIntent(uint32_t intent)
{
    if (intent == mIntent)
        return;
    mIntent = intent;
    if (intent != 0) {
        if (!mbGamepadButtonSet && gpGamepadProvider)
            mGamepadButton = gpGamepadProvider->buttonForIntent(intent);
        if (!mbKeyboardKeySet && gpKeyboardProvider)
            mKeyboardKey = gpKeyboardProvider->keyForIntent(intent);
    }
    refreshImages();
}

void InputDeviceButtonImage::setColor(uint32_t rgba)
{
    // The flag matters for a first call with 0, which would otherwise match the default of mTint
    // and be ignored.
    if (mbTintSet && mTint == rgba)
        return;
    mTint = rgba;
    mbTintSet = 1;
    refreshImages();
}

void InputDeviceButtonImage::setEnabled(bool on)
{
    // The first call counts as a change even if the value equals the default, because from then on
    // the prompt stops following the glyph switch.
    const bool same = mbEnabledSet && (mbEnabled != 0) == on;
    mbEnabled = on ? 1 : 0;
    mbEnabledSet = 1;
    // Refreshes all live prompts, not just this one.
    if (!same)
        forEachInstance([](InputDeviceButtonImage& image) { image.refreshImages(); });
}

void InputDeviceButtonImage::setHideWhenDisconnected(bool on)
{
    if ((mbHideWhenDisconnected != 0) == on)
        return;
    mbHideWhenDisconnected = on ? 1 : 0;
    refreshImages();
}

void InputDeviceButtonImage::setForceShowKeyboard(bool on)
{
    mbForceShowKeyboard = on ? 1 : 0;
    refreshImages();
}

void InputDeviceButtonImage::setTimeToHold(float seconds)
{
    // Needs no refresh, since onUpdate reads it each time. The flag lets 0 be a real setting that
    // overrides the style.
    mTimeToHold = seconds;
    mbTimeToHoldSet = 1;
}

void InputDeviceButtonImage::setHoldTimeInterval(float seconds)
{
    mHoldTimeInterval = seconds;
    mbHoldTimeIntervalSet = 1;
}

void InputDeviceButtonImage::setHoldColor(uint32_t rgba)
{
    if (mbHoldColorSet && mHoldColor == rgba)
        return;
    mHoldColor = rgba;
    mbHoldColorSet = 1;
    // Goes straight to the ring; refreshState keeps this colour over the one in the style.
    mHoldRing.setColor(rgba);
}

void InputDeviceButtonImage::setSymbolAtlas(const char* name)
{
    // Null counts as empty, which drops the prompt's own atlas and lets the style's apply again.
    const std::string value = name ? name : "";
    if (value == mSymbolAtlas)
        return;
    mSymbolAtlas = value;
    refreshImages();
}

void InputDeviceButtonImage::setKeyboardFont(const char* name)
{
    const std::string value = name ? name : "";
    if (value == mKeyboardFont)
        return;
    mKeyboardFont = value;
    refreshImages();
}

void InputDeviceButtonImage::setBackgroundImage(const char* atlas, const char* region)
{
    mBackgroundImage.setImage(atlas, region);
    setActive(mBackgroundImage, true);
    // Keeps refreshState from putting the style's key cap in place of this picture.
    mbBackgroundSet = 1;
}

void InputDeviceButtonImage::onBindingChanged(uint32_t intent)
{
    // Intent 0 means none, so a prompt without an intent ignores such a notice.
    if (intent != 0 && intent == mIntent)
        refreshImages();
}

// ---- device state

uint8_t InputDeviceButtonImage::resolvedDevice() const
{
    // A fixed index is returned as it is. The automatic index stays 254 when there is no provider
    // or it reports no controller, so the result is not always a real slot.
    uint8_t device = mDeviceIndex;
    if (device == kAutomaticDevice && gpGamepadProvider) {
        const uint8_t active = gpGamepadProvider->activeController();
        if (active != InputIntentProvider::kNoController)
            device = active;
    }
    return device;
}

InputDeviceButtonImage::DeviceState InputDeviceButtonImage::readDeviceState() const
{
    using namespace Kiv::Input;
    DeviceState state;
    const uint16_t kinds = getLastInputKinds();
    // On the console idiom the pad look shows even with no pad connected or used. Elsewhere a pad
    // must be connected and be among the last inputs.
    if (gpIdiomSource && gpIdiomSource() == int32_t(kConsoleIdiom))
        state.mbShowGamepad = 1;
    else if (isAnyGamepadConnected())
        state.mbShowGamepad = (kinds & INPUT_KIND_GAMEPAD) != 0 ? 1 : 0;
    state.mDevice = resolvedDevice();
    state.mType = state.mDevice == kNoDevice ? 0 : getGamepadType(state.mDevice);
    // Both flags can be 1 at once; refreshImages and onFrame then let the pad look win.
    state.mbShowKeyboard = (kinds & (INPUT_KIND_KEYBOARD | INPUT_KIND_MOUSE)) != 0 ? 1 : 0;
    // An assigned controller overrides what the last input said. If index 1 is a pad and gets
    // unplugged, both flags become 0 and neither look shows unless the keyboard is forced.
    if (state.mDevice < kAutomaticDevice && gpGamepadProvider &&
        gpGamepadProvider->usesAssignedController(kAssignedControllerMask)) {
        if (gpGamepadProvider->isKeyboardController(state.mDevice)) {
            state.mbShowGamepad = 0;
            state.mbShowKeyboard = 1;
        } else {
            state.mbShowGamepad = isGamepadConnected(state.mDevice) ? 1 : 0;
            state.mbShowKeyboard = 0;
        }
    }
    return state;
}

bool InputDeviceButtonImage::pollDeviceState()
{
    const DeviceState state = readDeviceState();
    // The controller type is compared too, so swapping a pad for one of another family on the same
    // index changes the glyphs.
    if (state.mbShowGamepad == mbShowGamepad && state.mbShowKeyboard == mbShowKeyboard &&
        state.mDevice == mActiveDevice && state.mType == mControllerType)
        return false;
    mbShowGamepad = state.mbShowGamepad;
    mbShowKeyboard = state.mbShowKeyboard;
    mActiveDevice = state.mDevice;
    mControllerType = state.mType;
    return true;
}

void InputDeviceButtonImage::onFrame(float dt)
{
    Image::onFrame(dt);
    // An atlas that has finished loading also triggers a refresh. refreshImages clears the pending
    // flag first, so this happens once per wait and not on every frame.
    if (pollDeviceState() || (mbAtlasPending && mSymbolTexture.readyTexture()))
        refreshImages();
    const bool glyph = mbShowGamepad && !mbForceShowKeyboard;
    const bool key = mbForceShowKeyboard || (mbShowKeyboard && !mbShowGamepad);
    // Without this return the layout would be invalidated on every frame.
    if (mButtonGlyph.isVisible() == glyph && mKeyImage.isVisible() == key && mKeyLabel.isVisible() == key)
        return;
    setNodeVisible(&mButtonGlyph, glyph);
    setNodeVisible(&mKeyImage, key);
    setNodeVisible(&mBackgroundImage, mbBackgroundSet || key);
    setNodeVisible(&mKeyLabel, key);
    invalidateLayout(false);
}

// ---- the look

const std::string& InputDeviceButtonImage::symbolAtlas() const
{
    // Gives the function something lasting to refer to, as it returns a reference.
    static const std::string sNone;
    if (!mSymbolAtlas.empty())
        return mSymbolAtlas;
    const InputDeviceButtonImageStyle* style = currentPromptStyle();
    return style ? style->mSymbolAtlas : sNone;
}

bool InputDeviceButtonImage::atlasHasRegion(const std::string& atlas, const char* region)
{
    if (atlas.empty() || !region || !*region)
        return false;
    // Loads again only for another atlas name or when there is no entry, so repeated refreshes
    // reuse the texture. After a failed load the next call tries again.
    if (!mSymbolTexture.mpEntry || mSymbolTextureName != atlas) {
        mSymbolTexture.clear();
        mSymbolTexture.load(atlas.c_str());
        mSymbolTextureName = atlas;
    }
    if (!mSymbolTexture.mpEntry)
        return false;
    // Not ready counts as not found for now. The flag makes onFrame refresh once the texture
    // arrives, and the same lookup can then succeed.
    if (!mSymbolTexture.readyTexture()) {
        mbAtlasPending = 1;
        return false;
    }
    return mSymbolTexture.findEntry(region) != nullptr;
}

bool InputDeviceButtonImage::getImageForButton(uint32_t button, uint8_t device, std::string& atlas,
                                               std::string& region)
{
    const uint32_t type = device == kNoDevice ? 0 : Kiv::Input::getGamepadType(device);
    std::string name;
    if (!glyphRegion(type, button, name))
        return false;
    const std::string& source = symbolAtlas();
    if (source.empty() || !atlasHasRegion(source, name.c_str()))
        return false;
    // Both outputs are written only here, so a false answer leaves the caller's strings untouched.
    atlas = source;
    region = name;
    return true;
}

bool InputDeviceButtonImage::setKeyCaption(const std::string& font, int32_t key)
{
    if (!Kiv::Input::hasKeyboardDevice())
        return false;
    const char* fixed = keyCaption(key);
    // The fixed caption comes first, then the keyboard's own name: key 74 gives "RETURN", key 90
    // asks getKeyLabel, and a negative key gives an empty text.
    const std::string caption = *fixed ? fixed : (key >= 0 ? Kiv::Input::getKeyLabel(uint32_t(key)) : "");
    mKeyLabel.setText(Kiv::Base::WString(caption.c_str()), true);
    // False tells refreshImages that there is no caption to draw, and it then hides the cap as
    // well.
    if (font.empty() || caption.empty())
        return false;
    // This colour is provisional: refreshImages sets the final text colour once it knows whether
    // the cap is shown.
    mKeyLabel.setFont(font.c_str(), getColor());
    mKeyLabel.invalidateLayout(false);
    setNodeVisible(&mKeyLabel, true);
    return true;
}

// Rebuilds the look from nothing. All pictures and the caption are dropped first, so a failed
// lookup leaves an empty prompt and not the glyph of the previous device.
void InputDeviceButtonImage::refreshImages()
{
    mbAtlasPending = 0;
    mButtonGlyph.releaseImage();
    mKeyImage.releaseImage();
    mKeyLabel.setText(Kiv::Base::WString(), true);

    // Only setEnabled(false) makes the prompt itself inactive. With the glyph switch off it stays
    // active but shows no content.
    setActive(*this, mbEnabledSet ? mbEnabled != 0 : true);
    const bool enabled = mbEnabledSet ? mbEnabled != 0 : gbGlyphsShown;
    if (!enabled) {
        setShown(mBackgroundImage, false);
        return;
    }

    const InputDeviceButtonImageStyle* style = currentPromptStyle();
    bool keyMode = false;
    if (mbShowGamepad && !mbForceShowKeyboard) {
        // Asked again at each refresh, because the pad provider has no way to announce a changed
        // binding.
        if (!mbGamepadButtonSet && mIntent != 0 && gpGamepadProvider)
            mGamepadButton = gpGamepadProvider->buttonForIntent(mIntent);
        std::string atlas, region;
        if (getImageForButton(mGamepadButton, resolvedDevice(), atlas, region)) {
            mButtonGlyph.setImage(atlas.c_str(), region.c_str());
            mGlyphHeightFactor = 1.0f;
        }
    } else if (mbShowKeyboard || mbForceShowKeyboard) {
        if (!mbKeyboardKeySet && mIntent != 0 && gpKeyboardProvider)
            mKeyboardKey = gpKeyboardProvider->keyForIntent(mIntent);
        // Reset for each key, so the shape of an earlier symbol is not carried over.
        mKeyImageAspect = 1.0f;
        const char* symbol = keySymbolRegion(mKeyboardKey);
        const std::string& atlas = symbolAtlas();
        if (*symbol && atlasHasRegion(atlas, symbol)) {
            mKeyImage.setImage(atlas.c_str(), symbol);
            const Kiv::Composite::LayoutSize size = mKeyImage.naturalSize();
            // Avoids a division by zero. A symbol 64 wide and 32 high gives 0.5, and
            // arrangeChildren then uses half the height.
            if (size.mWidth != 0)
                mKeyImageAspect = float(size.mHeight) / float(size.mWidth);
            keyMode = true;
        } else {
            static const std::string sNoFont;
            // The prompt's own font wins, then the style's; with neither, setKeyCaption fails and
            // no cap is drawn.
            const std::string& font = !mKeyboardFont.empty() ? mKeyboardFont : style ? style->mKeyboardFont : sNoFont;
            keyMode = setKeyCaption(font, mKeyboardKey);
        }
    }

    // The order is own tint, style tint, then opaque black.
    const uint32_t tint = mbTintSet ? mTint : style ? style->mTint : 0xff000000u;
    mBackgroundImage.setColor(tint);
    mKeyImage.setColor(tint);
    mButtonGlyph.setColor(tint);

    const ImageAsset* cap = mBackgroundImage.assetInForce();
    // The cap appears only behind a key and only if it has a picture.
    setShown(mBackgroundImage, keyMode && cap && cap->hasContent());

    // Must follow the line that shows or hides the cap. On a cap drawn in the tint, a caption in
    // the same tint could not be read: black gives a white caption. Without a cap the caption
    // takes the tint itself.
    mCaptionColor = mBackgroundImage.isActive() ? complementColor(tint) : tint;
    mKeyLabel.setTextColour(mCaptionColor);
    invalidateLayout(false);
}

void InputDeviceButtonImage::refreshState()
{
    Image::refreshState();
    if (const InputDeviceButtonImageStyle* style = currentPromptStyle()) {
        // The ring picture is set again only if its atlas or region differs or nothing is loaded,
        // so a mere change of state does not reload it.
        if (style->mRingAtlas != mHoldRing.mImagePath || style->mRingRegion != mHoldRing.mImageName ||
            !mHoldRing.mpAsset)
            mHoldRing.setImage(style->mRingAtlas.c_str(), style->mRingRegion.c_str());
        mHoldRing.setColor(mbHoldColorSet ? mHoldColor : style->mHoldColor);
        if (!mbBackgroundSet) {
            // A style without a cap clears the background, and refreshImages finishes the job
            // without it.
            if (!style->mKeyCap.hasContent()) {
                setActive(mBackgroundImage, false);
                refreshImages();
                return;
            }
            // Compares addresses: each visual state has its own cap inside the style record, and
            // the image only points to it.
            if (mBackgroundImage.mpAsset != &style->mKeyCap)
                mBackgroundImage.setAsset(const_cast<ImageAsset*>(&style->mKeyCap));
        }
        setActive(mBackgroundImage, true);
    }
    // Comes last because it reads the background asset chosen above to decide whether the cap
    // shows.
    refreshImages();
}

void InputDeviceButtonImage::arrangeChildren()
{
    Image::arrangeChildren();
    // The parts are sized below while this button is still being laid out:
    // their requests stop here and are served by this same pass, instead
    // of climbing to the root and laying the whole screen out again at
    // every frame.
    Kiv::Composite::Node::setFlag(Kiv::Composite::kNodeLayoutRequested, true);
    const float width = mWidth, height = mHeight;
    mButtonGlyph.setSize(width, height * mGlyphHeightFactor);
    mKeyImage.setSize(width, height * mKeyImageAspect);
    mKeyLabel.setScaleMode(Label::kScaleFitWidth, kCentre);
    mKeyLabel.setLayoutFlags(Label::kLayoutFlagsFitWidth);
    mKeyLabel.setCellAlignment(kCentre);
    mKeyLabel.invalidateLayout(false);
    // The inset is taken once from each dimension and not per side: 40 by 30 leaves 35 by 25. The
    // lower limit keeps a tiny prompt from asking for a negative size.
    mKeyLabel.setSize(std::max(width - kCaptionInset, 0.0f), std::max(height - kCaptionInset, 0.0f));
    mBackgroundImage.setSize(width, height);
    float ringWidth = width, ringHeight = height;
    if (const InputDeviceButtonImageStyle* style = currentPromptStyle()) {
        // The margin counts on both sides, so a width of 40 with a margin of 3 gives a ring 46
        // wide. Without a style the ring is as large as the prompt.
        ringWidth += 2.0f * style->mRingMargin[0];
        ringHeight += 2.0f * style->mRingMargin[1];
    }
    mHoldRing.setSize(ringWidth, ringHeight);
    // Centring follows sizing, since the centred position depends on the size just set.
    for (Kiv::Composite::Node* child :
         {static_cast<Kiv::Composite::Node*>(&mBackgroundImage), static_cast<Kiv::Composite::Node*>(&mButtonGlyph),
          static_cast<Kiv::Composite::Node*>(&mKeyImage), static_cast<Kiv::Composite::Node*>(&mKeyLabel),
          static_cast<Kiv::Composite::Node*>(&mHoldRing)})
        child->alignToParent(kCentre, 0.0f, 0.0f);
}

// ---- press tracking

void InputDeviceButtonImage::sendPressEvent(uint32_t id, uint8_t controller, float dt, float heldTime)
{
    // The record lives on the stack for the length of the call, so whoever needs it longer must
    // take a clone. It carries the pad button even when the key caused the event.
    InputButtonEvent event(id, mGamepadButton, controller, dt, heldTime);
    sendEvent(event, true);
}

void InputDeviceButtonImage::onUpdate(float dt)
{
    using namespace Kiv::Input;
    Image::onUpdate(dt);
    // The early returns leave the held time and the pressed flag as they are, so tracking picks up
    // from those values later.
    if (!isShown() || (mbEnabledSet && !mbEnabled))
        return;
    if (!mButtonGlyph.isVisible() && !mKeyImage.isVisible())
        return;
    if (!isAnyGamepadConnected() && !hasKeyboard())
        return;
    if (mGamepadButton == kNoButton && mKeyboardKey == kNoKey)
        return;

    // Stays 255 when no pad is found, also for a press that comes from the keyboard; the event
    // value is then 260.
    uint8_t controller = kNoDevice;
    bool down = false, pressed = false;
    const GlobalRecord* record = getGlobalRecord();
    const ActiveControllerCallback* callback =
        record && record->mActiveController.mpFunction ? &record->mActiveController : nullptr;
    const uint8_t asked = callback ? callback->mpFunction(callback->mpContext) : kNoDevice;
    // When the game names a valid slot, only that pad is read and a button held on another pad has
    // no effect.
    if (asked < kPadSlotCount) {
        controller = asked;
        if (isGamepadConnected(asked)) {
            down = isGamepadButtonDown(mGamepadButton, asked);
            pressed = isGamepadButtonPressed(mGamepadButton, asked);
        }
    } else {
        // With no named slot, the first connected pad holding the button wins and is reported as
        // the controller.
        for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
            if (isGamepadConnected(slot) && isGamepadButtonDown(mGamepadButton, slot)) {
                controller = uint8_t(slot);
                down = true;
                pressed = isGamepadButtonPressed(mGamepadButton, slot);
                break;
            }
        }
    }
    // The key adds to the pad state, so either input can start or keep up a hold.
    if (mKeyboardKey >= 0) {
        down = down || isKeyDown(uint32_t(mKeyboardKey));
        pressed = pressed || isKeyPressed(uint32_t(mKeyboardKey));
    }

    const InputDeviceButtonImageStyle* style = currentPromptStyle();
    const float timeToHold = mbTimeToHoldSet ? mTimeToHold : style ? style->mTimeToHold : 0.0f;
    // Kept so that the step across the hold time can be seen below.
    const float previous = mHeldTime;
    mHeldTime = down ? previous + dt : 0.0f;

    bool ring = false;
    if (!mbLongTriggered && mbLongTrigger) {
        // A hold time of 0 would divide by zero, so the ring stays empty then.
        const float progress = timeToHold > 0.0f ? std::min(mHeldTime / timeToHold, 1.0f) : 0.0f;
        mHoldRing.setWindingRange(0.0f, progress);
        // True only in the update that crosses the limit. With a hold time of 1.0, going from 0.95
        // to 1.05 sends the event once. A hold time of 0 is never crossed, because the held time
        // starts there.
        if (previous < timeToHold && timeToHold <= mHeldTime) {
            mbLongTriggered = 1;
            sendPressEvent(EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED, controller, dt, mHeldTime);
        }
        // The ring still shows in the update that completes the long press and is hidden from the
        // next one until release.
        ring = true;
    }
    setNodeVisible(&mHoldRing, ring);

    // A new press takes precedence, so the update that sends it sends no hold event.
    if (pressed) {
        mbPressed = 1;
        sendPressEvent(EVENT_GAMEPAD_BUTTON_TRIGGERED, controller, dt, mHeldTime);
    } else if (down && mHeldTime >= timeToHold) {
        const float interval =
            mbHoldTimeIntervalSet ? mHoldTimeInterval : style ? style->mHoldInterval : 0.0f;
        // The last hold time starts at 0. With a hold time of 1.0 and an interval of 0.5, events
        // come at about 1.0, 1.5 and 2.0. An interval of 2.0 delays the first one to 2.0, and an
        // interval of 0 sends one per update.
        if (mHeldTime - mLastHoldTime >= interval) {
            mLastHoldTime = mHeldTime;
            sendPressEvent(EVENT_GAMEPAD_BUTTON_HOLD, controller, dt, mHeldTime);
        }
    } else if (!down) {
        // Letting go arms the long press again and restarts the hold interval.
        mbLongTriggered = 0;
        mHeldTime = 0.0f;
        mLastHoldTime = 0.0f;
        // A release is sent only after a press this prompt reported, so a button already held when
        // tracking began gives none.
        if (mbPressed) {
            mbPressed = 0;
            sendPressEvent(EVENT_GAMEPAD_BUTTON_RELEASED, controller, dt, 0.0f);
        }
    }
}

} // namespace Kiv::UI
