#pragma once
// Strips: the ribbon through an emitter's particles (oldest to newest and
// on to the emitter), and straight and curved beams from each particle to
// the beam target, written as triangle strips of ParticleVertex; beams of
// one emitter are joined by repeated vertices so that one draw covers
// them. Points closer than 1e-4 on every axis count as one.
#include "KivParticles/ParticleVertices.h"

#include <cstdint>

namespace Kiv::Particles {

// What every strip reads: the store's render arrays, the camera position
// of the emitter's space, the camera offset (0: none) and whether v runs in
// length units.
struct StripSetup {
    const float (*mRenderPositions)[3];
    const float (*mRenderSizes)[2];
    const float (*mColours)[4];
    const float* mCameraPosition;
    float mCameraOffset;
    bool mbLengthV;
};

// The ribbon's own inputs: the origin flag and point, the tail flag with
// the oldest particle's birth and lifetime, the emitter's age at the last
// death and newest width, and the instance's elapsed time and last step.
struct RibbonSetup : StripSetup {
    bool mbConnect;
    bool mbTail;
    const float* mOrigin;
    float mOldestBirth;
    float mOldestLifetime;
    float mOldestAge;
    float mLastSpawnSize;
    float mElapsed;
    float mLastStep;
};

// Always consumes 2 (count + connect) vertices for two particles or more
// (none below): the skipped points' vertices are left at the end of the
// run and counted in unwritten.
ParticleVertex* writeRibbonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                    const RibbonSetup& setup, int32_t& unwritten);
// The unit side of a ribbon point from its neighbours and the view
// direction; (0, 1, 0) when the side vanishes.
void ribbonSide(const float previous[3], const float current[3], const float next[3], const float view[3],
                float out[3]);
// (2 segments + 4) count - 2 vertices (a segment count of 0 counts as 1).
ParticleVertex* writeBeamVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const StripSetup& setup,
                                  uint32_t segments, const float target[3]);
ParticleVertex* writeCurvedBeamVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                        const StripSetup& setup, uint32_t segments, const float target[3],
                                        const float targetTangent[3], const float sourceTangent[3]);

} // namespace Kiv::Particles
