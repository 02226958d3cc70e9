#include "Client/Helpers/SolvaneIntentProvider.h"

#include "Client/Helpers/InputMap.h"
#include "KivBase/Events/EventBus.h"

namespace Kiv::Solvane {

int32_t SolvaneIntentProvider::intentOf(uint32_t actionHash) { return mIntents[actionHash]; }

SolvaneKeyboardIntentProvider::SolvaneKeyboardIntentProvider()
{
    Kiv::Base::gClientEventBus.subscribe(this, InputMap::kKeyMapChangedEvent, &onUpdateKeyMap, 0, "SolvaneKeyboardIntentProvider",
                                         kEventUpdateKeyMap);
}

SolvaneKeyboardIntentProvider::~SolvaneKeyboardIntentProvider()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

void SolvaneKeyboardIntentProvider::onUpdateKeyMap(void* self)
{
    ++static_cast<SolvaneKeyboardIntentProvider*>(self)->mKeyMapUpdates;
}

} // namespace Kiv::Solvane
