/*
 * Shows one art-book page at a time and lets the player turn, zoom and pan it. Two paths change
 * the shared zoom and offset: layout events, which reach onAction through onCallToAction, and the
 * scheduled tick, which runs update with controller input. Turning a page puts both values back to
 * their defaults, so a page does not inherit the last one's framing. The node pointers belong to
 * the loaded document, so bindDocument has to run again after each reload. Input also refills a
 * timer, and the on-screen controls are hidden when it runs out.
 */
#include "Client/Views/ArtBook/ImageViewerVC.h"

#include "Client/App/HostHooks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUI/Controls/Image.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/Vector2ValueElement.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace In = Kiv::Input;
using Kiv::Math::Vector2;

namespace {

constexpr uint32_t kViewImage = 0x92ebcc65u;
static_assert(kViewImage == Kiv::Base::hashFnv1a("ViewImage"));
// Held as String objects because setValue takes the address of a value together with its type.
const Kiv::Base::String kStickImage = "build://Controller:xbox-left-joystick";
const Kiv::Base::String kLeftTriggerImage = "build://Controller:xbox-left-trigger";
const Kiv::Base::String kRightTriggerImage = "build://Controller:xbox-right-trigger";

// The layout's overrides, by name hash.
constexpr uint32_t kDefaultOffsetName = 0x110c7bc9u;
constexpr uint32_t kDefaultZoomName = 0x8e6d1a5du;
constexpr uint32_t kMinZoomName = 0x7e172278u;
constexpr uint32_t kMaxZoomName = 0x1fbe418eu;
constexpr uint32_t kZoomRateName = 0x4e974c60u;
constexpr uint32_t kMoveRateName = 0x636f1786u;
constexpr uint32_t kFadeDelayName = 0x2430e602u;

// Button names reduced to 16-bit tags, to be compared with the low 16 bits of the pressed node's
// name hash.
const uint16_t kCloseAction = Kiv::UI::userTagOf("0");
const uint16_t kZoomInAction = Kiv::UI::userTagOf("1");
const uint16_t kZoomOutAction = Kiv::UI::userTagOf("2");
const uint16_t kPreviousAction = Kiv::UI::userTagOf("3");
const uint16_t kNextAction = Kiv::UI::userTagOf("4");

// The event a layout's dispatch carries, or the event itself.
const C::Event& sourceOf(const C::Event& event)
{
    // A markup event wraps the event that caused it in its data; without data the outer event is
    // all there is.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

} // namespace

ImageViewerVC::ImageViewerVC()
{
    char url[64];
    // The address must be ready before bindDocument, which loads the image from mPageUrl. Pages
    // count from 0 in code and from 1 in the address.
    std::snprintf(url, sizeof(url), kPageUrlFormat, 1);
    mPageUrl = url;
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName("OnCloseClicked"), C::EventHandler::member<&ImageViewerVC::onClose>(this));
        view->addListener(C::eventIdFromName("OnCTA"), C::EventHandler::member<&ImageViewerVC::onCallToAction>(this));
    }
    bindDocument();
    // The scheduler holds a plain pointer to this view, so the destructor has to cancel with the
    // same function and object pair.
    C::Scheduler::schedule(C::Callable::fromFunction(&ImageViewerVC::tick, this), nullptr, true, 0.0f);
}

ImageViewerVC::~ImageViewerVC() { C::Scheduler::cancel(C::Callable::fromFunction(&ImageViewerVC::tick, this)); }

