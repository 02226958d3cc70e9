#pragma once
// The process-wide registry of named behaviours: the lookup2 hash of a name
// (initial value 0x12345678) to the function that builds its tree. The game
// registers its behaviours at start-up; controllers build trees by name.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorTree;
class BehaviorTreeBuilder;

class BehaviorTreeRegistry {
public:
    // Allocates the nodes from the builder's tree and links them through it;
    // the argument is the text the behaviour was started with (may be null).
    using BuildFn = void (*)(BehaviorTreeBuilder& builder, const char* argument);

    // A later registration of a name replaces the earlier one. A null name
    // or builder registers nothing.
    static void add(const char* name, BuildFn builder);
    // Builds the named behaviour into the tree; a name that is not
    // registered builds nothing. Answers whether a builder ran.
    static bool build(BehaviorTree* tree, const char* name, const char* argument);
    // Forgets every behaviour.
    static void clear();
};

} // namespace Kiv::Gameplay
