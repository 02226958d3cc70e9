#include "Client/Views/RunDetails/RunDetailsMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

RunDetailsMC::RunDetailsMC() { setViewController(makeFlatScreenView(kColour)); }

void RunDetailsMC::setup(bool authority, Kiv::Gameplay::CActor* actor)
{
    ++mSetupCalls;
    mbAuthority = authority;
    mActor = Kiv::Gameplay::ActorReference(actor);
}

void RunDetailsMC::close() { mCloseCallback.invoke(this); }

RunDetailsPlayer* RunDetailsMC::currentRecord()
{
    return mCurrentPlayer < mPlayers.size() ? &mPlayers[mCurrentPlayer] : nullptr;
}

void RunDetailsMC::fillRecord(Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* shown)
{
    if (mPlayers.empty())
        mPlayers.emplace_back();
    if (mCurrentPlayer >= mPlayers.size())
        mCurrentPlayer = uint32_t(mPlayers.size() - 1);
    mRecordActor = Kiv::Gameplay::ActorReference(actor);
    mPlayers[mCurrentPlayer].fill(mRecordActor.resolve(), shown);
}

void RunDetailsMC::updateTimeText()
{
    if (RunDetailsPlayer* record = currentRecord())
        record->updateTimeText(mRecordActor.resolve());
}

void RunDetailsMC::updateCurrencies()
{
    if (RunDetailsPlayer* record = currentRecord())
        record->updateCurrencies(mRecordActor.resolve());
}

} // namespace Kiv::Solvane
