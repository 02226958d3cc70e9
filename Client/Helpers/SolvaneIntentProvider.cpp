#include "Client/Helpers/SolvaneIntentProvider.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

int32_t SolvaneIntentProvider::intentOf(uint32_t actionHash) { return mIntents[actionHash]; }

SolvaneKeyboardIntentProvider::SolvaneKeyboardIntentProvider()
{
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(kEventUpdateKeyMap), &onUpdateKeyMap, 0,
                                         "SolvaneKeyboardIntentProvider", kEventUpdateKeyMap);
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
