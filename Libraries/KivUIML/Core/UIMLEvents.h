#pragma once
// The markup layer's own event ids, made from their names by the
// user-interface event rule. A view sends "UIML::ViewWillChange" before and
// "UIML::ViewChanged" after each reload, with its view controller as data.
#include "KivUI/Events/UIEventIds.h"

#include <cstdint>

namespace Kiv::UI {

inline constexpr uint32_t kEventViewChanged = uiEventId("UIML::ViewChanged");
inline constexpr uint32_t kEventViewWillChange = uiEventId("UIML::ViewWillChange");
inline constexpr uint32_t kEventTrigger = uiEventId("UIML::Trigger");
inline constexpr uint32_t kEventStyleAction = uiEventId("UIML::StyleAction");

} // namespace Kiv::UI

namespace Kiv::UI {

// The named actions of a video element (FNV-1a of "Play", "Pause" and
// "Rewind").
inline constexpr uint32_t kVideoPlayAction = 0x29ab6f83u;
inline constexpr uint32_t kVideoPauseAction = 0x44f9bf2du;
inline constexpr uint32_t kVideoRewindAction = 0x09525cceu;

} // namespace Kiv::UI
