#include "Client/Models/HUDModel.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kOnMatchStatePost = Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost");

HUDModel* gpInstance = nullptr;

} // namespace

HUDModel* HUDModel::instance()
{
    if (!gpInstance)
        gpInstance = new HUDModel();
    return gpInstance;
}

void HUDModel::destroy()
{
    delete gpInstance;
    gpInstance = nullptr;
}

HUDModel* HUDModel::get() { return gpInstance; }

HUDModel::HUDModel()
{
    Kiv::Base::gGameEventBus.subscribe(this, kOnMatchStatePost, &HUDModel::onMatchStatePost, 0, "HUDModel",
                                       "gameEvent_onMatchStatePost");
}

HUDModel::~HUDModel() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void HUDModel::onMatchStatePost(void* self)
{
    HUDModel* model = static_cast<HUDModel*>(self);
    model->mbMatchOver = true;
    model->mbDirty = true;
}

void HUDModel::setHeroesDown(bool everyLocalHeroDown, bool everyHeroDown)
{
    mbLocalHeroesDown = everyLocalHeroDown;
    mbAllHeroesDown = everyHeroDown;
    mbDirty = true;
}

void HUDModel::update()
{
    if (mbDirty) {
        // Cleared first: a listener that changes a flag is heard next frame.
        mbDirty = false;
        mListeners.invokeAll(nullptr);
    }
}

} // namespace Kiv::Solvane
