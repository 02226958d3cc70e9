/*
 * Forwards making, dropping and looking up the record to SessionSettings, which holds it; nothing
 * is stored here.
 */
#include "Client/App/OnlineSessionRecord.h"

namespace Kiv::Solvane {

void createOnlineSessionRecord() { SessionSettings::create(); }

void destroyOnlineSessionRecord() { SessionSettings::destroy(); }

OnlineSessionRecord* getOnlineSessionRecord() { return SessionSettings::get(); }

} // namespace Kiv::Solvane
