/*
 * Keeps the player's chosen difficulty as one document with a local and a cloud copy. The single
 * model reloads and merges the copies on a cloud change, a sign-in, a session start or an explicit
 * call. Mode 0 stands for no choice yet: the stored record and the query keep it visible, while
 * the record used for play replaces it with a playable mode.
 */
#include "Client/Models/DifficultyModel.h"

#include "Client/App/ClientEventKeys.h"
#include "KivBase/Events/EventBus.h"
#include "KivServices/Services.h"

namespace Kiv::Solvane {

namespace {

DifficultyModel* gpModel = nullptr;

} // namespace

DifficultyModel::DifficultyModel()
    : mCopies(kDocumentName, false, &DifficultyModel::keepLocal)
{
}

std::string DifficultyModel::localFilePath() { return ClientDocuments::localPath(kDocumentName); }

void DifficultyModel::getState(DifficultyRecord& record)
{
    if (gpModel) {
        // The version has its own line beside assign, here and in setState, so that it travels in
        // both directions.
        record.mVersion = gpModel->record().mVersion;
        record.assign(gpModel->record());
    }
}

void DifficultyModel::setState(const DifficultyRecord& record, bool toCloud)
{
    if (!gpModel)
        return;
    DifficultyRecord& state = gpModel->mCopies.current().mState;
    state.mVersion = record.mVersion;
    state.assign(record);
    gpModel->mCopies.writeCurrent(toCloud);
}

void DifficultyModel::saveIfUnsynced()
{
    if (gpModel)
        gpModel->mCopies.saveIfUnsynced();
}

void DifficultyModel::reload()
{
    if (gpModel)
        gpModel->mCopies.reload();
}

void DifficultyModel::onDataChanged() { mCopies.reload(); }

void DifficultyModel::onAuthenticated(const Kiv::Base::String&, const Kiv::Base::WString&, const Kiv::Base::String&,
                                      const Kiv::Services::GameConnectExtras&)
{
    mCopies.reload();
}

// The cast must name the type the pointer had when create subscribed it; through void* a listener
// base's address could differ.
void DifficultyModel::onSessionStart(void* self) { static_cast<DifficultyModel*>(self)->mCopies.reload(); }

// A chosen mode beats none. Between two choices the higher timestamp wins and a tie takes the
// cloud: local 50 against cloud 40 keeps local, 50 against 50 does not. With no choice on either
// side the local copy stays.
bool DifficultyModel::keepLocal(const Copies::Document& local, const Copies::Document& cloud)
{
    if (local.mState.mDifficultyMode != 0)
        return cloud.mState.mDifficultyMode == 0 || cloud.mTimestamp < local.mTimestamp;
    return cloud.mState.mDifficultyMode == 0;
}

DifficultyRecord playDifficulty(int32_t chosenMode)
{
    DifficultyRecord difficulty;
    // Play needs a mode of at least 1: 0 becomes 1, while 3 stays 3.
    difficulty.mDifficultyMode = chosenMode < 1 ? 1 : chosenMode;
    return difficulty;
}

void DifficultyModel::create()
{
    if (gpModel)
        return;
    auto* model = new DifficultyModel();
    Kiv::Services::serviceCloudStorageAddListener(model);
    Kiv::Services::serviceGameConnectAddListener(model);
    Kiv::Base::gClientEventBus.subscribe(model, kEventSessionStart, &DifficultyModel::onSessionStart, 0,
                                         "DifficultyModel", "onSessionStart");
    gpModel = model;
}

void DifficultyModel::destroy()
{
    if (!gpModel)
        return;
    DifficultyModel* model = gpModel;
    // The save comes first, while the model is whole; the subscriptions must end before the
    // delete, or a later event would reach freed memory.
    model->mCopies.saveIfUnsynced();
    Kiv::Base::gClientEventBus.unsubscribeAll(model);
    Kiv::Services::serviceCloudStorageRemoveListener(model);
    Kiv::Services::serviceGameConnectForgetListener(model);
    gpModel = nullptr;
    delete model;
}

DifficultyModel* DifficultyModel::get() { return gpModel; }

// Without a model the mode counts as 0, which playDifficulty raises to 1.
DifficultyRecord DifficultyModel::playRecord() { return playDifficulty(gpModel ? gpModel->record().mDifficultyMode : 0); }

void DifficultyModel::query(DifficultyQuery& answer)
{
    const DifficultyModel* model = get();
    answer.mMode = model ? model->record().mDifficultyMode : 0;
    answer.mbModeChosen = answer.mMode != 0;
}

} // namespace Kiv::Solvane
