/*
 * Captures one key press for an intent and reports it when the prompt is completed. A watch
 * registered by the constructor calls update() on each pass, which scans the key codes and stores
 * the first accepted press. The capture itself tells nobody: the layout's completion event leads
 * to onComplete(), which sends the result to the listeners and dismisses the popup. The watch
 * holds a bare pointer to the prompt, so the destructor has to unregister it.
 */
#include "Client/Views/KeyMap/KeySelectVC.h"

#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The codes that update() refuses. The whole list is searched, so its order has no meaning.
constexpr uint32_t kReservedKeys[] = {61, 64, 74, 85, 86, 87, 90, 91, 92, 93, 103};

int32_t currentKeyOf(uint32_t intent)
{
    const InputMap* map = InputMap::get();
    // A missing input map looks the same as an intent without a key.
    return map ? map->getActionKey(intent) : KeySelectVC::kNoKey;
}

} // namespace

// The prompt's per-pass watch of the keyboard; it never completes.
class KeySelectVC::Watch final : public C::Updater {
public:
    explicit Watch(KeySelectVC* prompt) : mpPrompt(prompt) {}
    bool step() override
    {
        mpPrompt->update(0.0f);
        // False keeps the watch running even after a capture; update() then returns at once.
        return false;
    }
    const void* target() const override { return mpPrompt; }

private:
    KeySelectVC* mpPrompt;
};

KeySelectVC::KeySelectVC()
{
    // The layout comes first, because showing the prompt needs a document and binding the handler
    // needs a view.
    setLayout(kLayoutPath);
    showPrompt(Kiv::Base::getLocalizedText(kPromptText));
    bindHandlers();
    mpWatch = C::registerUpdater(new Watch(this));
}

KeySelectVC::~KeySelectVC()
{
    if (mpWatch)
        C::unregisterUpdater(mpWatch);
    mpWatch = nullptr;
}

bool KeySelectVC::isReservedKey(uint32_t code)
{
    return std::find(std::begin(kReservedKeys), std::end(kReservedKeys), code) != std::end(kReservedKeys);
}

void KeySelectVC::bindHandlers()
{
    if (C::LayoutNode* view = getView())
        view->addListener(C::eventIdFromName("OnComplete"), C::EventHandler::member<&KeySelectVC::onCompleteEvent>(this));
}

void KeySelectVC::showKey(int32_t key)
{
    if (document())
        setValue("Key", &key, Kiv::RTTI::typeOf<int32_t>());
}

void KeySelectVC::showPrompt(const Kiv::Base::WString& text)
{
    if (document())
        setValue("KeyPromptText", &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void KeySelectVC::setIntent(uint32_t intent)
{
    // A new prompt already holds intent 0, so setting 0 on it returns here and shows no key.
    if (intent == mIntent)
        return;
    mIntent = intent;
    showKey(currentKeyOf(intent));
}

void KeySelectVC::refresh()
{
    if (mIntent != 0)
        showKey(currentKeyOf(mIntent));
}

void KeySelectVC::onAfterReload() { refresh(); }

void KeySelectVC::addListener(const Listener& listener)
{
    // Object, data and callback must all match, so the same function with another object is a
    // separate listener.
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void KeySelectVC::update(float)
{
    if (mbCaptured)
        return;
    // Codes are tried upwards and a reserved one does not end the scan. If 61 and 70 go down in
    // the same pass, 61 sets the warning, then 70 is captured and the prompt text is emptied.
    for (uint32_t code = 0; code <= kLastKeyCode; ++code) {
        if (!Kiv::Input::isKeyPressed(code))
            continue;
        if (isReservedKey(code)) {
            showPrompt(Kiv::Base::getLocalizedText(kReservedKeyText));
            continue;
        }
        mbCaptured = true;
        mKey = int32_t(code);
        showKey(mKey);
        showPrompt(Kiv::Base::WString());
        return;
    }
}

void KeySelectVC::onCompleteEvent(C::Event&, uint64_t) { onComplete(); }

void KeySelectVC::onComplete()
{
    // A listener may change the list while it is told.
    const std::vector<Listener> listeners = mListeners;
    // Copied to locals, so each listener gets the same values even if an earlier one changes the
    // prompt. The pointers passed on are good only during the call.
    const uint32_t intent = mIntent;
    const int32_t key = mbCaptured ? mKey : kNoKey;
    for (const Listener& listener : listeners)
        if (listener.mpCallback)
            listener.mpCallback(listener.mpObject, &intent, &key);
    // Dismissal comes last, after the listeners are told, because it may end the life of the
    // prompt.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissPopup(getView());
}

} // namespace Kiv::Solvane
