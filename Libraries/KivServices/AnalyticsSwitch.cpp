/*
 * Keeps one process-wide atomic flag that start sets and stop clears; the provider hooks end
 * nothing themselves, they read the flag through isStarted and return it.
 */
#include "KivServices/AnalyticsSwitch.h"

#include <atomic>

namespace Kiv::Services {

namespace {

std::atomic<bool> gbStarted{false};

} // namespace

void AnalyticsSwitch::start() { gbStarted.store(true); }

void AnalyticsSwitch::stop() { gbStarted.store(false); }

bool AnalyticsSwitch::isStarted() { return gbStarted.load(); }

bool AnalyticsSwitch::endProvider1() { return isStarted(); }

bool AnalyticsSwitch::endProvider2() { return isStarted(); }

bool AnalyticsSwitch::providerQuery() { return isStarted(); }

} // namespace Kiv::Services
