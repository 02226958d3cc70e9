#pragma once
// The device's secure credential storage as the headless host keeps it:
// one item per service and account, a file under the device root's
// "keychain/" folder (mode 0700) named by the hex of the account, mode 0600,
// written to a temporary file and renamed into place. The secret never
// reaches the log. Main or frame thread, one at a time.
#include <string>

namespace Kiv::Platform::Keychain {

// Replaces the account's item; false when it cannot be written (or the
// service or account is empty).
bool store(const std::string& service, const std::string& account, const std::string& secret);
// The account's secret; false when there is no item of that service.
bool find(const std::string& service, const std::string& account, std::string& secret);
// Deletes the item; true when none is left.
bool remove(const std::string& service, const std::string& account);

// The item's file (empty without a device root).
std::string itemPath(const std::string& account);

} // namespace Kiv::Platform::Keychain
