/*
 * Connects one match card to its layout and to the client bus. The constructor loads the layout,
 * finds the body card and subscribes both handlers on the view; a hover then drives the card's
 * animation, and a click or a pointer's hover publishes the match. The index and flag sent are
 * whatever setMatch stored last, or the defaults 255 and 0 before that.
 */
#include "Client/UI/Kit/MultiplayerMatchWidget.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUIML/Elements/PlayAnimation.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

MultiplayerMatchWidget::MultiplayerMatchWidget()
{
    // The layout comes first, since the card lookup and the view below both depend on it.
    setLayout(kLayoutPath);
    bindDocument();
    if (C::LayoutNode* view = getView()) {
        view->addListener(C::eventIdFromName("OnWidgetClicked"),
                          C::EventHandler::member<&MultiplayerMatchWidget::onWidgetClicked>(this));
        view->addListener(C::eventIdFromName("OnHoverChanged"),
                          C::EventHandler::member<&MultiplayerMatchWidget::onHoverChanged>(this));
    }
}

MultiplayerMatchWidget::~MultiplayerMatchWidget() = default;

void MultiplayerMatchWidget::bindDocument() { mpBodyCard = findInstanceNode("BodyCard"); }

void MultiplayerMatchWidget::publishSelection() const
{
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kSelectedEvent), uintptr_t(mMatchIndex),
                                       uintptr_t(mMatchFlag));
}

void MultiplayerMatchWidget::play(const char* animation)
{
    const uint32_t key = Kiv::Base::hashFnv1a(animation);
    Kiv::UI::playAnimation(getView(), mpBodyCard, &key, false);
    // Gains one entry per call, and nothing in the class shortens it.
    mPlayed.emplace_back(animation);
}

void MultiplayerMatchWidget::onWidgetClicked(C::Event&, uint64_t) { publishSelection(); }

void MultiplayerMatchWidget::onHoverChanged(C::Event& event, uint64_t)
{
    // Guards the static_cast below, which does no check of its own.
    if (!event.isType(C::HoverEvent::sClassId))
        return;
    // Looked up afresh so that the pointer matches the current document; without a card there is
    // neither animation nor announcement.
    bindDocument();
    if (!mpBodyCard)
        return;
    const auto& hover = static_cast<const C::HoverEvent&>(event);
    if (hover.mValue == kPointerSource && hover.mHovering) {
        play("Scale");
        publishSelection();
        return;
    }
    // Reached when the pointer leaves, and also for any other hover source, even while it is
    // hovering.
    play("Reset");
}

} // namespace Kiv::Solvane
