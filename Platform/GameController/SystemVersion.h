#pragma once
// The run-time check of the operating-system version that availability gates
// make: the major number of the device profile's system version.
namespace Kiv::Platform {

// The leading number of the profile's version text ("17.0" -> 17); 0 when
// the text does not start with a digit.
int systemMajorVersion();
bool isSystemVersionAtLeast(int major);

} // namespace Kiv::Platform
