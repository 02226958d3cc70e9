#pragma once
// The client's presentation factories: the timeline elements (AB_DeathSink,
// AB_HideMesh, AB_LockAnimations, AB_OverrideCamera, AB_PlayAnimation,
// AB_PlayPfx, AB_ShaderFlash, AB_ShakeMesh, AB_Sound2D, AB_Sound3D, and the
// client's local-only AB_ApplyBuffLocal) and buff
// blocks ("BB_HideMesh", "BB_HidePlaque", "BB_ConfigMesh", "BB_ZoomCamera",
// "BB_OverrideCamera", "BB_PlayPfx", "BB_Sound3D", "BB_ShaderFlash"),
// registered by the session set-up after the client's blocks.
namespace Kiv::Solvane {

void registerClientTimelineElements();

} // namespace Kiv::Solvane
