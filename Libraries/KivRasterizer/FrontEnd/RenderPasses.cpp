/*
 * Keeps the table of render passes and the registry of pass-name hashes that ties them to shader
 * programs. initFrontEnd registers the hashes, and the slot a hash receives is the index under
 * which a pass finds its program in a shader's record. A pass works in two stages: createDrawItem
 * decides whether a shader takes part and stores what drawing needs in the frame's arena, then
 * runRecords walks a draw list and calls apply before each draw that carries an item. Passes exist
 * only between initFrontEnd and shutdownFrontEnd.
 */
#include "KivRasterizer/FrontEnd/RenderPasses.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

// Tested in a program's first state word, both to build sort keys and to decide which programs can
// cast shadows.
constexpr uint64_t kDepthWriteBit = 1ull << 6;
constexpr uint32_t kDestinationColourShift = 39;
constexpr uint64_t kDestinationColourMask = 0xf;
// Deferred geometry programs tagged with this sort one layer up.
constexpr uint8_t kLayerTag = 3;

// A slot's position is the pass index that passes hold, so entries are cleared in place and never
// moved.
uint32_t gPassNames[kPassNameSlots] = {};
uint32_t gPassNameCount = 0;
float gShadowCasterBias = 0.0f;
RenderPass* gPasses[kRenderPassCount] = {};
bool gbFrontEndStarted = false;

// The result is 32 bits wide, which leaves the bits from 32 up to the other key fields. Without a
// back-end program or the table entry it is 0, and only those fields tell items apart.
uint32_t programSortKey(const ShaderProgram& program)
{
    if (!program.mbHasBackendProgram || !gBackendTable.mpProgramGetSortKey)
        return 0;
    return program.mProgram.getSortKey();
}

// Only the low four bits of the group count, so they can't spill into bit 36.
uint64_t groupBits(uint32_t group) { return uint64_t(group & 0xfu) << 32; }
uint64_t noDepthWriteBit(const ShaderProgram& program)
{
    return (program.mStateWords[0] & kDepthWriteBit) ? 0 : 1ull << 36;
}

// From the bottom: program key in bits 0 to 31, group in 32 to 35, no depth write in 36, blending
// in 37, layer in 38 and 39. A program key of 0x10 that writes depth without blending, in group 2
// and layer 1, gives 0x4200000010.
uint64_t forwardKey(const ShaderProgram& program, uint32_t group, uint32_t layer)
{
    const bool blends = ((program.mStateWords[0] >> kDestinationColourShift) & kDestinationColourMask) != 0;
    return programSortKey(program) | groupBits(group) | noDepthWriteBit(program) | (blends ? 1ull << 37 : 0) |
           (uint64_t(layer & 3u) << 38);
}

// Leaves bits 36 and 37 clear, as depth writes and blending play no part here. A tagged program in
// layer 1 sorts as layer 2.
uint64_t deferredKey(const ShaderProgram& program, uint32_t group, uint32_t layer)
{
    const uint32_t sortLayer = (layer + (program.hasTag(kLayerTag) ? 1u : 0u)) & 3u;
    return programSortKey(program) | groupBits(group) | (uint64_t(sortLayer) << 38);
}

uint64_t transparentKey(const ShaderProgram& program, uint32_t group)
{
    return programSortKey(program) | groupBits(group) | noDepthWriteBit(program);
}

void applyProgramState(const ShaderHandle* shader, uint8_t passIndex)
{
    if (!bindProgram(shader, passIndex))
        return;
    // Can't be null here, because bindProgram has just found the same program.
    const ShaderProgram* program = programAt(shader, passIndex);
    Backend::setRenderState(program->mStateWords[0], program->mStateWords[1]);
}

// 0: forward; keyed items of the selected program, else the primary one.
class ForwardPass : public RenderPass {
public:
    using RenderPass::RenderPass;
    DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t group, uint32_t layer) override
    {
        uint8_t index = mSelector == 1 ? mSecondary : mPrimary;
        const ShaderProgram* program = programAt(shader, index);
        if (!program) {
            // The index changes along with the program, since the item stores it and apply looks
            // the program up again by it.
            index = mPrimary;
            program = programAt(shader, index);
        }
        if (!program)
            return nullptr;
        return arenas.make<KeyedDrawItem>(shader, forwardKey(*program, group, layer), index);
    }
    void apply(DrawItem& item) override
    {
        auto& keyed = static_cast<KeyedDrawItem&>(item);
        applyProgramState(keyed.mpShader, keyed.mPassIndex);
    }
};

