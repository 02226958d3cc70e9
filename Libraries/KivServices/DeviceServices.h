#pragma once
// The small device services: the share sheet, the text filter, numbers kept
// in the user defaults, the review prompt, feature flags and the log hook.
// Each does nothing (or answers its neutral value) while its service is
// missing.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Services {

// Whoever asked for a share; told once when the sheet finished (whatever
// the user did with it).
class ShareListener {
public:
    virtual ~ShareListener() = default;
    virtual void onShareFinished() = 0;
};

// The share service, created idle by the services start (bit 15) and
// destroyed by the services stop, without telling a waiting listener. A
// second create keeps the service there is. Main thread.
void createShareService();
void destroyShareService();

// The share service exists.
bool serviceShareAvailable();
// It exists and a sheet is requested or on screen.
bool serviceShareInProgress();
// Shares the address, followed by the text when it is not empty: when the
// service exists, is not busy and the root view controller exists, it
// becomes busy and the sheet is presented from the controller on the main
// queue (anchored to its view on a tablet). Otherwise nothing happens, and
// the listener is never told. Frame thread.
void serviceShare(ShareListener* listener, const char* url, const Kiv::Base::WString& text);
// The sheet's completion (main thread): while busy, tells the listener,
// then the service is idle again. The outcome is not reported.
void serviceShareFinished();

// Whether a player-supplied text may be shown: 0 not decided yet, 1
// rejected, 2 accepted. No filter is ever installed here, so the status is
// 2 and a check request does nothing. Frame thread.
class TextFilter {
public:
    virtual ~TextFilter() = default;
    virtual int32_t status(const char* utf8, uint32_t flags) = 0;
    virtual void request(const char* utf8) = 0;
};
int32_t serviceTextFilterStatus(const char* utf8, uint32_t flags);
void serviceRequestTextFilter(const char* utf8);

// Numbers in the user defaults, read again before each access. A null or
// empty key reads the fallback and writes nothing (false). Any thread.
uint64_t serviceGetStoredNumber(const char* key, uint64_t fallback);
bool serviceSetStoredNumber(const char* key, uint64_t value);

// The system has a review prompt (10.3.0 or later).
bool serviceCanRequestReview();
// Asks for the prompt (requestSystemReview).
bool serviceRequestReview();

// No remote configuration is installed: every feature answers its default.
int32_t serviceGetFeatureFlag(const char* name, int32_t fallback);

// The first call puts a forwarding sink in front of the current log sink;
// later calls do nothing. The forwarder passes level, file, line and text
// unchanged to the sink it replaced, and does nothing when there was none.
void serviceInstallLogHook();

} // namespace Kiv::Services
