#pragma once
// The seven render passes and their draw items. A pass picks the program of
// a shader it draws with (by pass-name index), turns a shader instance into
// a draw item with a sort key, and applies the item (program, parameters,
// render state) before the geometry is drawn. Pass names are FNV-1a hashes
// kept in a table of 16 slots; a shader's programs are indexed by slot.
// The passes, the texture manager, the global parameters and the shader
// list are made by initFrontEnd at renderer start.
#include <cstdint>

namespace Kiv::Rasterizer {

struct FrameArenas;
class DrawList;
class ShaderHandle;
struct ShaderProgram;

constexpr uint8_t kNoPassIndex = 255;
constexpr uint32_t kPassNameSlots = 16;
constexpr uint32_t kRenderPassCount = 7;

// The pass names start-up registers, at indexes 0 to 7.
enum : uint32_t {
    kPassForwardHigh = 0x2b487593, // "forward_high"
    kPassForwardLow = 0xc638f6ff,
    kPassShadowCaster = 0xfe759eea,
    kPassShadowCasterSecond = 0x134f53c2,
    kPassReflective = 0xb9754853,
    kPassDeferredGeometry = 0x07f8ceaa,
    kPassDeferredLuminance = 0xb9fc4fa1,
    kPassDeferredTransparent = 0x2dce966b,
};

// The pass objects by role.
enum : uint32_t {
    kRenderPassForward = 0,
    kRenderPassShadowCaster = 1,
    kRenderPassShadowCasterSecond = 2,
    kRenderPassReflective = 3,
    kRenderPassDeferredGeometry = 4,
    kRenderPassDeferredLuminance = 5,
    kRenderPassDeferredTransparent = 6,
};

// Fixed render-state words of the passes that do not use the program's.
constexpr uint64_t kShadowCasterState = 0x80800001CDFull;
constexpr uint64_t kReflectiveState = 0x8800001D1Full;
constexpr uint64_t kLuminanceState = 0x80800001D1Full;

// Its index, appended at the next free slot when new; 255 when the table
// is full.
uint8_t registerPassName(uint32_t hash);
// The index of the first hash, in list order, that the table holds; 255
// when none does or the list is empty.
uint8_t findPassIndex(const uint32_t* hashes, uint32_t count);
// Clears the first slot holding the name's hash (a null name hashes to 0).
void unregisterPassName(const char* name);
// The same for a name's hash.
void unregisterPassHash(uint32_t hash);
uint32_t passNameCount();

// The slope factor of the shadow casters' depth bias, set by the shadowing
// technique; 0 until then.
float getShadowCasterBias();
void setShadowCasterBias(float bias);

// A per-frame draw record's pass state, made in the frame arenas and never
// destroyed one by one.
class DrawItem {
public:
    explicit DrawItem(ShaderHandle* shader) : mpShader(shader) {}
    virtual ~DrawItem() = default;
    virtual uint64_t sortKey() const { return 0; }

    ShaderHandle* mpShader;
};

class KeyedDrawItem : public DrawItem {
public:
    KeyedDrawItem(ShaderHandle* shader, uint64_t key, uint8_t passIndex)
        : DrawItem(shader), mSortKey(key), mPassIndex(passIndex)
    {
    }
    uint64_t sortKey() const override { return mSortKey; }

    uint64_t mSortKey;
    uint8_t mPassIndex;
};

class ShadowDrawItem : public DrawItem {
public:
    ShadowDrawItem(ShaderHandle* shader, uint8_t passIndex) : DrawItem(shader), mPassIndex(passIndex) {}

    uint8_t mPassIndex;
};

// Applied with the pass's own primary program.
class PlainDrawItem : public DrawItem {
public:
    using DrawItem::DrawItem;
};

class RenderPass {
public:
    RenderPass(uint8_t primary, uint8_t secondary) : mPrimary(primary), mSecondary(secondary) {}
    virtual ~RenderPass() = default;
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // The item for the shader instance, or null when this pass does not
    // draw it. group: 4 bits of the key; layer: the sort layer, or the
    // program variant of the shadow casters.
    virtual DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t group, uint32_t layer)
    {
        (void)arenas;
        (void)shader;
        (void)group;
        (void)layer;
        return nullptr;
    }
    virtual uint32_t run(DrawList& list) { return runDrawList(list); }
    // Binds the program and sets the render state for the draw.
    virtual void apply(DrawItem& item) { (void)item; }

    // Each record in order: prepare, this pass's apply when it carries an
    // item, draw. Answers the records run.
    uint32_t runDrawList(DrawList& list);
    // The same without a pass: no item is applied.
    static uint32_t runRecords(DrawList& list, RenderPass* pass);

    // Pass 0's choice of program, set by the shader quality setting:
    // 0 selects 1 (low), 1 selects 0 (high), 2 keeps it.
    void setForwardVariant(uint32_t setting);

    uint8_t primary() const { return mPrimary; }
    uint8_t secondary() const { return mSecondary; }
    uint32_t selector() const { return mSelector; }
    void setSelector(uint32_t selector) { mSelector = selector; }

protected:
    uint8_t mPrimary;
    uint8_t mSecondary;
    uint32_t mSelector = 0;
};

// Pass 0 to 6; null outside initFrontEnd .. shutdownFrontEnd or past 6.
RenderPass* getRenderPass(uint32_t index);

// The program of the shader instance at a pass-name index, or null.
const ShaderProgram* programAt(const ShaderHandle* shader, uint8_t passIndex);
// Makes the program current and applies its block (with the instance's
// overrides), or sends the overrides alone without a block; false, binding
// nothing, when the shader has no program there.
bool bindProgram(const ShaderHandle* shader, uint8_t passIndex);

// The renderer's front end: the mip-skip setting to 0, the pass-name table
// and the seven passes (pass 0 with forwardVariant as its selector), the
// texture manager emptied, the light counts (1, 0) and the global
// parameters, then the shader list's pools. A second call changes nothing.
void initFrontEnd(uint32_t forwardVariant);
// The mip-skip setting to 0, the shader list destroyed, the global
// parameters released, the texture manager reset, the passes deleted.
void shutdownFrontEnd();
bool isFrontEndStarted();

} // namespace Kiv::Rasterizer
