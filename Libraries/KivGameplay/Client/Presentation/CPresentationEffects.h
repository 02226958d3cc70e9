#pragma once
// The sound components content starts on a client: CSound2D (no position)
// and CSound3D (at a point or following an actor). Particle effects are
// CParticleFX.
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
