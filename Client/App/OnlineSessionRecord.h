#pragma once
// The online session record: the session settings record of the process
// (its session texts and the server strategy's limits), made and dropped by
// the client game together with its networking object. Main thread, or the
// frame thread while it runs.
#include "Common/Models/SessionSettings.h"

namespace Kiv::Solvane {

using OnlineSessionRecord = SessionSettings;

// A second create keeps the first; destroy without one does nothing.
void createOnlineSessionRecord();
void destroyOnlineSessionRecord();
OnlineSessionRecord* getOnlineSessionRecord();

} // namespace Kiv::Solvane
