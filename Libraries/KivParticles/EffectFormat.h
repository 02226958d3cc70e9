#pragma once
// The compiled effect file (".pfx"): a packed little-endian byte stream
// without alignment. A 63-byte header, its parameter records (24 bytes
// each), then its emitters: 459 fixed bytes each, followed by the emitter's
// parameters, its spawners (159 bytes each) and its attractors (20 bytes
// each). Animatable fields are an inline constant or a 64-bit kernel
// identifier (0 = none). The offsets below are the only copy of the layout:
// the effect compiler writes with them, EffectCursor reads with them.
#include <cstdint>

namespace Kiv::Particles::EffectFormat {

// The shared start of the header, emitter and spawner records: the local
// transform's constants and kernels.
namespace Transform {
constexpr uint32_t kPosition = 0;       // vec3
constexpr uint32_t kRotation = 12;      // vec3, degrees
constexpr uint32_t kScale = 24;         // vec3
constexpr uint32_t kPositionKernel = 36; // u64
constexpr uint32_t kRotationKernel = 44; // u64
constexpr uint32_t kScaleKernel = 52;   // u64
constexpr uint32_t kSize = 60;
} // namespace Transform

namespace Header {
constexpr uint32_t kCullingMode = 60;
constexpr uint32_t kParameterCount = 61;
constexpr uint32_t kEmitterCount = 62;
constexpr uint32_t kSize = 63;
} // namespace Header

namespace Parameter {
constexpr uint32_t kValue = 0;     // 4 x 32-bit
constexpr uint32_t kNameHash = 16; // lookup2, initial 0x12345678
constexpr uint32_t kCount = 20;    // 1..4
constexpr uint32_t kCode = 21;     // low six bits kept
constexpr uint32_t kSize = 24;
constexpr uint32_t kHashInitial = 0x12345678u;
} // namespace Parameter

namespace Emitter {
constexpr uint32_t kRenderKind = 60;
constexpr uint32_t kFacing = 61;
constexpr uint32_t kBlend = 62;
constexpr uint32_t kSpace = 63;
constexpr uint32_t kSegments = 64; // u16
constexpr uint32_t kRibbonToOrigin = 66;
constexpr uint32_t kRibbonTail = 67;
constexpr uint32_t kTextureVLength = 68;
constexpr uint32_t kSkipState7 = 69;
constexpr uint32_t kCameraOffset = 70; // f32
constexpr uint32_t kAnchor = 74;       // 2 x f32, then the offset at 82
constexpr uint32_t kOffset = 82;
constexpr uint32_t kLight = 90;        // 9 x f32 light values
constexpr uint32_t kLightValueCount = 9;
constexpr uint32_t kLightFlag0 = 126;
constexpr uint32_t kLightFlag1 = 127;
constexpr uint32_t kLightMode = 128;
constexpr uint32_t kMaterial = 129; // char[260]
constexpr uint32_t kMaterialBytes = 260;
constexpr uint32_t kSpawnerCount = 389;
constexpr uint32_t kAttractorCount = 390;
constexpr uint32_t kParameterCount1 = 391;
constexpr uint32_t kParameterCount2 = 392;
constexpr uint32_t kCondition = 393;
constexpr uint32_t kKillOnStop = 394;
constexpr uint32_t kStartDelay = 395; // f32
constexpr uint32_t kDuration = 399;   // f32
// The seven stage kernels, u64 each, in this order.
constexpr uint32_t kStageKernels = 403;
constexpr uint32_t kStageKernelCount = 7;
enum Stage : uint32_t { kDrag, kAcceleration, kRenderOffset, kRenderScale, kSizeGrowth, kSpin, kColour };
// Floats per value of each stage's kernel.
constexpr uint32_t kStageKernelWidths[kStageKernelCount] = {1, 3, 3, 2, 1, 1, 4};
constexpr uint32_t kSize = 459;
static_assert(kStageKernels + 8 * kStageKernelCount == kSize);
static_assert(kMaterial + kMaterialBytes == kSpawnerCount);
static_assert(kLight + 4 * kLightValueCount == kLightFlag0);
} // namespace Emitter

namespace Spawner {
constexpr uint32_t kShape = 60;
constexpr uint32_t kBurstKernel = 61;
constexpr uint32_t kEmissionMode = 69;
constexpr uint32_t kRateKernel = 70;
// Then colour, speed, size, rotation and lifetime kernels, u64 each.
constexpr uint32_t kColourKernel = 78;
constexpr uint32_t kSpeedKernel = 86;
constexpr uint32_t kSizeKernel = 94;
constexpr uint32_t kRotationKernel = 102;
constexpr uint32_t kLifetimeKernel = 110;
// Five shape kernels: 1 and 2 for every shape, 3 to 5 for the ring only.
constexpr uint32_t kShapeKernels = 118;
constexpr uint32_t kShapeKernelCount = 5;
// Floats per value of each shape's kernels (cone, box, ring, rectangle; 0:
// the shape has no such kernel).
constexpr uint32_t kShapeKernelWidths[4][kShapeKernelCount] = {
    {1, 1, 0, 0, 0}, {3, 3, 0, 0, 0}, {1, 1, 1, 1, 3}, {2, 3, 0, 0, 0}};
constexpr uint32_t kShapeFlag = 158;
constexpr uint32_t kSize = 159;
static_assert(kShapeKernels + 8 * kShapeKernelCount == kShapeFlag);
} // namespace Spawner

namespace Attractor {
constexpr uint32_t kPosition = 0;        // vec3
constexpr uint32_t kStrengthKernel = 12; // u64
constexpr uint32_t kSize = 20;
} // namespace Attractor

// The bytes an emitter occupies with its sub-records.
constexpr uint64_t emitterBytes(uint32_t parameters, uint32_t spawners, uint32_t attractors)
{
    return uint64_t(Emitter::kSize) + uint64_t(Parameter::kSize) * parameters + uint64_t(Spawner::kSize) * spawners +
           uint64_t(Attractor::kSize) * attractors;
}

// Render kinds that draw with a material of their own.
constexpr bool renderKindTakesMaterial(uint32_t kind) { return kind == 1 || (kind >= 4 && kind <= 8); }

// Little-endian fields of a record (no alignment).
uint8_t readU8(const uint8_t* record, uint32_t at);
uint16_t readU16(const uint8_t* record, uint32_t at);
uint32_t readU32(const uint8_t* record, uint32_t at);
uint64_t readU64(const uint8_t* record, uint32_t at);
float readF32(const uint8_t* record, uint32_t at);
void readFloats(const uint8_t* record, uint32_t at, float* out, uint32_t count);

// The material name of an emitter record: up to its terminator within its
// 260 bytes, cut at 259 bytes when it has none. Answers its length.
uint32_t readMaterialName(const uint8_t* emitter, char (&out)[Emitter::kMaterialBytes]);

// One emitter with its sub-records, in place.
struct EmitterRecords {
    const uint8_t* mFixed = nullptr;      // the 459 bytes
    const uint8_t* mParameters = nullptr; // mParameterCount x 24 bytes
    const uint8_t* mSpawners = nullptr;   // mSpawnerCount x 159 bytes
    const uint8_t* mAttractors = nullptr; // mAttractorCount x 20 bytes
    uint32_t mParameterCount = 0;
    uint32_t mSpawnerCount = 0;
    uint32_t mAttractorCount = 0;
};

// A bounded walk over an effect's bytes: every count is checked against
// the bytes left before a record is handed out.
class EffectCursor {
public:
    EffectCursor(const uint8_t* data, uint32_t size) : mpData(data), mSize(data ? size : 0) {}

    // The header, or null when the data is shorter than one. Places the
    // cursor at the effect's parameters.
    const uint8_t* header();
    // The effect's parameter records (after header()); false when they do
    // not fit. Places the cursor at the first emitter.
    bool parameters(const uint8_t*& records, uint32_t& count);
    // The next emitter; false when its records do not fit in what is left.
    bool nextEmitter(EmitterRecords& out);
    uint32_t offset() const { return mAt; }

private:
    bool fits(uint64_t bytes) const { return bytes <= uint64_t(mSize - mAt); }

    const uint8_t* mpData;
    uint32_t mSize;
    uint32_t mAt = 0;
    const uint8_t* mpHeader = nullptr;
};

// Whether the data holds a whole effect: its header, its parameters and
// every emitter its header counts, each with all its sub-records. Bytes
// past the last emitter are allowed.
bool isCompleteEffect(const uint8_t* data, uint32_t size);

} // namespace Kiv::Particles::EffectFormat
