/*
 * Keeps one consent document per kind, each model in its own slot, and merges its local and cloud
 * copies. Creating a model registers it as a listener without asking for a reload; that follows a
 * cloud change, a sign-in or an explicit call. The conflict rule is handed to the copies at
 * construction, and the static calls find their model through the slot.
 */
#include "Client/Models/ConsentModel.h"

#include "KivServices/Services.h"

namespace Kiv::Solvane {

namespace {

ConsentModel* gpModels[ConsentModel::KindCount] = {};

// The enum can carry numbers without a name; 2, which equals KindCount, would index past the two
// slots.
bool inRange(ConsentModel::Kind kind) { return kind >= 0 && kind < ConsentModel::KindCount; }

} // namespace

ConsentModel::ConsentModel(Kind kind)
    : mKind(kind)
    , mCopies(documentName(kind), true, &ConsentModel::keepLocal)
{
}

void ConsentModel::create(Kind kind)
{
    if (!inRange(kind) || gpModels[kind])
        return;
    auto* model = new ConsentModel(kind);
    Kiv::Services::serviceCloudStorageAddListener(model);
    Kiv::Services::serviceGameConnectAddListener(model);
    gpModels[kind] = model;
}

void ConsentModel::destroy(Kind kind)
{
    if (!inRange(kind) || !gpModels[kind])
        return;
    ConsentModel* model = gpModels[kind];
    // Saved while the model is still whole; the slot is emptied before the delete so that get
    // cannot hand out a dead model.
    model->mCopies.saveIfUnsynced();
    Kiv::Services::serviceCloudStorageRemoveListener(model);
    Kiv::Services::serviceGameConnectForgetListener(model);
    gpModels[kind] = nullptr;
    delete model;
}

ConsentModel* ConsentModel::get(Kind kind) { return inRange(kind) ? gpModels[kind] : nullptr; }

const char* ConsentModel::documentName(Kind kind)
{
    switch (kind) {
    case Analytics:
        return "AnalyticsConsent";
    case DataCollection:
        return "DataCollectionConsent";
    default:
        return nullptr;
    }
}

void ConsentModel::reload(Kind kind)
{
    if (ConsentModel* model = get(kind))
        model->reload();
}

void ConsentModel::getState(Kind kind, StateCounterRecord& record)
{
    if (const ConsentModel* model = get(kind))
        record.assign(model->mCopies.current().mState);
}

void ConsentModel::setState(Kind kind, const StateCounterRecord& record, bool toCloud)
{
    ConsentModel* model = get(kind);
    if (!model)
        return;
    model->mCopies.current().mState.assign(record);
    model->mCopies.writeCurrent(toCloud);
}

void ConsentModel::saveIfUnsynced(Kind kind)
{
    if (ConsentModel* model = get(kind))
        model->mCopies.saveIfUnsynced();
}

void ConsentModel::reload() { mCopies.reload(); }

void ConsentModel::onDataChanged() { reload(); }

void ConsentModel::onAuthenticated(const Kiv::Base::String&, const Kiv::Base::WString&, const Kiv::Base::String&,
                                   const Kiv::Services::GameConnectExtras&)
{
    reload();
}

// An answer beats none. Between two answers the higher timestamp wins and a tie goes to the cloud:
// local 100 against cloud 90 keeps local, 100 against 100 does not. Without any answer the higher
// counter wins and a tie stays local, so 3 against 5 takes the cloud.
bool ConsentModel::keepLocal(const Copies::Document& local, const Copies::Document& cloud)
{
    if (local.mState.mState != 0)
        return cloud.mState.mState == 0 || cloud.mTimestamp < local.mTimestamp;
    if (cloud.mState.mState != 0)
        return false;
    return local.mState.mCounter >= cloud.mState.mCounter;
}

} // namespace Kiv::Solvane
