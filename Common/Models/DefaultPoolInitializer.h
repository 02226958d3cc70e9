#pragma once
// Fills the default definition pool with the design-data groups every game
// needs, once when the client game starts, and reports the definition memory
// all pools use; reset empties the default pool again.
#include <cstdint>

namespace Kiv::Solvane {

class DefaultPoolInitializer {
public:
    static constexpr uint32_t kGroupCount = 32;

    // The groups in load order: "#ability" first, "#anim" last.
    static const char* const* groups();
    // The pool the game loads its default definitions into (0 at start-up).
    static uint32_t defaultPoolIndex();

    // Asks the pool registry's loader for every group (no bundle), then logs
    // the memory use. Load results are the loader's business.
    static void initialize();
    static void reset();

    // used x 100 / capacity, truncated; 0 for no capacity, clamped to the
    // int range.
    static int32_t percentUsed(uint32_t used, uint32_t capacity);
};

} // namespace Kiv::Solvane
