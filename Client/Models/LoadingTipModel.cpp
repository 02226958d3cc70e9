/*
 * Keeps one current index into a list of tips and moves it on request. Creation restores the index
 * from the user setting but leaves mbReady off, so the text, icon and index queries stay neutral
 * until advance has chosen a tip. The restored index only decides where that first advance starts,
 * which keeps the rotation going across restarts.
 */
#include "Client/Models/LoadingTipModel.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"

namespace Kiv::Solvane {

namespace {

// The lifetime statistic of the dark coins earned.
constexpr uint32_t kDarkCoinsEarned = 2;
// The lifetime scope of the game state's statistics.
constexpr int32_t kLifetimeScope = 1;

struct Model {
    const LoadingTip* mpTips = nullptr;
    uint32_t mCount = 0;
    int32_t mIndex = -1;
    bool mbReady = false;
};

Model* gpModel = nullptr;

bool qualifies(const LoadingTip& tip)
{
    if (!tip.mbConditional)
        return true;
    // Read afresh on each check, so a tip can begin to qualify while the model lives.
    return ProgressionModel::currentGameState().getStat(tip.mAttribute, kLifetimeScope, 0) >= tip.mThreshold;
}

const LoadingTip* currentTip()
{
    // The queries below go through this check, so none of them shows a restored index as a chosen
    // tip.
    if (!gpModel || !gpModel->mbReady || gpModel->mIndex < 0 || uint32_t(gpModel->mIndex) >= gpModel->mCount)
        return nullptr;
    return &gpModel->mpTips[gpModel->mIndex];
}

} // namespace

const LoadingTip LoadingTipModel::kTips[] = {
    {"loading_tip_sewers", false, 0, 0.0f, false, 0},
    {"loading_tip_dodge", false, 0, 0.0f, false, 0},
    {"loading_tip_coins", false, 0, 0.0f, true, 0},
    {"loading_tip_upgrades", true, kDarkCoinsEarned, 1.0f, true, 1},
    {"loading_tip_allies", false, 0, 0.0f, false, 0},
};
const uint32_t LoadingTipModel::kTipCount = sizeof(kTips) / sizeof(kTips[0]);

void LoadingTipModel::create(const LoadingTip* tips, uint32_t count)
{
    if (gpModel)
        return;
    gpModel = new Model();
    // Only the pointer is kept, so a caller's list must outlive the model. Without a list the
    // count argument is ignored.
    gpModel->mpTips = tips ? tips : kTips;
    gpModel->mCount = tips ? count : kTipCount;
    int32_t index = ClientSettings::lastShownLoadingTip();
    // The setting may come from a longer list: a stored 7 with five tips becomes 4. Values below
    // -1 become -1, no current tip.
    if (gpModel->mCount > 0 && index > 0 && uint32_t(index) >= gpModel->mCount)
        index = int32_t(gpModel->mCount) - 1;
    gpModel->mIndex = index < -1 ? -1 : index;
}

void LoadingTipModel::destroy()
{
    delete gpModel;
    gpModel = nullptr;
}

bool LoadingTipModel::exists() { return gpModel != nullptr; }

bool LoadingTipModel::advance()
{
    if (!gpModel || gpModel->mCount == 0)
        return false;
    const uint32_t count = gpModel->mCount;
    // Every other tip once, starting after the current one (every tip
    // without one); the current tip is not chosen again.
    const bool none = gpModel->mIndex < 0;
    // With five tips and index 3 the order is 4, 0, 1, 2; with no current tip it is 0 to 4.
    const uint32_t first = none ? 0u : (uint32_t(gpModel->mIndex) + 1) % count;
    const uint32_t steps = none ? count : count - 1;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint32_t index = (first + step) % count;
        if (!qualifies(gpModel->mpTips[index]))
            continue;
        gpModel->mIndex = int32_t(index);
        gpModel->mbReady = true;
        // Stored at the moment of choice, so the setting matches the index in memory.
        ClientSettings::setLastShownLoadingTip(int32_t(index));
        return true;
    }
    return false;
}

Kiv::Base::WString LoadingTipModel::currentTipText()
{
    const LoadingTip* tip = currentTip();
    return tip && tip->mpTextKey ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(tip->mpTextKey))
                                 : Kiv::Base::WString();
}

bool LoadingTipModel::showsCurrencyIcon()
{
    const LoadingTip* tip = currentTip();
    return tip && tip->mbShowsCurrency;
}

int32_t LoadingTipModel::currencyIndex()
{
    const LoadingTip* tip = currentTip();
    return tip ? tip->mCurrency : kNoCurrency;
}

int32_t LoadingTipModel::currentIndex()
{
    const LoadingTip* tip = currentTip();
    return tip ? gpModel->mIndex : -1;
}

} // namespace Kiv::Solvane
