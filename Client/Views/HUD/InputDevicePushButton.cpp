/*
 * Turns the two click events of a markup view into one command event and hands the view the values
 * the HUD sets. The constructor attaches the view and its listeners before it loads the layout,
 * then subscribes to key-map changes. The property setters keep their value in a field and push it
 * by name, which reaches the view only while a document exists. The destructor ends the bus
 * subscription before it detaches the view.
 */
#include "Client/Views/HUD/InputDevicePushButton.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

InputDevicePushButton::InputDevicePushButton() : InputDevicePushButton(kLayoutPath, 0xFFE0E0E0u, 320, 80) {}

InputDevicePushButton::InputDevicePushButton(const char* layout, uint32_t rgba, uint32_t width, uint32_t height)
    : HUDWidget(rgba, width, height)
{
    // The view is sized, attached and listened to before any layout is loaded, so the listeners
    // are in place whether or not loadLayout finds a document manager.
    if (Kiv::UI::ControllerView* view = mController.getView()) {
        view->setSize(getSize().x, getSize().y);
        addChild(view, true);
        for (const char* name : {kClickedEvent, kTriggeredEvent})
            view->addListener(C::eventIdFromName(name), C::EventHandler::member<&InputDevicePushButton::onClicked>(this));
    }
    loadLayout(layout);
    // With its layout the button shows through the view alone, sized to
    // the view's content; without one it keeps its own plain rectangle.
    if (mController.document()) {
        mColor = 0;
        fitView(mController.getView());
    }
    Kiv::Base::gClientEventBus.subscribe(this, kKeyMapChangedKey, &onUpdateKeyMap, 0, "InputDevicePushButton",
                                         "onUpdateKeyMap");
}

InputDevicePushButton::~InputDevicePushButton()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Members are destroyed after this body, so mController is still alive here and the view
    // leaves the node tree before its controller goes.
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->removeFromParent(false);
}

void InputDevicePushButton::loadLayout(const char* layout)
{
    if (Kiv::UI::UIMLDocumentManager::get())
        mController.setLayout(layout);
}

void InputDevicePushButton::setLabel(const Kiv::Base::WString& text)
{
    mLabel = text;
    ++mLabelWrites;
    push("Label", text);
}

void InputDevicePushButton::setIcon(const char* resource)
{
    // The pointer is kept, not the characters, so the string must outlive the button. Null clears
    // the field but pushes nothing: the view keeps the icon it was last given.
    mpIcon = resource;
    if (resource)
        push("Icon", Kiv::Base::String(resource));
}

void InputDevicePushButton::setHasIcon(bool on)
{
    mbHasIcon = on;
    mbHasIconWritten = true;
    push("HasIcon", on);
}

void InputDevicePushButton::setGamepadButton(uint32_t button)
{
    mGamepadButton = button;
    push("GamepadButton", int32_t(button));
}

void InputDevicePushButton::setIntent(uint32_t intent)
{
    mIntent = intent;
    push("Intent", int32_t(intent));
}

void InputDevicePushButton::playPromptAnimation()
{
    Kiv::UI::ControllerView* view = mController.getView();
    C::Node* element = view ? view->existingMember(kPromptElement) : nullptr;
    if (!element)
        return;
    // setAlpha invalidates only when the alpha changes.
    element->setAlpha(0);
    const uint32_t fadeIn = Kiv::Base::hashFnv1a(kFadeInAnimation);
    mController.playAction(element, &fadeIn, false);
}

void InputDevicePushButton::playAppearAnimation()
{
    ++mAppearAnimations;
    playPromptAnimation();
}

void InputDevicePushButton::onClicked(C::Event& event, uint64_t)
{
    if (!hasFlag(C::kNodeVisible | C::kNodeActive))
        return;
    int32_t value = 0;
    // The event's data is the input event behind the click, if there is one. A pad trigger from
    // controller 2 gives 2 + 5 = 7; without a cause, or with another kind of cause, the value
    // stays 0.
    const auto* cause = static_cast<const C::Event*>(event.getData());
    if (cause && cause->isType(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED))
        value = int32_t(static_cast<const Kiv::UI::InputButtonEvent*>(cause)->mController) + kControllerValueBase;
    C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, value);
    sendEvent(click, true);
    if (!mClickSound.empty())
        if (C::PlaySoundAction* sound = C::PlaySoundAction::create(mClickSound.c_str(), false, false, false, 1.0f))
            runAction(sound);
}

void InputDevicePushButton::onUpdateKeyMap(void* self)
{
    auto* button = static_cast<InputDevicePushButton*>(self);
    Kiv::UI::ControllerView* view = button->mController.getView();
    // A dynamic_cast of null yields null, so a missing view, a missing element and an element of
    // another type all end in no refresh.
    auto* glyph = dynamic_cast<Kiv::UI::InputDeviceButtonImage*>(
        view ? view->existingMember(Kiv::Base::hashFnv1a(kInputImageName)) : nullptr);
    if (glyph)
        glyph->refreshImages();
}

} // namespace Kiv::Solvane
