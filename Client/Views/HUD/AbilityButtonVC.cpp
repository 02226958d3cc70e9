/*
 * Draws one ability button and turns pointer input on it into listener calls. display() takes a
 * frame's reading, hides or shows the button, switches its state and fills the ring and the two
 * texts. refreshStyle() pushes the look of the current state into the children, and
 * arrangeChildren() then sizes and places them from the button's width alone. A press counts only
 * inside the circle of the hit area; its pointer and position are kept so that an attached
 * joystick can start from the same spot. The highlight and the charge-gained pulse are action
 * sequences on the children, stopped before they are run again.
 */
#include "Client/Views/HUD/AbilityButtonVC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/VirtualJoystickVC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"

#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Math::Vector2;

namespace {

constexpr uint16_t kPartLayoutFlags = 0x1855;
constexpr const char* kSubscriberName = "AbilityButtonVC";
constexpr const char* kKeyMapHandlerName = "onUpdateKeyMap";
// Matches the 2 that AbilityButtonMC::pickState() gives; refreshStyle() picks mIconReady in this
// state and mIconOther in the rest.
constexpr uint32_t kReadyState = 2;
constexpr float kPortraitChargesOffset = -20.0f;
constexpr float kChargesOffset = 3.0f;

// Red sits in the lowest byte and alpha in the highest: rgba(13, 200, 160, 255) is 0xFFA0C80D.
// Nothing is masked, so a channel above 255 would spill into the next one.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The node's flag word (the image's own flag word hides it).
void nodeFlag(C::Node* node, uint32_t flag, bool on) { node->setFlag(flag, on); }

template <class T>
T* ownedChild(C::Node* parent)
{
    // The flag leaves the node's lifetime to the parent, so the members that hold the result are
    // plain pointers and the destructor deletes none of them.
    T* node = new T();
    nodeFlag(node, C::kNodeOwnedByParent, true);
    parent->addChild(node, true);
    return node;
}

// A null action is skipped, so the result of a sequence builder can be passed in unchecked.
void run(C::Node* node, C::Action* action)
{
    if (action)
        node->runAction(action);
}

// Returns the same sequence it was given, now repeating, so the call can sit inside run(); null
// passes through.
C::Action* forever(C::SequenceAction* sequence)
{
    if (sequence)
        sequence->repeatForever();
    return sequence;
}

// Alpha is a fraction here, 1.0 being full, while setAlpha() in this file is given 0 to 255.
C::Action* fadeTo(float alpha, float seconds) { return C::FadeToAction::create(nullptr, alpha, seconds); }

void setSquare(C::LayoutNode* node, float side)
{
    node->setSize(side, side);
}

} // namespace

// ---- The companions ------------------------------------------------------

AbilityButtonPart::AbilityButtonPart()
{
    setLayoutFlags(kPartLayoutFlags);
    // A part can end up without a stacked layout; addImage() copes with that by attaching its
    // image directly.
    if (C::LayoutStacked* stack = C::LayoutStacked::create())
        setLayout(stack);
}

