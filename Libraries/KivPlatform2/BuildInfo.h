#pragma once
// The client build's identity: the build number the backend sees as
// "X-Client-Version" (and analytics as "app_revision") and the version text.
#include <cstdint>

namespace Kiv::Platform {

constexpr uint32_t kClientDataVersion = 1;
constexpr const char* kClientVersionText = "1.11.1";

} // namespace Kiv::Platform
