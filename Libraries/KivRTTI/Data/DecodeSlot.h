#pragma once
// One decode slot of the resource chain: the record read from a file (its
// source), the header copied from it, the payload inside the source, and the
// decoded output handed on to the renderer's loaders. The data manager keeps
// a small table of these; decoding works on one slot at a time.
#include "KivRTTI/Data/ResourceHeader.h"

#include <cstdint>

namespace Kiv::DataMgr {

// How a slot's source is given back.
enum SourceKind : int32_t {
    kSourceNone = 0,
    kSourceHeap = 1,   // a buffer from Kiv::Base::memAllocArray (writable)
    kSourceMapped = 2, // mapped pages (read-only), unmapped by their size
    kSourceFile = 3,   // a buffer recorded by the file system (read-only)
};

struct DecodeSlot {
    // While the slot is free its first byte holds the next free slot.
    ResourceHeader header;
    struct {
        void* address;
        uint64_t size;
    } source;
    struct {
        uint8_t* address;
        uint32_t size;
    } payload;
    struct {
        void* address;
        uint64_t size;
    } output;
    int32_t sourceKind;
    bool outputOwned;
};

// Decodes the record held in the slot: descrambles the payload (first copying
// a read-only source into a heap buffer), then inflates it into a new buffer
// of the decoded size when it is compressed, releasing the source. An
// uncompressed payload is handed on in place. False, with a Warning and no
// output, when the source does not hold the header and stored size bytes,
// when memory runs out or when inflation fails; the source then stays for
// the slot's release.
bool decodeSlot(DecodeSlot& slot);

// Gives the source back by its kind and clears it.
void releaseSlotSource(DecodeSlot& slot);

} // namespace Kiv::DataMgr
