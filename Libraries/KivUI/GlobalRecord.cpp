/*
 * Keeps one record behind a file-local pointer, which create replaces and destroy clears; both
 * count their calls even when there is nothing to free.
 */
#include "KivUI/GlobalRecord.h"

namespace Kiv::UI {

namespace {

GlobalRecord* gRecord = nullptr;
GlobalRecordCalls gCalls;

} // namespace

void createGlobalRecord()
{
    ++gCalls.mCreates;
    delete gRecord;
    gRecord = new GlobalRecord();
}

void destroyGlobalRecord()
{
    ++gCalls.mDestroys;
    delete gRecord;
    gRecord = nullptr;
}

GlobalRecord* getGlobalRecord() { return gRecord; }

const GlobalRecordCalls& globalRecordCalls() { return gCalls; }

} // namespace Kiv::UI