// 1 and 2: shadow casters, of programs that write depth.
class ShadowCasterPass : public RenderPass {
public:
    ShadowCasterPass(uint8_t primary, uint8_t secondary, bool secondaryOnly)
        : RenderPass(primary, secondary), mbSecondaryOnly(secondaryOnly)
    {
    }
    DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t, uint32_t variant) override
    {
        // The second shadow pass uses the secondary program for every item, the first one only for
        // variant 1. There is no fallback to the other program.
        const uint8_t index = (mbSecondaryOnly || variant == 1) ? mSecondary : mPrimary;
        const ShaderProgram* program = programAt(shader, index);
        if (!program || !(program->mStateWords[0] & kDepthWriteBit))
            return nullptr;
        return arenas.make<ShadowDrawItem>(shader, index);
    }
    void apply(DrawItem& item) override
    {
        auto& shadow = static_cast<ShadowDrawItem&>(item);
        if (!bindProgram(shadow.mpShader, shadow.mPassIndex))
            return;
        const ShaderProgram* program = programAt(shadow.mpShader, shadow.mPassIndex);
        // The caster state replaces the program's own, of which only the cull mode in the two
        // lowest bits is kept. The bias is read at draw time, so a change also reaches items
        // already created.
        Backend::setRenderState(kShadowCasterState, 0);
        Backend::setCullMode(uint32_t(program->mStateWords[0] & 3u));
        Backend::setDepthBias(true, 0, getShadowCasterBias(), 0.0f);
    }

private:
    bool mbSecondaryOnly;
};

// 3 and 5: plain items drawn with the pass's program and fixed state.
class FixedStatePass : public RenderPass {
public:
    FixedStatePass(uint8_t primary, uint64_t state, bool always)
        : RenderPass(primary, kNoPassIndex), mState(state), mbAlways(always)
    {
    }
    DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t, uint32_t) override
    {
        // With mbAlways set, an item is made even for a shader that has no program for this pass.
        if (!mbAlways && !programAt(shader, mPrimary))
            return nullptr;
        return arenas.make<PlainDrawItem>(shader);
    }
    void apply(DrawItem& item) override
    {
        bindProgram(item.mpShader, mPrimary);
        Backend::setRenderState(mState, 0);
        // Turns off the depth bias that ShadowCasterPass::apply switches on.
        Backend::setDepthBias(false, 0, 0.0f, 0.0f);
    }

private:
    uint64_t mState;
    bool mbAlways;
};

// 4 and 6: keyed items of the deferred geometry and transparents.
class DeferredPass : public RenderPass {
public:
    DeferredPass(uint8_t primary, bool transparent) : RenderPass(primary, kNoPassIndex), mbTransparent(transparent) {}
    DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t group, uint32_t layer) override
    {
        const ShaderProgram* program = programAt(shader, mPrimary);
        if (!program)
            return nullptr;
        // The transparent key has no layer but marks programs that don't write depth; the deferred
        // one does the reverse.
        const uint64_t key = mbTransparent ? transparentKey(*program, group) : deferredKey(*program, group, layer);
        return arenas.make<KeyedDrawItem>(shader, key, mPrimary);
    }
    void apply(DrawItem& item) override
    {
        auto& keyed = static_cast<KeyedDrawItem&>(item);
        applyProgramState(keyed.mpShader, keyed.mPassIndex);
    }

private:
    bool mbTransparent;
};

} // namespace

// Registering a known hash again returns its existing index. A full table gives kNoPassIndex.
uint8_t registerPassName(uint32_t hash)
{
    for (uint32_t i = 0; i < gPassNameCount; ++i) {
        if (gPassNames[i] == hash)
            return uint8_t(i);
    }
    if (gPassNameCount >= kPassNameSlots)
        return kNoPassIndex;
    gPassNames[gPassNameCount] = hash;
    return uint8_t(gPassNameCount++);
}

// The order of the hashes is the order of preference: if the first one sits in slot 3 and the
// second in slot 0, the result is 3.
uint8_t findPassIndex(const uint32_t* hashes, uint32_t count)
{
    for (uint32_t h = 0; h < count; ++h) {
        if (hashes[h] == 0)
            continue; // a cleared slot matches nothing
        for (uint32_t i = 0; i < gPassNameCount; ++i) {
            if (gPassNames[i] == hashes[h])
                return uint8_t(i);
        }
    }
    return kNoPassIndex;
}

void unregisterPassName(const char* name) { unregisterPassHash(name ? Kiv::Base::hashFnv1a(name) : 0); }

void unregisterPassHash(uint32_t hash)
{
    for (uint32_t i = 0; i < gPassNameCount; ++i) {
        if (gPassNames[i] == hash) {
            // The slot is blanked, not closed up, because moving later entries would change
            // indices already handed out. The count stays the same.
            gPassNames[i] = 0;
            return;
        }
    }
}

