/*
 * Loads the popup's layout, passes its close, veil and call-to-action events to the owner, and
 * carries the opener's node across layout reloads. Around a reload, onBeforeReload detaches the
 * node, bindElements finds the new slot and place puts the node back. Events are ignored while no
 * owner is set.
 */
#include "Client/Views/Popups/ContentPopupVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The tag of the element that closes the popup on a call to action.
const uint16_t kClosingTag = Kiv::UI::userTagOf("0");

} // namespace

ContentPopupVC::ContentPopupVC()
{
    setLayout(kLayoutPath);
    bindElements();
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName(kCloseClicked), C::EventHandler::member<&ContentPopupVC::onCloseEvent>(this));
        view->addListener(C::eventIdFromName(kDarkVeilClicked),
                          C::EventHandler::member<&ContentPopupVC::onDarkVeilEvent>(this));
        view->addListener(C::eventIdFromName(kCallToAction),
                          C::EventHandler::member<&ContentPopupVC::onCallToAction>(this));
    }
}

ContentPopupVC::~ContentPopupVC() = default;

void ContentPopupVC::bindElements()
{
    mpContent = findNamedNode(kContentName);
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar)
        ConsoleBarElement::showOkAndBack(mpConsoleBar, false);
    mBindings.activate(this);
}

void ContentPopupVC::addContent(C::Node* node)
{
    // Without a slot the node is not remembered either, so a later reload will not place it.
    if (!node || !mpContent)
        return;
    if (node->mpParent == mpContent)
        return;
    mpAdded = node;
    place();
}

// Needs both the slot and the node to be non-null, which its two callers check.
void ContentPopupVC::place()
{
    // A slot with a stacked layout centres the content in itself.
    auto* stack = dynamic_cast<C::LayoutStacked*>(mpContent->mpLayout);
    if (auto* node = dynamic_cast<C::LayoutNode*>(mpAdded); stack && node)
        stack->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, false, false);
    // Covers a slot without a stacked layout, a node that is not a layout node, and a stack that
    // did not make the slot the parent.
    if (mpAdded->mpParent != mpContent) {
        mpAdded->removeFromParent(false);
        mpContent->addChild(mpAdded, true);
    }
}

void ContentPopupVC::onBeforeReload()
{
    // The old slot goes with the old document; the opener's content does
    // not.
    if (mpAdded && mpContent && mpAdded->mpParent == mpContent) {
        // The layout gives up its entry before the node leaves its parent, so it keeps no
        // reference to a node that has moved out.
        if (C::Layout* layout = mpContent->mpLayout)
            layout->removeNode(mpAdded);
        mpAdded->removeFromParent(true);
    }
    mpContent = nullptr;
}

void ContentPopupVC::onAfterReload()
{
    bindElements();
    // Only a node without a parent is placed, so content that was moved elsewhere is not pulled
    // back.
    if (mpAdded && mpContent && !mpAdded->hasParent())
        place();
}

void ContentPopupVC::onCloseEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onCloseClicked();
}

void ContentPopupVC::onDarkVeilEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onDarkVeilClicked();
}

void ContentPopupVC::onCallToAction(C::Event& event, uint64_t)
{
    // The target's name hash is compared with the tag, so calls to action from other elements
    // leave the popup open.
    if (mpOwner && event.mpTarget && event.mpTarget->getNameHash() == kClosingTag)
        mpOwner->onCloseClicked();
}

} // namespace Kiv::Solvane
