#include "Client/Views/OutOfGame/OutOfGameVC.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Events/UIEventIds.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

OutOfGameVC::OutOfGameVC(PlayHandler onPlay, void* owner) : mpOnPlay(onPlay), mpOwner(owner)
{
    setLayout(kLayoutPath);
    bindPlay();
}

void OutOfGameVC::onAfterReload() { bindPlay(); }

bool OutOfGameVC::hasPlayButton() const
{
    return dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))) != nullptr;
}

void OutOfGameVC::bindPlay()
{
    if (auto* button = dynamic_cast<Kiv::UI::PushButton*>(findNamedNode(Kiv::Base::hashFnv1a(kPlayButtonName))))
        button->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&OutOfGameVC::onPlayClicked>(this));
}

bool OutOfGameVC::clickPlay() const
{
    if (!mpOnPlay)
        return false;
    mpOnPlay(mpOwner);
    return true;
}

void OutOfGameVC::onPlayClicked(C::Event&, uint64_t) { clickPlay(); }

} // namespace Kiv::Solvane
