#pragma once
// The terrain unit's shader interface declarations: each names a stage,
// a value type, a component swizzle and a slot, packed into one 64-bit
// descriptor. The unit builds its fixed set when the program starts and
// releases it at exit; drawing does not consult them.
#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

// Shared by the handles that point at it; freed with the last of them.
struct ShaderDeclaration {
    int32_t mReferences = 1;
    uint64_t mDescriptor = 0;
    // 0 for leaves; a derived declaration copies its leaf's.
    uint32_t mExtra = 0;
};

enum : uint32_t {
    kDeclarationVertex = 0,
    kDeclarationFragment = 1,
};

// Value types and their swizzles (two bits per output component naming
// the source component).
enum : uint32_t {
    kDeclarationScalar = 0,
    kDeclarationFloat2 = 1,
    kDeclarationFloat3 = 2,
    kDeclarationFloat4 = 3,
    kDeclarationResource9 = 9,
    kDeclarationResource13 = 13,
};
constexpr uint32_t kSwizzleXyzw = 0xE4;
constexpr uint32_t kSwizzleXyzz = 0xA4;
constexpr uint32_t kSwizzleXyyy = 0x54;

// A leaf: bit 0 set, the stage in bit 2, the type in bits 3-7, 8-12 and
// 15-19, the mode in bits 13-14, the swizzle in bits 20-27, 7 in bits
// 29-31, the slot in bits 32-47.
uint64_t packLeafDeclaration(uint32_t stage, uint32_t type, uint32_t swizzle, uint32_t slot, uint32_t mode);
// A typed view of a leaf: the leaf's bits 0, 1, 13, 14 and 32-63, its own
// stage, type (bits 3-7 and 8-12) and swizzle, the leaf's type in bits
// 15-19 and bits 28-31 set.
uint64_t packDerivedDeclaration(uint64_t leaf, uint32_t stage, uint32_t type, uint32_t swizzle);
// A scalar output: the leaf's bits 0, 1, 13, 14 and 32-63, the stage in
// bit 2, its type in bits 3-7 and 15-19, the leaf's type in bits 8-12,
// the swizzle in bits 20-27, bit 28 clear and value in bits 29-31.
uint64_t packScalarDeclaration(uint64_t leaf, uint32_t stage, uint32_t type, uint32_t swizzle, uint32_t value);

// One reference to a declaration. Copies share it; the last one to go
// frees it.
class ShaderDeclarationHandle {
public:
    // A new declaration with one reference.
    ShaderDeclarationHandle(uint64_t descriptor, uint32_t extra);
    ShaderDeclarationHandle(const ShaderDeclarationHandle& other);
    ShaderDeclarationHandle& operator=(const ShaderDeclarationHandle&) = delete;
    virtual ~ShaderDeclarationHandle();

    virtual ShaderDeclaration* get() const { return mpDeclaration; }

private:
    ShaderDeclaration* mpDeclaration;
};

// One handle class per declaration kind.
class VertexFloat4Declaration : public ShaderDeclarationHandle {
public:
    explicit VertexFloat4Declaration(uint32_t slot);
};
class VertexFloat3Declaration : public ShaderDeclarationHandle {
public:
    explicit VertexFloat3Declaration(uint32_t slot);
};
class VertexFloat2Declaration : public ShaderDeclarationHandle {
public:
    explicit VertexFloat2Declaration(uint32_t slot);
};
// The two resource kinds, in either stage.
class Resource13Declaration : public ShaderDeclarationHandle {
public:
    Resource13Declaration(uint32_t stage, uint32_t slot);
};
class Resource9Declaration : public ShaderDeclarationHandle {
public:
    Resource9Declaration(uint32_t stage, uint32_t slot);
};
class FragmentFloat4Declaration : public ShaderDeclarationHandle {
public:
    FragmentFloat4Declaration(uint32_t slot, uint32_t mode);
};
// The scalar packing over a fragment leaf of the same slot.
class FragmentScalarDeclaration : public ShaderDeclarationHandle {
public:
    FragmentScalarDeclaration(uint32_t slot, uint32_t value);
};

// The unit's fixed set, built in order: vertex float4 0, float3 1, float4
// 2-3, float2 4-11, float4 12-15, resources 24-32 (kind 9 at 27), float4
// 16; fragment resources 24-32 (kind 9 at 27), float4 mode 3 at 17, the
// scalar (type 0, value 7) at 18, float4 mode 0 at 19-23. Released in
// the reverse order.
class TerrainShaderDeclarations {
public:
    static constexpr uint32_t kCount = 42;

    TerrainShaderDeclarations();
    ~TerrainShaderDeclarations();
    TerrainShaderDeclarations(const TerrainShaderDeclarations&) = delete;
    TerrainShaderDeclarations& operator=(const TerrainShaderDeclarations&) = delete;

    const std::vector<ShaderDeclarationHandle*>& handles() const { return mHandles; }

private:
    std::vector<ShaderDeclarationHandle*> mHandles;
};

// The set the program built at start (live until exit).
const TerrainShaderDeclarations& getTerrainShaderDeclarations();

// For tests: called with each declaration as it is freed; null: none.
void setDeclarationFreeHook(void (*hook)(const ShaderDeclaration* declaration));

} // namespace Kiv::Rasterizer
