#include "Client/Models/LoadingTips.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"

#include <algorithm>

namespace Kiv::Solvane::LoadingTips {

namespace {

constexpr int32_t kClientPool = 0;
// The lifetime scope of the game state's statistics.
constexpr int32_t kLifetimeScope = 1;

struct Model {
    int32_t mIndex = -1;
    bool mbReady = false;
};

Model* gpModel = nullptr;

// The tips' record, or an empty one when the design data has none.
DesignRecord tipsRecord()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return {};
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kClientPool, kRecordKey, &type);
    return DesignRecord::ofType(data, type, DesignTypes::gLoadingTips.value);
}

DesignRecord tipAt(const DesignRecord& tips, uint32_t index)
{
    return DesignRecord(tips.listAt(LoadingTipsLayout::kTips, index), LoadingTipLayout::kSize);
}

bool qualifies(const DesignRecord& tip)
{
    if (!tip.readBool(LoadingTipLayout::kConditional))
        return true;
    const uint32_t attribute = tip.readU32(LoadingTipLayout::kAttribute);
    return ProgressionModel::currentGameState().getStat(attribute, kLifetimeScope, 0) >=
           tip.readF32(LoadingTipLayout::kThreshold);
}

// The chosen tip; empty before a choice, without the model or the tips.
DesignRecord currentTip()
{
    if (!gpModel || !gpModel->mbReady || gpModel->mIndex < 0)
        return {};
    return tipAt(tipsRecord(), uint32_t(gpModel->mIndex));
}

} // namespace

void create()
{
    if (gpModel)
        return;
    gpModel = new Model();
    // The stored index comes from the user's file: anything below -1 is
    // none as well.
    int32_t index = ClientSettings::lastShownLoadingTip();
    if (index < 0)
        index = -1;
    const uint32_t count = tipsRecord().listCount(LoadingTipsLayout::kTips);
    if (count > 0 && index > 0 && uint32_t(index) >= count)
        index = int32_t(count) - 1;
    gpModel->mIndex = index;
}

void destroy()
{
    delete gpModel;
    gpModel = nullptr;
}

bool exists() { return gpModel != nullptr; }

bool advance()
{
    if (!gpModel)
        return false;
    const DesignRecord tips = tipsRecord();
    const uint32_t count = tips.listCount(LoadingTipsLayout::kTips);
    if (count == 0)
        return false;
    // Every tip once without a current one; else every other tip, starting
    // after the current one (one past the list counts as its last tip).
    const bool none = gpModel->mIndex < 0;
    const uint32_t current = none ? 0u : std::min(uint32_t(gpModel->mIndex), count - 1);
    const uint32_t first = none ? 0u : (current + 1) % count;
    const uint32_t steps = none ? count : count - 1;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint32_t index = (first + step) % count;
        if (!qualifies(tipAt(tips, index)))
            continue;
        gpModel->mIndex = int32_t(index);
        gpModel->mbReady = true;
        ClientSettings::setLastShownLoadingTip(int32_t(index));
        return true;
    }
    return false;
}

Kiv::Base::WString currentText()
{
    const char* key = currentTip().readText(LoadingTipLayout::kTextKey);
    return key ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)) : Kiv::Base::WString();
}

bool currentShowsCurrency() { return currentTip().readBool(LoadingTipLayout::kShowsCurrency); }

int32_t currentCurrencyType()
{
    const DesignRecord tip = currentTip();
    return tip.isValid() ? tip.readI32(LoadingTipLayout::kCurrency) : kNoCurrency;
}

int32_t currentIndex() { return currentTip().isValid() ? gpModel->mIndex : -1; }

} // namespace Kiv::Solvane::LoadingTips