// Runs at construction and after each reload. The current page is kept, but zoom and offset are
// taken over from the new image node, so they match what the fresh layout draws. A missing
// document or node leaves its pointer null, and the other methods check for that.
void ImageViewerVC::bindDocument()
{
    mpImage = document() ? dynamic_cast<Kiv::UI::Image*>(findNamedNode(kViewImage)) : nullptr;
    if (mpImage) {
        mpImage->setImage(mPageUrl.c_str(), "default");
        mOffset = mpImage->mAnchor;
        mZoom = mpImage->mScale.x;
    }
    mpControls = document() ? findInstanceNode("ControlsNode") : nullptr;
    if (document()) {
        setValue("StickLImage", &kStickImage, Kiv::RTTI::typeOf<Kiv::Base::String>());
        setValue("TriggerLImage", &kLeftTriggerImage, Kiv::RTTI::typeOf<Kiv::Base::String>());
        setValue("TriggerRImage", &kRightTriggerImage, Kiv::RTTI::typeOf<Kiv::Base::String>());
        // Zooming in is the right trigger's, out the left's: each button
        // shows the trigger that does what it does.
        setValue("ZoomInButton/Icon/IconSourcePath", &kRightTriggerImage, Kiv::RTTI::typeOf<Kiv::Base::String>());
        setValue("ZoomOutButton/Icon/IconSourcePath", &kLeftTriggerImage, Kiv::RTTI::typeOf<Kiv::Base::String>());
        // A resource that is absent or of another type leaves the member as it was, so the
        // header's defaults hold unless the layout overrides them.
        const auto vector = [this](uint32_t name, Vector2& out) {
            if (const auto* value = dynamic_cast<const Kiv::UI::Vector2ValueElement*>(findResource(name)))
                out = value->mValue;
        };
        const auto number = [this](uint32_t name, float& out) {
            if (const auto* value = dynamic_cast<const Kiv::UI::FloatValueElement*>(findResource(name)))
                out = value->mValue;
        };
        vector(kDefaultOffsetName, mDefaultOffset);
        number(kDefaultZoomName, mDefaultZoom);
        number(kMinZoomName, mMinZoom);
        number(kMaxZoomName, mMaxZoom);
        number(kZoomRateName, mZoomRate);
        number(kMoveRateName, mMoveRate);
        number(kFadeDelayName, mFadeDelay);
    }
    // Set after the overrides are read, so the first wait already uses the layout's delay.
    mFadeTimer = mFadeDelay;
}

void ImageViewerVC::onClose(C::Event&, uint64_t)
{
    // The owner is null once the controller has detached itself.
    if (mpOwner)
        mpOwner->close();
}

void ImageViewerVC::onCallToAction(C::Event& event, uint64_t)
{
    const C::Event& trigger = sourceOf(event);
    // Prefers the node inside the wrapped event, which names the pressed button, and falls back to
    // the outer event's target.
    const C::Node* source = trigger.mpTarget ? trigger.mpTarget : event.mpTarget;
    if (source)
        onAction(uint16_t(source->getNameHash()));
}

void ImageViewerVC::onAction(uint16_t id)
{
    if (!mpImage)
        return;
    if (id == kCloseAction) {
        if (mpOwner)
            mpOwner->close();
        return;
    }
    if (id == kZoomInAction || id == kZoomOutAction) {
        // Clamped to the upper limit first, then the lower. With the default limits, 1.9 plus a
        // step of 0.25 gives 2.15 and ends at 2.0.
        mZoom = std::max(std::min(mZoom + (id == kZoomInAction ? kZoomStep : -kZoomStep), mMaxZoom), mMinZoom);
        applyZoom();
        traceLine("art book zoom %.2f", double(mZoom));
    } else if (id == kPreviousAction || id == kNextAction) {
        // Wraps both ways: previous on page 0 gives 47, shown as Page48; next on 47 gives 48 % 48
        // = 0, shown as Page1.
        mPage = id == kPreviousAction ? int8_t(mPage > 0 ? mPage - 1 : kPageCount - 1)
                                      : int8_t((mPage + 1) % kPageCount);
        showPage();
    }
    showControls();
}

void ImageViewerVC::applyZoom()
{
    if (mpImage)
        mpImage->setScale(Vector2{mZoom, mZoom});
}

void ImageViewerVC::showPage()
{
    // Reset even without an image, so that the next update starts from the defaults and not from
    // the old page's framing.
    mZoom = mDefaultZoom;
    mOffset = mDefaultOffset;
    char url[64];
    std::snprintf(url, sizeof(url), kPageUrlFormat, int(mPage) + 1);
    mPageUrl = url;
    if (!mpImage)
        return;
    applyZoom();
    mpImage->setAnchor(mOffset);
    mpImage->setImage(mPageUrl.c_str(), "default");
    traceLine("art book page %d zoom %.2f", int(mPage) + 1, double(mZoom));
}

