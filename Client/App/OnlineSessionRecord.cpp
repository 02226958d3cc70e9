#include "Client/App/OnlineSessionRecord.h"

namespace Kiv::Solvane {

namespace {

OnlineSessionRecord* gpRecord = nullptr;

} // namespace

void createOnlineSessionRecord()
{
    if (!gpRecord)
        gpRecord = new OnlineSessionRecord();
}

void destroyOnlineSessionRecord()
{
    delete gpRecord;
    gpRecord = nullptr;
}

OnlineSessionRecord* getOnlineSessionRecord() { return gpRecord; }

} // namespace Kiv::Solvane
