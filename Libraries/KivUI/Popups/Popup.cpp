/*
 * Builds a popup from a dim and a content holder, turns taps and close events into dismiss
 * requests, and supplies the zoom transition. The popup does not remove itself: each request goes
 * to the popup manager, which finds the popup by its content node and decides whether it may go.
 * The transition only makes actions; the manager calls prepare before it runs the show action. A
 * derived popup hands its view to bindCloseHandler, which centres it in the holder and listens for
 * its close events.
 */
#include "KivUI/Popups/Popup.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr float kOvershoot = 1.70158f;
constexpr float kHiddenScale = 0.01f;

// An exact comparison skips the setter when the node already has the value.
void writeScale(C::Node* node, Kiv::Math::Vector2 scale)
{
    if (node->mScale.x != scale.x || node->mScale.y != scale.y)
        node->setScale(scale);
}

void writePosition(C::Node* node, Kiv::Math::Vector2 position)
{
    if (node->mPosition.x != position.x || node->mPosition.y != position.y)
        node->setPosition(position);
}

} // namespace

// Starts at begin and ends at begin + change, passing the end by a tenth of the change at about
// 58% of the time: from 0 to 1 it peaks near 1.1. The duration divides, so it must be above zero.
float easeOutBack(float t, float begin, float change, float duration)
{
    const float s = t / duration - 1.0f;
    return change * (s * s * ((kOvershoot + 1.0f) * s + kOvershoot) + 1.0f) + begin;
}

// Moves the wrong way first: with begin 1 and change -0.99 the value rises to about 1.1 before it
// falls to 0.01.
float easeInBack(float t, float begin, float change, float duration)
{
    const float s = t / duration;
    return change * s * s * ((kOvershoot + 1.0f) * s - kOvershoot) + begin;
}

// The transition.

void PopupTransition::prepare(C::Node* content)
{
    if (!content)
        return;
    content->setAlpha(0);
    writeScale(content, {kHiddenScale, kHiddenScale});
    if (mbMove)
        writePosition(content, mOffset);
}

C::Action* PopupTransition::makeShowAction(C::Node* content)
{
    if (!content)
        return nullptr;
    C::Action* fade = C::FadeToAction::create(nullptr, 1.0f, mShowSeconds);
    C::Action* scale = C::ScaleToAction::create(&easeOutBack, 1.0f, 1.0f, mShowSeconds);
    // The offset is only where the slide starts; it ends at (0, 0). Without mbMove there is no
    // move action.
    C::Action* move = mbMove ? C::MoveToAction::create(&easeOutBack, 0.0f, 0.0f, mShowSeconds) : nullptr;
    return C::makeSpawn(C::SpawnAction::create(), {fade, scale, move});
}

C::Action* PopupTransition::makeHideAction(C::Node* content)
{
    if (!content)
        return nullptr;
    C::Action* fade = C::FadeToAction::create(nullptr, 0.0f, mHideSeconds);
    C::Action* scale = C::ScaleToAction::create(&easeInBack, kHiddenScale, kHiddenScale, mHideSeconds);
    C::Action* move = mbMove ? C::MoveToAction::create(&easeInBack, mOffset.x, mOffset.y, mHideSeconds) : nullptr;
    return C::makeSpawn(C::SpawnAction::create(), {fade, scale, move});
}

// The popup.

Popup::Popup()
{
    C::LayoutStacked* stack = C::LayoutStacked::create();
    if (stack)
        setLayout(stack);
    mContentHolder.setLayoutFlags(kPartLayoutFlags);
    mDim.setLayoutFlags(kPartLayoutFlags);
    mDim.setColor(kDimColour);
    mDim.setFlag(C::kNodeVisible, false);
    mDim.setFlag(C::kNodeHittable, true);
    // The dim starts hidden, so its focus engine starts unregistered; the manager registers it
    // when it shows the dim.
    C::registerFocusEngine(mDim.getFocusEngine(), false);
    static const uint32_t sMouseReleased = C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED");
    static const uint32_t sTouchReleased = C::eventIdFromName("UI::EVENT_TOUCH_RELEASED");
    mDim.addListener(sMouseReleased, C::EventHandler::member<&Popup::onDimTapped>(this));
    mDim.addListener(sTouchReleased, C::EventHandler::member<&Popup::onDimTapped>(this));
    if (stack) {
        // The dim goes in before the holder so that the content lies above it. Without a layout
        // the same order is kept with plain children.
        stack->addNode(&mDim, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        stack->addNode(&mContentHolder, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    } else {
        addChild(&mDim, true);
        addChild(&mContentHolder, true);
    }
    if (C::LayoutStacked* holderStack = C::LayoutStacked::create())
        mContentHolder.setLayout(holderStack);
}

Popup::~Popup()
{
    // The content interface may be the controller of the content view: it
    // goes while the view is still in the holder.
    delete mpContent;
    mpContent = nullptr;
    delete mpTransition;
    mpTransition = nullptr;
}

bool Popup::matchesId(uint32_t) const { return true; }

void Popup::requestClose()
{
    if (!closesOnOutsideTap())
        return;
    // Naming the content matters: the manager spares a sticky popup only from requests that name
    // none. It still asks canDismiss.
    if (PopupManager* manager = PopupManager::get())
        manager->dismissPopup(contentNode());
}

void Popup::onSizeChanged(float, float) { invalidateLayout(false); }

void Popup::bindCloseHandler(C::LayoutNode* contentView)
{
    mStyleName = kStyleName;
    mCloseEvent = Kiv::Base::hashFnv1a(kCloseEvent);
    // Binding the same view twice would add its listeners twice.
    if (!contentView || contentView == mpContentView)
        return;
    mpContentView = contentView;
    contentView->setAnchor({0.5f, 0.5f});
    contentView->setFlag(C::kNodeOwnedByParent, true);
    // The constructor puts a stacked layout or nothing here, which the cast relies on.
    if (C::LayoutStacked* stack = static_cast<C::LayoutStacked*>(mContentHolder.mpLayout))
        stack->addNode(contentView, C::ALIGN_CENTER, 0, 0, 0, 0, false, false);
    // Catches a view the layout did not attach, for example when the holder has no layout.
    if (contentView->mpParent != &mContentHolder) {
        contentView->removeFromParent(false);
        mContentHolder.addChild(contentView, true);
    }
    static const uint32_t sCloseClicked = C::eventIdFromName(kCloseEvent);
    contentView->addListener(EVENT_REQUEST_DISMISS_POPUP, C::EventHandler::member<&Popup::onDismissRequest>(this));
    contentView->addListener(sCloseClicked, C::EventHandler::member<&Popup::onDismissRequest>(this));
}

// Unlike requestClose, this does not ask closesOnOutsideTap.
void Popup::onCloseClicked()
{
    if (PopupManager* manager = PopupManager::get())
        manager->dismissPopup(contentNode());
}

void Popup::setTransition(PopupTransition* transition)
{
    // Setting the transition already held must not delete it.
    if (transition == mpTransition)
        return;
    delete mpTransition;
    mpTransition = transition;
}

void Popup::setContent(PopupContent* content)
{
    if (content == mpContent)
        return;
    delete mpContent;
    mpContent = content;
}

void Popup::onDimTapped(C::Event&, uint64_t) { requestClose(); }

void Popup::onDismissRequest(C::Event& event, uint64_t)
{
    event.setHandled();
    // The manager compares this view with contentNode(), so a derived popup has to return its
    // bound view there for the request to find it.
    if (PopupManager* manager = PopupManager::get())
        manager->dismissPopup(mpContentView);
}

} // namespace Kiv::UI
