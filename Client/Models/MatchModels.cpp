/*
 * Keeps two process-wide objects behind globals, the ClientIdentityModel and a StateCounterRecord
 * for consent, which are made and freed together.
 */
#include "Client/Models/ClientIdentityModel.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"

namespace Kiv::Solvane {

namespace {

ClientIdentityModel* gpIdentity = nullptr;
StateCounterRecord* gpIdentityConsent = nullptr;

} // namespace

void ClientIdentityModel::create()
{
    // Each pointer is tested on its own, so a repeated create replaces neither object.
    if (!gpIdentityConsent)
        gpIdentityConsent = new StateCounterRecord();
    if (!gpIdentity)
        gpIdentity = new ClientIdentityModel();
}

void ClientIdentityModel::destroy()
{
    delete gpIdentity;
    // The null lets get answer null and a later create allocate again.
    gpIdentity = nullptr;
    delete gpIdentityConsent;
    gpIdentityConsent = nullptr;
}

StateCounterRecord* ClientIdentityModel::consentRecord() { return gpIdentityConsent; }

ClientIdentityModel* ClientIdentityModel::get() { return gpIdentity; }

} // namespace Kiv::Solvane
