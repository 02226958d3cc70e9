#pragma once
// Bone transforms and clip resources. A clip is a set of bone tracks and one
// root-motion track in one of four encodings; its bytes stay as stored (in
// the animation manager's heap) and every sample decodes straight from them.
//
// Clip data, little-endian: f32 key rate, u32 key count N, u32 track count
// T, then the encoding's layout:
//   0: N frames of T 48-byte transforms (frame-major), then N root keys;
//   1: as 0 with 20-byte keys of ten halves (rotation xyzw, translation
//      xyz, scale xyz);
//   2: u32 key total K, u32 key count per track [T], u32 grid-to-key table
//      [T][N], f32 key times [K], 20-byte keys [K], then the root: u32 R,
//      u32 grid-to-key [N], f32 times [R], 20-byte keys [R];
//   3: u32 halves per bone frame S, u32 root halves, u16 component mask
//      [T + 1], u16 component offset [T], reference transforms [T], bone
//      frames for keys 1 to N - 1 (S halves each), the root reference
//      transform, root frames for keys 1 to N - 1.
// A mask has bits 0 to 9 for rotation xyzw, translation xyz, scale xyz; a
// frame holds the halves of the set bits, in bit order, track after track.
#include <cstdint>

namespace Kiv::Rasterizer {

// Rotation quaternion, translation and scale; the fourth translation and
// scale floats are always 0. 48 bytes, the unit of every pose and key.
struct AnimTransform {
    float mRotation[4];
    float mTranslation[4];
    float mScale[4];

    static AnimTransform identity();
    // out = parent applied to local; out may be local.
    static void compose(AnimTransform* out, const AnimTransform& parent, const AnimTransform& local);
    // Normalised blend of the rotations along the shorter way, linear blend
    // of translation and scale.
    static void interpolate(AnimTransform* out, const AnimTransform& a, const AnimTransform& b, float f);
    // The translation of the inverse is not divided by the scale.
    static void inverse(AnimTransform* out, const AnimTransform& in);
};
static_assert(sizeof(AnimTransform) == 48);

enum AnimEncoding : uint8_t {
    kAnimFullFrames = 0,
    kAnimHalfFrames = 1,
    kAnimTimedKeys = 2,
    kAnimMaskedKeys = 3,
};

// The three operations of an encoding. `data` is the clip's bytes.
using AnimSampleAllFunction = void (*)(const uint8_t* data, bool loop, AnimTransform* out, float time);
using AnimSampleTracksFunction = void (*)(const uint8_t* data, bool loop, const uint16_t* tracks, uint32_t count,
                                          AnimTransform* out, float time);
using AnimSampleRootDeltaFunction = void (*)(const uint8_t* data, bool loop, AnimTransform* out, float time0,
                                             float time1);

struct AnimClipResource {
    uint32_t mNameHash;
    float mDuration;      // -1 until bound
    uint32_t mTrackCount; // 0 until bound
    uint32_t mRefCount;
    uint8_t* mpData; // in the manager's heap; read it afresh at each use
    uint32_t mDataLength;
    AnimSampleAllFunction mpSampleAll;
    AnimSampleTracksFunction mpSampleTracks;
    AnimSampleRootDeltaFunction mpSampleRootDelta;

    // Stores the duration, the data and its length and, for encodings 0 to
    // 3 whose layout fits the length, the encoding's operations and the
    // track count. Data the resource held before goes back to the manager's
    // heap. A clip whose layout does not fit keeps its data but no
    // operations, with duration -1 and one Warning; another encoding keeps
    // the duration but gets no operations.
    static void bind(AnimClipResource* resource, void* data, uint32_t length, uint8_t encoding, float duration);
};

// True when the clip's stated layout fits in `length` bytes; `reason` says
// what does not.
bool animClipLayoutFits(const uint8_t* data, uint32_t length, uint8_t encoding, const char** reason);

// The operations of encodings 0 to 3 (their bytes trusted to fit).
AnimSampleAllFunction animSampleAllOf(uint8_t encoding);
AnimSampleTracksFunction animSampleTracksOf(uint8_t encoding);
AnimSampleRootDeltaFunction animSampleRootDeltaOf(uint8_t encoding);

// One 20-byte key of ten halves.
void animDecodeHalfKey(const uint8_t* key, AnimTransform* out);
// Starts from `reference` and replaces the components of the mask's set
// bits with the halves from `halves` in bit order; answers how many it read.
uint32_t animDecodeMaskedKey(const uint8_t* halves, uint16_t mask, const AnimTransform& reference,
                             AnimTransform* out);

// The root samplers of the four encodings: the root track at a time, with
// the step from the last key back to key 0 continuing the motion.
void animSampleRootFull(const uint8_t* data, bool loop, AnimTransform* out, float time);
void animSampleRootHalf(const uint8_t* data, bool loop, AnimTransform* out, float time);
void animSampleRootTimed(const uint8_t* data, bool loop, AnimTransform* out, float time);
void animSampleRootMasked(const uint8_t* data, bool loop, AnimTransform* out, float time);

} // namespace Kiv::Rasterizer
