#include "Client/Views/Popups/SimplePopupVC.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Events/UIEventIds.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;

template <class T>
T* namedControl(const Kiv::UI::ViewController& view, const char* name)
{
    return dynamic_cast<T*>(view.findNamedNode(Kiv::Base::hashFnv1a(name)));
}

} // namespace

SimplePopupVC::SimplePopupVC()
{
    setLayout(kLayoutPath);
    bindButtons();
    for (uint32_t index = 0; index < kButtonCount; ++index)
        showButton(index);
}

void SimplePopupVC::onAfterReload()
{
    bindButtons();
    showTitle();
    showMessage();
    for (uint32_t index = 0; index < kButtonCount; ++index)
        showButton(index);
}

void SimplePopupVC::bindButtons()
{
    for (uint32_t index = 0; index < kButtonCount; ++index) {
        if (auto* button = namedControl<Kiv::UI::PushButton>(*this, kButtonNames[index]))
            button->addListener(Kiv::UI::EVENT_COMMAND_CLICK,
                                C::EventHandler::member<&SimplePopupVC::onButtonClicked>(this), index);
    }
}

void SimplePopupVC::setTitle(const std::string& text)
{
    mTitle = text;
    showTitle();
}

void SimplePopupVC::setMessage(const std::string& text)
{
    mMessage = text;
    showMessage();
}

void SimplePopupVC::showTitle() const
{
    if (auto* label = namedControl<Kiv::UI::Label>(*this, kTitleName))
        label->setText(Kiv::Base::WString(mTitle.c_str()), true);
}

void SimplePopupVC::showMessage() const
{
    if (auto* label = namedControl<Kiv::UI::Label>(*this, kMessageName))
        label->setText(Kiv::Base::WString(mMessage.c_str()), true);
}

void SimplePopupVC::showButton(uint32_t index) const
{
    auto* button = namedControl<Kiv::UI::PushButton>(*this, kButtonNames[index]);
    if (!button)
        return;
    button->setText(Kiv::Base::WString(mButtons[index].mLabel.c_str()));
    // The layout's own children of the button (its face) stay below the
    // caption.
    button->mCaption.bringToFront();
    Kiv::UI::setNodeVisible(button, mButtons[index].mbShown);
}

void SimplePopupVC::setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                              bool shown)
{
    if (index >= kButtonCount)
        return;
    mButtons[index] = Button{label, action, shown};
    showButton(index);
}

void SimplePopupVC::onButtonClicked(C::Event&, uint64_t index)
{
    // A hidden button's click does nothing; the action may dismiss the
    // popup, so nothing follows it.
    press(uint32_t(index));
}

const SimplePopupVC::Button& SimplePopupVC::button(uint32_t index) const
{
    static const Button sNone;
    return index < kButtonCount ? mButtons[index] : sNone;
}

bool SimplePopupVC::press(uint32_t index) const
{
    if (index >= kButtonCount || !mButtons[index].mbShown)
        return false;
    // The action may dismiss the popup and with it this content: nothing of
    // this object is read after the call.
    const Kiv::UI::PopupCallback action = mButtons[index].mAction;
    action();
    return true;
}

} // namespace Kiv::Solvane
