#pragma once
// The caches of immutable device states: depth-stencil states, pipeline
// states and vertex descriptors, each made the first time a draw needs it
// and kept until the back end shuts down. Entries are found by the hash of
// their key and then by the whole key, so two keys of one hash keep two
// objects. Pipeline states may build in the background: the completion only
// queues its result, which the frame thread files at its next lookup.
// Frame-thread only, except the completion queue.
#include "KivBase/Hash/HashRegistry.h"
#include "Platform/Metal/MetalTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {
class MTLDepthStencilState;
class MTLRenderCommandEncoder;
class MTLRenderPipelineState;
struct MTLRenderPipelineDescriptor;
struct MTLVertexDescriptor;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

struct BackendTable;

constexpr uint32_t kStateHashSeed = 0x12345678u;
constexpr uint32_t kDepthStencilKeyBytes = 8;
constexpr uint32_t kPipelineKeyBytes = 48;
constexpr uint32_t kVertexKeyBytes = 27;
constexpr uint32_t kMaxStateKeyBytes = 48;

class StateCache {
public:
    static constexpr uint32_t kNone = Kiv::Base::HashRegistry::kNone;

    explicit StateCache(uint32_t keyBytes) : mKeyBytes(keyBytes), mIndex(sizeof(uint32_t)) {}

    // The entry holding this key, or kNone.
    uint32_t find(const uint8_t* key, uint32_t hash) const;
    // A new entry for the key (not looked for first); kNone when memory runs out.
    uint32_t insert(const uint8_t* key, uint32_t hash, std::shared_ptr<void> object);
    std::shared_ptr<void>& object(uint32_t entry) { return mEntries[entry].mpObject; }
    // Releases every object; slots and counts start again.
    void empty();

    uint32_t slotCount() const { return mIndex.capacity(); }
    uint32_t entryCount() const { return uint32_t(mEntries.size()); }

private:
    struct Entry {
        uint8_t mKey[kMaxStateKeyBytes];
        std::shared_ptr<void> mpObject;
    };
    uint32_t mKeyBytes;
    Kiv::Base::HashRegistry mIndex;
    std::vector<Entry> mEntries;
};

// How pipeline states are made: the device by default; tests put in their
// own. createLater calls done once, on any thread, with the state or with
// null and an error text.
class PipelineCreator {
public:
    using Done = std::function<void(std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>, const std::string&)>;
    virtual ~PipelineCreator() = default;
    virtual std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> createNow(
        const Kiv::Platform::MTLRenderPipelineDescriptor& descriptor, std::string& error) = 0;
    virtual void createLater(const Kiv::Platform::MTLRenderPipelineDescriptor& descriptor, Done done) = 0;
};
// Null puts the device's creator back.
void setPipelineCreator(PipelineCreator* creator);

// The pipeline state of a key: made on a miss from the descriptor the
// builder gives (at once, or in the background while the top asynchronous
// flag is set). Null while it builds or after it failed (logged once).
std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> findPipelineState(
    const uint8_t* key, const std::function<Kiv::Platform::MTLRenderPipelineDescriptor()>& build);

// The draw state's depth-stencil state set on the encoder with its
// stencil reference.
void applyDepthStencilState(Kiv::Platform::MTLRenderCommandEncoder* encoder);
// The draw state's pipeline state set on the encoder; false when none is
// available (building or failed).
bool applyPipelineState(Kiv::Platform::MTLRenderCommandEncoder* encoder);
// The vertex descriptor of the current bindings (vertex-buffer slots
// assigned again first when the bindings changed); null without bindings.
std::shared_ptr<Kiv::Platform::MTLVertexDescriptor> getVertexDescriptor();
// The device's blend factor of one of the engine's (kBlendZero ..); zero for
// an unknown one.
Kiv::Platform::MTLBlendFactor blendFactor(uint32_t value);
// The vertex format of a component type and count; invalid (0) when none.
uint32_t vertexFormatFor(uint32_t type, uint32_t count);

// The pipeline-state key of the draw state and the current target.
void pipelineKey(uint8_t* key, const Kiv::Platform::MTLVertexDescriptor* descriptor);
uint64_t depthStencilKey();

// The three caches, for tests.
StateCache& depthStencilCache();
StateCache& pipelineCache();
StateCache& vertexDescriptorCache();
// Empties the three caches and the completion queue.
void emptyStateCaches();
// True while the top asynchronous flag is non-zero.
bool asyncPipelineCreation();
void bindMetalStateCaches(BackendTable& table);

} // namespace Kiv::Rasterizer
