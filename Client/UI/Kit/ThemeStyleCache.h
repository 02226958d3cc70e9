#pragma once
// The UI theme's style cache: what the theme keeps made for its overlay,
// under the id it was made for. Nothing in the game makes it yet, so a
// destroy finds none; the client models destroy it with kAll when they go.
// Frame thread only.
#include <cstdint>

namespace Kiv::Solvane::ThemeStyleCache {

// Destroys whatever is cached.
inline constexpr int32_t kAll = -1;

// A negative id destroys the cache when there is one; another id only when
// the cache was made for that id.
void destroy(int32_t id);
bool exists();

} // namespace Kiv::Solvane::ThemeStyleCache
