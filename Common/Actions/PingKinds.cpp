/*
 * Looks up the fixed description of a map ping by its kind number, handing out references to
 * constant static data that callers need not free.
 */
#include "Common/Actions/PingKinds.h"

namespace Kiv::Solvane {

namespace {

// The order is part of the lookup: kind k must stand at index k - 1, so kind 3 is the third row.
const PingKindInfo kKinds[] = {
    {1, "game_ping_tray_avoid", "Map_GamePing_Avoid", "build://Effects/UI/UI_Ping_Danger/UI_Ping_Danger.pfx",
     "build://Sounds/Audio/UI/UI_Ping_Avoid_Here.mp3", 2.5f, 0, 1},
    {2, nullptr, "Ring_Major", nullptr, "build://Sounds/MenuSounds/UI_Notify_Generic.mp3", 8.0f, 0, 2},
    {3, "game_ping_tray_target", "Map_GamePing_Target", "build://Effects/UI/UI_Ping_Attack/UI_Ping_Attack.pfx",
     "build://Sounds/Audio/UI/UI_Ping_Target_This.mp3", 2.5f, 0, 1},
    {4, "game_ping_tray_thumbsup", "Map_GamePing_ThumbsUp", "build://Effects/UI/UI_Ping_Thanks/UI_Ping_Thanks.pfx",
     "build://Sounds/Audio/UI/UI_Ping_Thumbs_Up.mp3", 2.5f, 0, 1},
};
const PingKindInfo kNone{};

} // namespace

const PingKindInfo& pingKindInfo(uint8_t kind)
{
    return kind >= 1 && kind <= 4 ? kKinds[kind - 1] : kNone;
}

} // namespace Kiv::Solvane
