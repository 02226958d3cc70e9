/*
 * Turns intents into keys, first from a small fixed table and then from the input map's current
 * bindings, and passes key-map changes on to its own listeners so that prompts can follow a
 * rebinding.
 */
#include "Client/Modules/SolvaneKeyboardIntentProvider.h"

#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameEntry/Input/Keys.h"

namespace Kiv::Solvane {

SolvaneKeyboardIntentProvider::SolvaneKeyboardIntentProvider()
{
    mFixedKeys.emplace(InputActions::kSelect, Kiv::Input::KEY_RETURN);
    mFixedKeys.emplace(InputActions::kBack, Kiv::Input::KEY_ESCAPE);
    mFixedKeys.emplace(InputActions::kPause, Kiv::Input::KEY_ESCAPE);
    mFixedKeys.emplace(InputActions::kNews, Kiv::Input::KEY_N);
    Kiv::Base::gClientEventBus.subscribe(this, InputMap::kKeyMapChangedEvent, &onUpdateKeyMap, 0, kSubscriberName,
                                         kEventUpdateKeyMap);
}

SolvaneKeyboardIntentProvider::~SolvaneKeyboardIntentProvider()
{
    // The bus was given this object's address, so the subscription must end with it.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

int32_t SolvaneKeyboardIntentProvider::keyForIntent(uint32_t intent)
{
    // The fixed keys are looked up first, so they hold even without an input map and whatever the
    // map binds to those intents.
    const auto fixed = mFixedKeys.find(intent);
    if (fixed != mFixedKeys.end())
        return fixed->second;
    const InputMap* map = InputMap::instance();
    if (!map)
        return InputActions::kUnbound;
    // kMove is swapped for kNavigateRight, since one key has to stand for the whole movement.
    return map->getActionKey(intent == InputActions::kMove ? InputActions::kNavigateRight : intent);
}

void SolvaneKeyboardIntentProvider::onUpdateKeyMap(void* self, const uint32_t* actionId)
{
    static_cast<SolvaneKeyboardIntentProvider*>(self)->mListeners.raise(actionId);
}

} // namespace Kiv::Solvane
