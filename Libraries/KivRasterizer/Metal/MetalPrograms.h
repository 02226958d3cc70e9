#pragma once
// Shader programs: a vertex and a fragment function, from the built-in
// library compiled into the program (75 numbered slots) or from shader
// files of the game data, loaded once and kept in two function caches
// keyed by the hash of the shader's name. Records belong to their callers;
// the member operations go through the back-end table.
#include "KivRasterizer/Backend/Backend.h"

#include <cstdint>
#include <memory>

namespace Kiv::Platform {
class MTLFunction;
}

namespace Kiv::Rasterizer {

constexpr uint32_t kBuiltinProgramCount = 75;

struct Program {
    // Set: destroying the record releases the functions. Programs made by
    // the back end leave it 0; the function caches keep their functions.
    uint8_t mbOwnsFunctions;
    std::shared_ptr<Kiv::Platform::MTLFunction> mpVertexFunction;
    std::shared_ptr<Kiv::Platform::MTLFunction> mpFragmentFunction;

    void construct() { gBackendTable.mpProgramConstruct(this); }
    void destroy() { gBackendTable.mpProgramDestroy(this); }
    // From a shader data record of length bytes: a u16 n at offset 2 and at
    // 4 + n the shader's name, which places its file at
    // "build://<first two characters>/<name>". Null functions when the
    // record or the file is unusable.
    void load(const uint8_t* record, uint32_t length) { gBackendTable.mpProgramLoad(this, record, length); }
    uint32_t getSortKey() const { return gBackendTable.mpProgramGetSortKey(this); }
    uint32_t mapConstantSlot(uint32_t slot) const { return gBackendTable.mpProgramMapConstantSlot(this, slot); }
};

// The library's two functions and the function names of a built-in slot
// (null names for the empty slot 33).
struct BuiltinProgramNames {
    const char* mpVertex;
    const char* mpFragment;
};
const BuiltinProgramNames& builtinProgramNames(uint32_t index);

// Loads the built-in library and its slots, then the built-in textures.
bool loadBuiltinLibrary();
void releaseBuiltinLibrary();
// Entries held in the two function caches.
uint32_t cachedFunctionCount();
void bindMetalPrograms(BackendTable& table);

} // namespace Kiv::Rasterizer
