#pragma once
// The client's gameplay world glue: the world's start, tick and stop as a
// client runs them (the preload sets, the world's services, then the
// client's packet table, once: it stays registered until the router forgets
// it, and the client's visibility test), the archetype decorators that give
// every spawned actor, level and shot its client presentation, the haptics
// switch and the camera-shake scale. Frame thread only.
#include "KivGameplay/Client/PreloadSets.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ArchetypeRegistry;
class CLevel;
class CLevelRep;
class Component;
class GameWorldView;
struct LevelRepRecord;
struct WorldConfig;

namespace ClientWorld {

constexpr uint32_t kPreloadSetCount = 4;

// The world record's defaults; the caller adjusts it afterwards.
void initConfig(WorldConfig& config);
// Reserves the preload sets, starts the world (startWorld) and registers
// what a client receives; answers startWorld's registry (null when the
// world could not start).
ArchetypeRegistry* start(const WorldConfig& config);
void stop();
// Once per frame, after the networking and the render layers.
void tick();

// The four decorators below, with the current archetype registry, after
// the built-in archetypes; nothing without a registry.
void registerArchetypeDecorators();

// The screen layer the actors' plaques join.
constexpr const char* kPlaqueLayer = "plaques-top";
// The game's world view, from the world's start to its stop (null
// otherwise). From the first level presented on it is the bottom layer of
// the composite root, filling the screen, showing the world through the
// play camera of the level presented last.
// The client's screen layers project through it.
GameWorldView* gameWorldView();

// Each answers the object, or null (the spawn aborts) when it is not of the
// archetype's class. A full pool adds nothing.
// Bare actor: a CActorRep from the actor definition's representation and a
// CPlaque over the actor, in the plaque layer, seen through the world view.
Component* decorateBareActor(Component* object, const uint32_t* archetypeId, const void* record);
// Standard actor: the actor's CAnimController attaches again and the
// actor's plaque anchors at its "Plaque" locator.
Component* decorateStandardActor(Component* object, const uint32_t* archetypeId, const void* record);
// Level: a CLevelRep without a definition (presentLevel).
Component* decorateLevel(Component* object, const uint32_t* archetypeId, const void* record);
// The level's presentation under the level: a CLevelRep built from the
// definition (without one, only its play camera), then the audio listener;
// the world view takes its play camera and its vignette.
// Null when the pool is full.
CLevelRep* presentLevel(CLevel* level, const LevelRepRecord* definition);
// Shot: a CShotRep initialised from the presentation record its definition filled.
Component* decorateShot(Component* object, const uint32_t* archetypeId, const void* record);

} // namespace ClientWorld

// Every packet the client receives: the engine's table and the camera
// packets. Used by the start; registering twice keeps the first handlers.
void registerAllClientPackets();

namespace ClientHaptics {

// On at start.
void setEnabled(bool enabled);
bool isEnabled();
// Nothing while off or while no gamepad is an active input device. Kinds 1
// to 3 play that impact, 4 nothing, any other kind the default transient.
void play(uint32_t device, uint32_t kind);
// The custom pattern under the same two conditions.
void playCustom(uint32_t device, float intensity, float sharpness, float duration);

} // namespace ClientHaptics

// The factor of every client camera shake's amplitude: 1.
float getCameraShakeScale();

} // namespace Kiv::Gameplay