// Returns an image owned by this part. A null atlas leaves it without a picture, which is how the
// flash starts.
Kiv::UI::Image* AbilityButtonPart::addImage(const char* atlas, const char* region)
{
    auto* image = new Kiv::UI::Image();
    nodeFlag(image, C::kNodeOwnedByParent, true);
    if (atlas)
        image->setImage(atlas, region);
    // The cast gives null when there is no layout or it is of another type, and the image then
    // goes through addChild() below.
    if (auto* stack = dynamic_cast<C::LayoutStacked*>(mpLayout))
        stack->addNode(image, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    // Attaches the image only if the stack has not already given it a parent, so it is never added
    // twice.
    if (!image->hasParent())
        addChild(image, true);
    return image;
}

AbilityButtonTutorialRings::AbilityButtonTutorialRings()
{
    mpSmall = addImage(AbilityButtonVC::kTutorialAtlas, "tutorial_ring_small");
    mpSmallGlow = addImage(AbilityButtonVC::kTutorialAtlas, "tutorial_ring_small_glow");
    mpLarge = addImage(AbilityButtonVC::kTutorialAtlas, "tutorial_ring_large");
    // This is the ring that runHighlight() scales; the two small ones only fade.
    mpLarge->setAnchor({0.5f, 0.5f});
}

// setSheet() is given this object's address, so it is one static shared by the pulses rather than
// a local that would go out of scope.
C::SpriteSheet AbilityButtonPulse::kPulseSprites{
    Kiv::Base::String("build://HudImages.atlas"), Kiv::Base::String("pulseSprites"), 0, 3, 4, 128, 128, 0, 0};

AbilityButtonPulse::AbilityButtonPulse()
{
    mpGlowAmmo = addImage(AbilityButtonVC::kHudAtlas, "pulseGlowAmmo");
    mpGlowPrimal = addImage(AbilityButtonVC::kHudAtlas, "pulseGlowPrimal");
    mpGlow = addImage(AbilityButtonVC::kHudAtlas, "pulseGlow");
    // A sprite sheet node is no Image, so the steps of addImage() are repeated here by hand.
    mpSprites = new C::SpriteSheetNode();
    nodeFlag(mpSprites, C::kNodeOwnedByParent, true);
    mpSprites->setSheet(&kPulseSprites);
    mpSprites->setFrameDuration(0.05f);
    mpSprites->setBlendFrames(true);
    // Hidden until the show action in playChargeGained() brings it up; the hide action at the end
    // of that sequence puts it away again.
    nodeFlag(mpSprites, C::kNodeVisible, false);
    if (auto* stack = dynamic_cast<C::LayoutStacked*>(mpLayout))
        stack->addNode(mpSprites, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    if (!mpSprites->hasParent())
        addChild(mpSprites, true);
}

AbilityButtonFlash::AbilityButtonFlash()
{
    // No picture yet: refreshStyle() gives the flash the same one as the icon.
    mpImage = addImage(nullptr, nullptr);
    mpImage->setResizeMode(1);
}

// ---- The button ----------------------------------------------------------

AbilityButtonVC::AbilityButtonVC()
{
    mpBackground = ownedChild<Kiv::UI::Image>(this);
    mpBackground->setImage(kHudAtlas, "SolarNob");
    mpBackground->setAlpha(0x7f);
    mpTutorialRings = ownedChild<AbilityButtonTutorialRings>(this);
    nodeFlag(mpTutorialRings, C::kNodeVisible, false);
    mpCooldownRing = ownedChild<Kiv::UI::Image>(this);
    mpCooldownRing->setImage(kHudAtlas, "WhiteCircle_92x92");
    mpCooldownRing->setColor(rgba(0, 0, 0, 255));
    // Comes after setColor(), whose colour carries an alpha of 255, to leave the black ring at
    // about half strength.
    mpCooldownRing->setAlpha(127);
    nodeFlag(mpCooldownRing, C::kNodeVisible, false);
    mpPulse = ownedChild<AbilityButtonPulse>(this);
    nodeFlag(mpPulse, C::kNodeVisible, false);
    mpIcon = ownedChild<Kiv::UI::Image>(this);
    mpIcon->setResizeMode(1);
    mpFlash = ownedChild<AbilityButtonFlash>(this);
    nodeFlag(mpFlash, C::kNodeVisible, false);
    mpFrame = ownedChild<Kiv::UI::Image>(this);
    mpGlyph = ownedChild<Kiv::UI::InputDeviceButtonImage>(this);
    mpCooldownText = ownedChild<Kiv::UI::Label>(this);
    mpChargesText = ownedChild<Kiv::UI::Label>(this);
    mpHitArea = ownedChild<C::HitTrapNode>(this);
    // White with zero alpha: the node is there to catch presses, not to be seen, unless
    // setHitAreaTint() raises its level.
    mpHitArea->setColor(rgba(255, 255, 255, 0));

    // Only stores the setting; display() applies it to the glyph each time it shows the button.
    mbShowGlyph = ClientSettings::showAbilityGlyphs();

    using Handler = C::EventHandler;
    // Touch and left mouse button share the three handlers, so the listener cannot tell which of
    // them pressed.
    const struct {
        uint32_t mId;
        Handler mHandler;
    } presses[] = {
        {Kiv::UI::EVENT_TOUCH_TRIGGERED, Handler::member<&AbilityButtonVC::onPressBegan>(this)},
        {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Handler::member<&AbilityButtonVC::onPressBegan>(this)},
        {Kiv::UI::EVENT_TOUCH_DOWN, Handler::member<&AbilityButtonVC::onPressHeld>(this)},
        {Kiv::UI::EVENT_MOUSE_LEFT_DOWN, Handler::member<&AbilityButtonVC::onPressHeld>(this)},
        {Kiv::UI::EVENT_TOUCH_RELEASED, Handler::member<&AbilityButtonVC::onPressEnded>(this)},
        {Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, Handler::member<&AbilityButtonVC::onPressEnded>(this)},
    };
    for (const auto& press : presses)
        mpHitArea->addListener(press.mId, press.mHandler);
    // The bus is handed this object's address, which is why the destructor has to unsubscribe.
    Kiv::Base::gClientEventBus.subscribe(this, InputMap::kKeyMapChangedEvent, &AbilityButtonVC::onKeyMapChanged, 0,
                                         kSubscriberName, kKeyMapHandlerName);
    // Stays hidden until display() receives a state other than 0.
    nodeFlag(this, C::kNodeVisible, false);
    // Anchored at its centre before any parent places it.
    setAnchor({0.5f, 0.5f});
    invalidateLayout(false);
}

AbilityButtonVC::~AbilityButtonVC()
{
    // Without this a later key map change would call onKeyMapChanged() with the address of a
    // destroyed button.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    mIconReady = {};
    mIconOther = {};
}

// Gives null when no style is set, and callers must allow for it. The result points into the
// style's own data and is not the caller's to free; it belongs to the current state, so fetch it
// again after a state change.
const AbilityButtonStateStyle* AbilityButtonVC::buttonStyle() const
{
    if (!mpStyle)
        return nullptr;
    return &AbilityButtonStyle::Styles::of(mpStyle)->mData.mStates[getState()];
}

void AbilityButtonVC::refreshState()
{
    // The base goes first, so what refreshStyle() sets on the children is applied last.
    Image::refreshState();
    refreshStyle();
}

// The qualified call goes straight to the node's version, past the Image base.
void AbilityButtonVC::invalidateLayout(bool force) { C::Node::invalidateLayout(force); }

// The joystick becomes a child owned by this button, so the caller must not delete it afterwards.
// Null is ignored, and the other methods check mpJoystickView because a button may never get one.
void AbilityButtonVC::attachJoystick(VirtualJoystickVC* joystick)
{
    if (!joystick)
        return;
    mpJoystickView = joystick;
    const JoystickEvents& ids = JoystickEvents::get();
    joystick->addListener(ids.mBeginDragging, C::EventHandler::member<&AbilityButtonVC::onJoystickDragging>(this));
    joystick->addListener(ids.mReleased, C::EventHandler::member<&AbilityButtonVC::onJoystickReleasedEvent>(this));
    joystick->addListener(ids.mCancelled, C::EventHandler::member<&AbilityButtonVC::onJoystickCancelledEvent>(this));
    joystick->setAnimatedBase(false);
    joystick->setSize(275, 0);
    nodeFlag(joystick, C::kNodeOwnedByParent, true);
    addChild(joystick, true);
    invalidateLayout(false);
}

void AbilityButtonVC::beginJoystickAtPress()
{
    // Does nothing unless a press is under way: onPressBegan() sets the pointer and the release
    // handlers clear it. The joystick starts where the press began, not where the finger is now.
    if (mpPressPointer && mpJoystickView)
        mpJoystickView->beginTouch(mpPressPointer, mPressPosition);
}

void AbilityButtonVC::endJoystick()
{
    if (mpJoystickView)
        mpJoystickView->endTouch();
}

void AbilityButtonVC::setHitAreaInteractive(bool on) { nodeFlag(mpHitArea, C::kNodeHittable, on); }

void AbilityButtonVC::setHitAreaTint(uint8_t level) { mpHitArea->setColor(rgba(level, level, level, level)); }

void AbilityButtonVC::setIcons(const char* atlas, const char* icon, const char* otherIcon)
{
    // Null strings become empty ones, since a std::string must not be built from null. An empty
    // icon name tells refreshStyle() to leave the picture alone.
    mIconReady = {atlas ? atlas : "", icon ? icon : ""};
    mIconOther = {atlas ? atlas : "", otherIcon ? otherIcon : ""};
    // Applied at once, because a new ability can arrive without a change of state.
    refreshStyle();
}

void AbilityButtonVC::setPlayerSlot(uint8_t slot) { mpGlyph->setDeviceIndex(slot); }

void AbilityButtonVC::setPortrait(bool on)
{
    mbPortrait = on;
    // Portrait changes the style of the charges text as well as its size and place; refreshStyle()
    // sets the first and invalidates the layout for the others.
    refreshStyle();
}

int32_t AbilityButtonVC::toInt(float value)
{
    // NaN compares false with both bounds below and would reach the cast, where its conversion to
    // an integer is undefined.
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value that does not fit, so the
    // test must include equality. The largest float below it, 2147483520, converts normally.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    // Cuts toward zero, so 4.7 gives 4; callers that want rounding up add to the value first.
    return int32_t(value);
}

namespace {

// Replaces NaN only; infinities pass and are clamped later by toInt() where a number is printed
// whole.
float sane(float value) { return std::isnan(value) ? 0.0f : value; }

// The countdown's time: the recharge, else the second timer while it runs.
float countdownTime(const AbilityButtonDisplay& display, float* fraction)
{
    float d = sane(display.chargeFraction);
    float e = sane(display.rechargeRemaining);
    const float total = sane(display.activeTotal);
    // A recharge with time left wins over the second timer. With no recharge left, 3 s remaining
    // of 12 s give a time of 3 and a fraction of 0.25. The test on the total also keeps the
    // division away from zero. If neither applies, the recharge values are returned as read.
    if (!(e > 0.0f) && total > 0.0f) {
        e = sane(display.activeRemaining);
        d = sane(e / total);
    }
    if (fraction)
        *fraction = d;
    return e;
}

} // namespace

std::string AbilityButtonVC::cooldownText(const AbilityButtonDisplay& display)
{
    const float charges = sane(display.charges);
    // A full charge means there is nothing to wait for, so the text is empty. A NaN charge has
    // become 0 by now and does get a text.
    if (!(charges < 1.0f))
        return {};
    const float e = countdownTime(display, nullptr);
    char text[32];
    // With no recharge to count down, the partial charge is shown as a percentage: 0.5 gives
    // "50%".
    if (!display.hasRecharge)
        std::snprintf(text, sizeof(text), "%d%%", toInt(charges * 100.0f));
    else if (e > 5.0f)
        std::snprintf(text, sizeof(text), "%d", toInt(e + 0.99f));
    else if (e != 0.0f)
        std::snprintf(text, sizeof(text), "%.1f", double(e));
    else
        std::snprintf(text, sizeof(text), "0");
    return text;
}

std::string AbilityButtonVC::chargesText(const AbilityButtonDisplay& display)
{
    const float charges = sane(display.charges);
    // Needs at least one whole charge, while cooldownText() needs less than one, so the two texts
    // never show together. An ability that holds a single charge gets no count. With a maximum of
    // 3, 2.7 charges print "2".
    if (!display.isTraySlot || !(sane(display.maxCharges) >= 2.0f) || !(charges >= 1.0f))
        return {};
    return std::to_string(toInt(charges));
}

void AbilityButtonVC::display(const AbilityButtonDisplay& display)
{
    // State 0 hides the whole button and leaves the children and the current state as they were.
    if (display.state == 0) {
        nodeFlag(this, C::kNodeVisible, false);
        return;
    }
    // Runs every frame, so the state is set only when it differs; otherwise each frame would set
    // it anew.
    if (display.state != getState())
        setState(uint8_t(display.state & Kiv::UI::kStateMask), 0);
    nodeFlag(this, C::kNodeVisible, true);
    nodeFlag(mpGlyph, C::kNodeVisible, mbShowGlyph);

    float d = 0.0f;
    // Only the fraction is wanted here. It comes from the same choice of timer as the text, so
    // ring and number count the same thing.
    countdownTime(display, &d);
    nodeFlag(mpCooldownRing, C::kNodeVisible, true);
    mpCooldownRing->setWinding(true);
    mpCooldownRing->setWindingRange(0.0f, d);

    const std::string cooldown = cooldownText(display);
    // An empty text hides its label instead of being set, so the old text stays in the hidden
    // label until the next one replaces it.
    nodeFlag(mpCooldownText, C::kNodeVisible, !cooldown.empty());
    if (!cooldown.empty())
        mpCooldownText->setText(Kiv::Base::WString(cooldown.c_str()), true);
    const std::string charges = chargesText(display);
    nodeFlag(mpChargesText, C::kNodeVisible, !charges.empty());
    if (!charges.empty())
        mpChargesText->setText(Kiv::Base::WString(charges.c_str()), true);
}

// The order matters: the style's pictures and tints go in first, then the icons from setIcons(),
// so an ability's own icon wins over the style's. Without a style, the portrait label, icons and
// flash are still set.
void AbilityButtonVC::refreshStyle()
{
    const AbilityButtonStateStyle* style = buttonStyle();
    if (style) {
        // A look the style leaves unset keeps the child's picture.
        if (style->mBackground.mMode != Kiv::UI::ImageAsset::kNone)
            mpBackground->setImageFrom(style->mBackground);
        if (style->mIcon.mMode != Kiv::UI::ImageAsset::kNone)
            mpIcon->setImageFrom(style->mIcon);
        // Without an action the key and button are written even when they are "none", which clears
        // what an earlier state chose. With an action only chosen ones are written, and
        // setIntent() provides for the rest.
        if (style->mActionId == 0) {
            // The style's "none" values (key 16, button -1) are the
            // prompt's own (key -1, button 16): given as they are they would
            // count as a chosen key and button, and a later state's action
            // could never supply the bound ones.
            using Prompt = Kiv::UI::InputDeviceButtonImage;
            mpGlyph->setKeyboardKey(style->mGlyphKey == AbilityButtonStateStyle::kNoKey ? Prompt::kNoKey
                                                                                          : style->mGlyphKey);
            mpGlyph->setGamepadButton(style->mGlyphButton == AbilityButtonStateStyle::kNoButton
                                          ? Prompt::kNoButton
                                          : uint32_t(style->mGlyphButton));
        } else {
            if (style->mGlyphKey != AbilityButtonStateStyle::kNoKey)
                mpGlyph->setKeyboardKey(style->mGlyphKey);
            if (style->mGlyphButton != AbilityButtonStateStyle::kNoButton)
                mpGlyph->setGamepadButton(uint32_t(style->mGlyphButton));
            mpGlyph->setIntent(style->mActionId);
        }
        mpBackground->setColor(style->mTints[AbilityButtonStateStyle::kBackgroundTint]);
        mpIcon->setColor(style->mTints[AbilityButtonStateStyle::kIconTint]);
        mpFrame->setColor(style->mTints[AbilityButtonStateStyle::kOverlayTint]);
        mpGlyph->setColor(style->mTints[AbilityButtonStateStyle::kGlyphTint]);
        // An empty name leaves the label in the style it already has.
        if (!style->mCooldownTextStyle.empty())
            mpCooldownText->setStyleName(style->mCooldownTextStyle.c_str());
    }
    // The portrait label takes precedence over the charges style of the current state.
    if (mbPortrait) {
        mpChargesText->setStyleName(AbilityButtonStyle::kChargePortraitLabel);
        mpChargesText->layoutHelper(1);
    } else if (style && !style->mChargesTextStyle.empty()) {
        mpChargesText->setStyleName(style->mChargesTextStyle.c_str());
    }
    const Kiv::UI::ImageSource& icon = getState() == kReadyState ? mIconReady : mIconOther;
    // With no icon name for this state, the icon keeps the picture it had, either the style's or
    // that of the state before.
    if (!icon.mName.empty()) {
        mpIcon->setImage(icon.mPath.c_str(), icon.mName.c_str());
        mpFlash->mpImage->setImage(icon.mPath.c_str(), icon.mName.c_str());
    }
    mpFlash->mpImage->setShader(5);
    mpFlash->mpImage->setEffectStrength(255);
    mpFlash->mpImage->setColor(rgba(255, 255, 255, 255));
    // Size factors differ between states and label styles change the text's size, so the children
    // have to be arranged again.
    invalidateLayout(false);
}

void AbilityButtonVC::arrangeChildren()
{
    const AbilityButtonStateStyle* style = buttonStyle();
    // Without a style each factor is 1, which makes the child as large as the button. With a width
    // of 120 and a factor of 0.8 the child is 96 wide.
    const auto factor = [style](uint32_t index) { return style ? style->mFactors[index] : 1.0f; };
    using S = AbilityButtonStateStyle;
    const float s = mWidth;
    setAnchor({0.5f, 0.5f});
    C::Node* children[] = {mpHitArea, mpBackground, mpTutorialRings, mpCooldownRing, mpPulse,    mpIcon,
                           mpFlash,   mpFrame,      mpCooldownText,  mpChargesText,  mpJoystickView};
    // The joystick is the one entry that can be null; the constructor makes the others.
    for (C::Node* child : children)
        if (child)
            child->setAnchor({0.5f, 0.5f});
    mpGlyph->setAnchor({-0.5f, -0.5f});
    // Must follow the loop above, which has just given this label the centre anchor.
    if (mbPortrait)
        mpChargesText->setAnchor({1.5f, -0.3f});

    setSquare(mpHitArea, s);
    setSquare(mpBackground, s * factor(S::kBackground));
    setSquare(mpFrame, s * factor(S::kOverlay));
    setSquare(mpGlyph, s * factor(S::kGlyph));
    setSquare(mpIcon, s * factor(S::kIcon));
    setSquare(mpCooldownRing, s);
    mpCooldownRing->setMinSize({uint32_t(s), uint32_t(s)});
    // The labels are sized to their content before alignTo() is called below, as their placement
    // depends on their size.
    const Vector2 cooldownSize = mpCooldownText->preferredSize();
    mpCooldownText->setSize(cooldownSize.x, cooldownSize.y);
    if (mbPortrait) {
        setSquare(mpChargesText, s * 0.5f);
    } else {
        const Vector2 chargesSize = mpChargesText->preferredSize();
        mpChargesText->setSize(chargesSize.x, chargesSize.y);
    }
    setSquare(mpTutorialRings, s * factor(S::kTutorialRings));
    setSquare(mpPulse, s * factor(S::kPulse));
    // Uses the icon's factor, not one of its own, so that the flash covers the icon exactly.
    setSquare(mpFlash, s * factor(S::kIcon));

    for (C::Node* child : {static_cast<C::Node*>(mpHitArea), static_cast<C::Node*>(mpBackground),
                           static_cast<C::Node*>(mpCooldownText), static_cast<C::Node*>(mpCooldownRing),
                           static_cast<C::Node*>(mpTutorialRings), static_cast<C::Node*>(mpPulse),
                           static_cast<C::Node*>(mpFlash)})
        child->alignTo(C::kAnchorCentre | C::kAnchorMiddle, this, C::kAnchorCentre | C::kAnchorMiddle, 0.0f, 0.0f);
    // The icon, frame and glyph sit where an image control puts its
    // children, at its centre: the icon and frame centred, the glyph (anchor
    // -0.5) below and right of it.
    for (C::Node* child : {static_cast<C::Node*>(mpIcon), static_cast<C::Node*>(mpFrame)})
        child->alignTo(C::kAnchorCentre | C::kAnchorMiddle, this, C::kAnchorCentre | C::kAnchorMiddle, 0.0f, 0.0f);
    // Copies the background's position, so the background has to be aligned first.
    mpGlyph->setPosition(mpBackground->mPosition);
    // Hangs the top of the count from the bottom edge of the button, with an offset that differs
    // in portrait.
    mpChargesText->alignTo(C::kAnchorCentre | C::kAnchorTop, this, C::kAnchorCentre | C::kAnchorBottom, 0.0f,
                           mbPortrait ? kPortraitChargesOffset : kChargesOffset);
    if (mpJoystickView)
        mpJoystickView->alignTo(C::kAnchorCentre | C::kAnchorMiddle, this, C::kAnchorCentre | C::kAnchorMiddle,
                                mJoystickOffset.x, mJoystickOffset.y);
}

// ---- Presses -------------------------------------------------------------

void AbilityButtonVC::onPressBegan(C::Event& event, uint64_t)
{
    // The static_cast below is unchecked, so the type is tested first. Clearing the handled mark
    // leaves an event that the button does not use to others.
    if (!event.isType(C::PointerEvent::sClassId)) {
        event.clearHandled();
        return;
    }
    auto& pointer = static_cast<C::PointerEvent&>(event);
    const Vector2 press{std::trunc(pointer.mX), std::trunc(pointer.mY)};
    const C::WorldTransform& world = getWorldTransform();
    // The top left corner is in world units, so half the size is scaled before it is added. Press
    // and centre are then both taken to local space, where the radius can be compared without
    // regard to the button's scale.
    const Vector2 centreWorld{world.mTopLeft.x + mWidth * world.mScale.x * 0.5f,
                              world.mTopLeft.y + mHeight * world.mScale.y * 0.5f};
    const Vector2 local = worldToLocal(press);
    const Vector2 centre = worldToLocal(centreWorld);
    const float dx = local.x - centre.x;
    const float dy = local.y - centre.y;
    const float radius = mpHitArea->mWidth * 0.5f;
    // Compares squares, which spares a root. With a hit area 100 wide the limit is 2500: a press
    // 30 and 40 off the centre gives exactly 2500 and counts, while one at 45 and 45 gives 4050
    // and is turned away, though it lies within the square.
    if (dx * dx + dy * dy > radius * radius) {
        event.clearHandled();
        return;
    }
    // Stored before the listener is told, because the listener may call beginJoystickAtPress()
    // from onPressed().
    mpPressPointer = pointer.mpSource;
    mPressPosition = press;
    if (mpListener)
        mpListener->onPressed();
}

void AbilityButtonVC::onPressHeld(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onHeld();
}

void AbilityButtonVC::onPressEnded(C::Event&, uint64_t)
{
    if (mpListener)
        mpListener->onReleased();
    // Cleared after the call, so the press still counts as under way while the listener handles
    // the release.
    mpPressPointer = nullptr;
}

void AbilityButtonVC::onJoystickDragging(C::Event&, uint64_t) {}

void AbilityButtonVC::onJoystickReleasedEvent(C::Event&, uint64_t)
{
    if (mpListener) {
        // The listener hears of the joystick first and of the ordinary release second; one that
        // acts on the aim can rely on that order.
        mpListener->onJoystickReleased();
        mpListener->onReleased();
    }
    mpPressPointer = nullptr;
}

void AbilityButtonVC::onJoystickCancelledEvent(C::Event&, uint64_t)
{
    // A cancel is not followed by onReleased(), unlike a joystick release, so the listener can
    // tell the two apart.
    if (mpListener)
        mpListener->onJoystickCancelled();
}

void AbilityButtonVC::onKeyMapChanged(void* subscriber, const uint32_t* actionId)
{
    auto* self = static_cast<AbilityButtonVC*>(subscriber);
    // Only a change to the action this glyph shows needs a refresh; a null id or another action is
    // ignored.
    if (!actionId || *actionId != self->mpGlyph->mIntent)
        return;
    ++self->mGlyphRefreshes;
    self->mpGlyph->refreshState();
}

// ---- Highlights and the charge-gained pulse ------------------------------

void AbilityButtonVC::setHighlight(bool show, bool sticky)
{
    // While a sticky highlight is on, plain calls are ignored, both to show and to hide. After
    // setHighlight(true, true), setHighlight(false, false) does nothing and setHighlight(false,
    // true) ends it.
    if (mbTutorialSticky && !sticky)
        return;
    AbilityButtonTutorialRings& rings = *mpTutorialRings;
    if (show) {
        rings.setFlag(C::kNodeVisible, true);
        if (sticky) {
            nodeFlag(rings.mpLarge, C::kNodeVisible, true);
            mbTutorialSticky = true;
        }
        runHighlight();
    } else {
        rings.setFlag(C::kNodeVisible, false);
        if (sticky)
            mbTutorialSticky = false;
        // The highlight sequences repeat forever, so hiding the rings alone would leave them
        // running.
        rings.mpLarge->stopAllActions();
        rings.mpSmall->stopAllActions();
        rings.mpSmallGlow->stopAllActions();
    }
}

void AbilityButtonVC::runHighlight()
{
    AbilityButtonTutorialRings& rings = *mpTutorialRings;
    rings.mpLarge->stopAllActions();
    // The scale over 0 s snaps the ring to 2.0 at the start of each round; it then shrinks to 0.6
    // in 0.5 s and rests for 1 s. A round takes 1.5 s.
    run(rings.mpLarge, forever(C::makeSequence(C::SequenceAction::create(),
                                               {C::ScaleToAction::create(nullptr, 2.0f, 2.0f, 0.0f),
                                                C::ScaleToAction::create(nullptr, 0.6f, 0.6f, 0.5f),
                                                C::DelayAction::create(1.0f)})));
    // Three steps of 0.5 s also make 1.5 s, so the small rings stay in time with the large one.
    for (Kiv::UI::Image* ring : {rings.mpSmall, rings.mpSmallGlow}) {
        ring->stopAllActions();
        ring->setAlpha(0);
        run(ring, forever(C::makeSequence(C::SequenceAction::create(),
                                          {fadeTo(1.0f, 0.5f), C::DelayAction::create(0.5f), fadeTo(0.0f, 0.5f)})));
    }
}

namespace {

void restartSprites(void* target, void*) { static_cast<C::SpriteSheetNode*>(target)->play(); }

} // namespace

// Each layer is stopped and reset before it runs, so a charge gained during a pulse restarts it
// instead of adding a second set of actions. The pulse and flash holders stay visible afterwards;
// their layers end at zero alpha or hidden.
void AbilityButtonVC::playChargeGained()
{
    AbilityButtonPulse& pulse = *mpPulse;
    nodeFlag(pulse.mpGlowAmmo, C::kNodeVisible, false);
    pulse.setFlag(C::kNodeVisible, true);

    pulse.mpGlowPrimal->stopAllActions();
    pulse.mpGlowPrimal->setAlpha(0);
    // Peaks at about 0.13 s, holds until 0.23 s and is gone at 0.53 s.
    run(pulse.mpGlowPrimal, C::makeSequence(C::SequenceAction::create(),
                                            {C::DelayAction::create(0.0333f), fadeTo(0.5f, 0.1f),
                                             C::DelayAction::create(0.1f), fadeTo(0.0f, 0.3f)}));
    pulse.mpGlow->stopAllActions();
    pulse.mpGlow->setAlpha(0);
    // A shorter glint within the first glow: it starts at 0.1 s and is gone by about 0.23 s.
    run(pulse.mpGlow, C::makeSequence(C::SequenceAction::create(),
                                      {C::DelayAction::create(0.1f), fadeTo(0.5f, 0.0333f),
                                       C::DelayAction::create(0.0333f), fadeTo(0.0f, 0.0667f)}));
    C::SpriteSheetNode* sprites = pulse.mpSprites;
    sprites->stopAllActions();
    // The sequence ends on another colour, so the starting one is set again for each pulse.
    sprites->setColor(rgba(13, 200, 160, 255));
    // The sheet is shown and restarted at 0.1 s and hidden at about 0.37 s. The callback gets the
    // node that runs the sequence as its target.
    run(sprites, C::makeSequence(
                     C::SequenceAction::create(),
                     {C::DelayAction::create(0.1f), C::ShowAction::create(),
                      C::CallbackAction::create(C::Callable::fromFunction(&restartSprites, sprites)),
                      C::ColorToAction::create(sprites, rgba(13, 160, 160, 255), nullptr, 0.2667f),
                      C::HideAction::create()}));
    Kiv::UI::Image* flash = mpFlash->mpImage;
    nodeFlag(mpFlash, C::kNodeVisible, true);
    flash->stopAllActions();
    flash->setAlpha(0);
    run(flash, C::makeSequence(C::SequenceAction::create(),
                               {fadeTo(1.0f, 0.1333f), C::DelayAction::create(0.1f), fadeTo(0.0f, 0.3333f)}));
}

} // namespace Kiv::Solvane
