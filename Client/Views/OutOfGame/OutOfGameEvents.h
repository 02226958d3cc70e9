#pragma once
// The client events of the out-of-game menus, keyed by the FNV-1a hash of
// their names.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The game mode id, the online flag, the local player count, the hero skin
// names (one per local player; null is ignored) and the match option.
using HeroSkinList = Kiv::Base::Array<std::string>;
inline constexpr const char* kClickPlayGameModeName = "clientevent_clickPlayGameMode";
inline constexpr uint32_t kEventClickPlayGameMode = Kiv::Base::hashFnv1a(kClickPlayGameModeName);
// No argument used.
inline constexpr const char* kRequestClientRestartName = "clientevent_request_client_restart";
inline constexpr uint32_t kEventRequestClientRestart = Kiv::Base::hashFnv1a(kRequestClientRestartName);
// The tutorial kind (u32).
inline constexpr const char* kRequestTutorialName = "clientevent_request_tutorial";
inline constexpr uint32_t kEventRequestTutorial = Kiv::Base::hashFnv1a(kRequestTutorialName);
// The back input's flag (i32), before and after the back is handled.
inline constexpr uint32_t kEventPreGlobalBackClicked = Kiv::Base::hashFnv1a("clientevent_onPreGlobalBackClicked");
inline constexpr uint32_t kEventPostGlobalBackClicked = Kiv::Base::hashFnv1a("clientevent_onPostGlobalBackClicked");

} // namespace Kiv::Solvane