uint32_t passNameCount() { return gPassNameCount; }

float getShadowCasterBias() { return gShadowCasterBias; }
void setShadowCasterBias(float bias) { gShadowCasterBias = bias; }

uint32_t RenderPass::runRecords(DrawList& list, RenderPass* pass)
{
    uint32_t records = 0;
    // The order in each step matters: prepare, then the pass state, then the draw that relies on
    // it. With a null pass the records still run, but no item is applied.
    for (DrawRecord* record = list.head(); record; record = record->mpNext) {
        record->prepare();
        if (record->mpPassState && pass)
            pass->apply(*record->mpPassState);
        record->execute();
        ++records;
    }
    return records;
}

uint32_t RenderPass::runDrawList(DrawList& list) { return runRecords(list, this); }

void RenderPass::setForwardVariant(uint32_t setting)
{
    // The setting runs opposite to the selector: 0 picks the secondary program and 1 the primary.
    // Other values change nothing.
    if (setting == 0)
        mSelector = 1;
    else if (setting == 1)
        mSelector = 0;
}

RenderPass* getRenderPass(uint32_t index) { return index < kRenderPassCount ? gPasses[index] : nullptr; }

const ShaderProgram* programAt(const ShaderHandle* shader, uint8_t passIndex)
{
    if (!shader || !shader->mpRecord || passIndex >= kShaderPassSlots)
        return nullptr;
    return shader->mpRecord->mpPrograms[passIndex];
}

// False means nothing was bound and the previous program is still in place. A program without a
// back-end part still applies its parameters and returns true.
bool bindProgram(const ShaderHandle* shader, uint8_t passIndex)
{
    const ShaderProgram* program = programAt(shader, passIndex);
    if (!program)
        return false;
    if (program->mbHasBackendProgram)
        Backend::useProgram(&program->mProgram);
    // The program's block takes the shader's overrides along; without a block, the overrides are
    // applied alone.
    if (program->mpBlock)
        program->mpBlock->apply(shader->mpOverrides);
    else if (shader->mpOverrides)
        shader->mpOverrides->apply(nullptr);
    return true;
}

void initFrontEnd(uint32_t forwardVariant)
{
    // A repeated call does nothing, so its forwardVariant is ignored as well.
    if (gbFrontEndStarted)
        return;
    setSkipHighMipmaps(0);
    // Emptied before the first registration so that indices start again from 0 on each start.
    std::memset(gPassNames, 0, sizeof gPassNames);
    gPassNameCount = 0;
    const uint8_t forwardHigh = registerPassName(kPassForwardHigh);
    const uint8_t forwardLow = registerPassName(kPassForwardLow);
    auto* forward = new ForwardPass(forwardHigh, forwardLow);
    forward->setSelector(forwardVariant);
    const uint8_t caster = registerPassName(kPassShadowCaster);
    const uint8_t casterSecond = registerPassName(kPassShadowCasterSecond);
    gPasses[kRenderPassForward] = forward;
    gPasses[kRenderPassShadowCaster] = new ShadowCasterPass(caster, casterSecond, false);
    // Shares both program indices with the pass above; only the flag sets them apart.
    gPasses[kRenderPassShadowCasterSecond] = new ShadowCasterPass(caster, casterSecond, true);
    gPasses[kRenderPassReflective] = new FixedStatePass(registerPassName(kPassReflective), kReflectiveState, true);
    gPasses[kRenderPassDeferredGeometry] = new DeferredPass(registerPassName(kPassDeferredGeometry), false);
    gPasses[kRenderPassDeferredLuminance] =
        new FixedStatePass(registerPassName(kPassDeferredLuminance), kLuminanceState, false);
    gPasses[kRenderPassDeferredTransparent] = new DeferredPass(registerPassName(kPassDeferredTransparent), true);
    ResourceManager::getInstance()->reset();
    initGlobalShaderParams();
    ResourceList::getInstance()->create(ResourceManager::getInstance());
    gbFrontEndStarted = true;
}

void shutdownFrontEnd()
{
    if (!gbFrontEndStarted)
        return;
    setSkipHighMipmaps(0);
    // Undoes the start in reverse: the resource list first, then the global parameters, then the
    // manager.
    ResourceList::getInstance()->destroy();
    releaseGlobalShaderParams();
    ResourceManager::getInstance()->reset();
    for (RenderPass*& pass : gPasses) {
        delete pass;
        // Makes getRenderPass return null from here on until the next initFrontEnd fills the table
        // again.
        pass = nullptr;
    }
    gbFrontEndStarted = false;
}

bool isFrontEndStarted() { return gbFrontEndStarted; }

} // namespace Kiv::Rasterizer
