#include "Client/Views/HomeScreen/HomeScreenVC.h"

#include "Client/Views/Screens/FlatScreenView.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

HomeScreenVC::HomeScreenVC(Listener* listener) : mpListener(listener)
{
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(kLayoutPath);
    if (!document())
        fillFlatScreenView(*this, kColour);
    bindPlay();
    if (Kiv::UI::ControllerView* view = getView())
        view->addListener(C::EVENT_VISIBILITY_CHANGED, C::EventHandler::member<&HomeScreenVC::onVisibility>(this));
}

HomeScreenVC::~HomeScreenVC()
{
    if (Kiv::UI::ControllerView* view = getView())
        view->removeListeners(C::EVENT_VISIBILITY_CHANGED);
}

void HomeScreenVC::onAfterReload() { bindPlay(); }

bool HomeScreenVC::hasPlayButton() const
{
    return dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))) != nullptr;
}

void HomeScreenVC::bindPlay()
{
    if (auto* button = dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))))
        button->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&HomeScreenVC::onPlayClicked>(this));
}

bool HomeScreenVC::clickPlay()
{
    if (!mpListener || !mbIsTop)
        return false;
    mpListener->onPlay(false);
    return true;
}

void HomeScreenVC::onPlayClicked(C::Event&, uint64_t) { clickPlay(); }

void HomeScreenVC::onVisibility(C::Event& event, uint64_t)
{
    const bool visible = (reinterpret_cast<uintptr_t>(event.getData()) & 1u) != 0;
    mbIsTop = visible;
    if (mpListener)
        mpListener->onVisibilityChanged(visible);
}

} // namespace Kiv::Solvane