void ImageViewerVC::showControls()
{
    // Refills the whole delay, which also arms the hide animation again after it has played.
    mFadeTimer = mFadeDelay;
    if (mpControls)
        playAction(mpControls, &kShowControls, true);
}

// The scheduler passes the elapsed time as a pointer to a double; a null pointer counts as no time
// passed.
void ImageViewerVC::tick(void* self, void* elapsed)
{
    static_cast<ImageViewerVC*>(self)->update(elapsed ? float(*static_cast<const double*>(elapsed)) : 0.0f);
}

void ImageViewerVC::update(float dt)
{
    // Controller 0 pans with its left stick and zooms with its triggers.
    const In::StickDirection stick = In::getStickDirection(In::GAMEPAD_JOYSTICK_LEFT, 0);
    const float deflection = In::getStickMagnitude(In::GAMEPAD_JOYSTICK_LEFT, 0);
    // Scaled by frame time, so the speed does not depend on the frame rate. At the default rate of
    // 0.1, a deflection of 1 crosses the whole 0 to 1 range in ten seconds.
    const Vector2 offset{std::clamp(mOffset.x + deflection * dt * stick.mX * mMoveRate, 0.0f, 1.0f),
                         std::clamp(mOffset.y + deflection * dt * stick.mY * mMoveRate, 0.0f, 1.0f)};
    // The triggers work against each other: right 1.0 and left 0.25 zoom in at 0.75 of the rate.
    const float triggers = In::getAxisValue(In::GAMEPAD_AXIS_RTRIG, 0) - In::getAxisValue(In::GAMEPAD_AXIS_LTRIG, 0);
    const float zoom = std::clamp(mZoom + triggers * dt * mZoomRate, mMinZoom, mMaxZoom);
    if (mpImage) {
        // Writes to the image only on a real change, so an idle controller costs no scale or
        // anchor updates.
        if (zoom != mZoom && zoom != mpImage->mScale.x)
            mpImage->setScale(Vector2{zoom, zoom});
        if (offset.x != mOffset.x || offset.y != mOffset.y)
            mpImage->setAnchor(offset);
    }
    // The zoom the triggers leave, once both are let go.
    if (zoom != mZoom)
        mbTriggerZoom = true;
    else if (triggers == 0.0f && mbTriggerZoom) {
        // Cleared here so one trigger zoom is traced once, with its final value, instead of on
        // every frame.
        mbTriggerZoom = false;
        traceLine("art book zoom %.2f", double(zoom));
    }
    mZoom = zoom;
    mOffset = offset;
    // A press of a trigger or a bumper of any controller: one sound.
    if (In::isAxisActivated(In::GAMEPAD_AXIS_RTRIG, In::kAnyPad) ||
        In::isAxisActivated(In::GAMEPAD_AXIS_LTRIG, In::kAnyPad) ||
        In::isGamepadButtonPressed(In::GAMEPAD_BUTTON_LBUMP, In::kAnyPad) ||
        In::isGamepadButtonPressed(In::GAMEPAD_BUTTON_RBUMP, In::kAnyPad)) {
        ++mSounds;
        if (C::LayoutNode* view = getView())
            view->runAction(C::PlaySoundAction::create(kPageSound, false, false, false, 1.0f));
    }
    // The controls stay while a controller gives input and fade after.
    const In::GamepadManager* pads = In::getGamepadManager();
    if (!pads || !mpControls)
        return;
    if (pads->hadInput()) {
        showControls();
    } else if (mpControls->isVisible() && mFadeTimer > 0.0f) {
        // The timer runs only while the controls are visible. With a delay of 3 and frames of 0.1
        // s they start to hide after about 30 frames without input.
        mFadeTimer -= dt;
        if (mFadeTimer <= 0.0f) {
            // Exactly 0 fails the test above, so the hide animation starts once and not again
            // until showControls refills the timer.
            mFadeTimer = 0.0f;
            playAction(mpControls, &kHideControls, true);
        }
    }
}

} // namespace Kiv::Solvane
