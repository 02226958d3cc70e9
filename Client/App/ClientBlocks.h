#pragma once
// The client's blocks, registered by the session set-up right after the
// game's own registrars (once per session: the registries are emptied when
// the session ends).
namespace Kiv::Solvane {

// Registers the client's buff blocks ("BB_ShowHUDElement",
// "BB_HideHUDElement", "BB_DisableAbility", "BB_RequestRoomRewards") and level-logic blocks ("LB_ShowHUDElement",
// "LB_HideHUDElement", "LB_JoystickDemo" and the three notify blocks); each
// factory builds its block in the scratch arena with a copy of the record.
void registerClientBlocks();

} // namespace Kiv::Solvane
