#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/QueueingModel.h"
#include "Common/Models/ProgressionRecords.h"

namespace Kiv::Solvane {

namespace {

MultiPlayerModel* gpMultiPlayer = nullptr;
ClientIdentityModel* gpIdentity = nullptr;
StateCounterRecord* gpIdentityConsent = nullptr;
bool gbQueueing = false;

} // namespace

void MultiPlayerModel::create()
{
    if (!gpMultiPlayer)
        gpMultiPlayer = new MultiPlayerModel();
}

void MultiPlayerModel::destroy()
{
    delete gpMultiPlayer;
    gpMultiPlayer = nullptr;
}

MultiPlayerModel* MultiPlayerModel::get() { return gpMultiPlayer; }

void ClientIdentityModel::create()
{
    if (!gpIdentityConsent)
        gpIdentityConsent = new StateCounterRecord();
    if (!gpIdentity)
        gpIdentity = new ClientIdentityModel();
}

void ClientIdentityModel::destroy()
{
    delete gpIdentity;
    gpIdentity = nullptr;
    delete gpIdentityConsent;
    gpIdentityConsent = nullptr;
}

StateCounterRecord* ClientIdentityModel::consentRecord() { return gpIdentityConsent; }

ClientIdentityModel* ClientIdentityModel::get() { return gpIdentity; }

void QueueingModel::create() { gbQueueing = true; }

void QueueingModel::destroy() { gbQueueing = false; }

bool QueueingModel::exists() { return gbQueueing; }

} // namespace Kiv::Solvane
