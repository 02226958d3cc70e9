#pragma once
// Controller and keyboard navigation among the nodes of a screen. A node
// owns its engine and updates it each frame. Several engines may exist at
// once; only the one on top of the global engine stack reacts to input.
// Engines are made by type id from a registry of factories, so that the
// game can supply its own kinds. Frame thread only, except that the factory
// registry may be read from any thread.
#include <cstdint>

namespace Kiv::Composite {

class Node;

// Directions of navigation; a node's explicit neighbours are indexed so.
constexpr uint32_t kFocusUp = 0;
constexpr uint32_t kFocusDown = 1;
constexpr uint32_t kFocusLeft = 2;
constexpr uint32_t kFocusRight = 3;
constexpr uint32_t kFocusNone = 4;

class FocusEngine {
public:
    FocusEngine() = default;
    // Takes the engine out of the stack.
    virtual ~FocusEngine();
    FocusEngine(const FocusEngine&) = delete;
    FocusEngine& operator=(const FocusEngine&) = delete;

    // Stores the owning node and enters the engine in the stack when the node
    // is visible (leaves it when not).
    virtual void attach(Node* node);
    // Called each frame by the owning node's update.
    virtual void update(float dt) { (void)dt; }
    // Makes sure the current or the best initial candidate is highlighted and
    // hears a fresh hover event.
    virtual void focusInitial() {}
    // The engine stopped, or became, the top of the stack.
    virtual void onDeactivate() {}
    virtual void onActivate() {}
    // Moves the engine to the top; false when it is there already.
    virtual bool bringToTop();
    virtual int32_t controllerSlot() const { return 0; }
    // Slot 0 and 254 (any controller).
    virtual bool acceptsController(int32_t slot) const { return slot == 0 || slot == 254; }
    // After each directional input that had a current candidate.
    virtual void onMoved(uint32_t direction) { (void)direction; }

    Node* getNode() const { return mpNode; }

protected:
    Node* mpNode = nullptr;
};

// Appends (add, unless present) or removes (keeping the order of the
// others) the engine in the stack; null does nothing.
void registerFocusEngine(FocusEngine* engine, bool add);
// The stack is not empty and its last entry is the engine.
bool isTopFocusEngine(const FocusEngine* engine);
uint32_t getFocusEngineCount();

using FocusEngineFactory = FocusEngine* (*)();
// A new engine from the factory of the type id, or null when none has it.
// The caller attaches it with Node::setFocusEngine.
FocusEngine* createFocusEngine(uint32_t typeId);
// Whether a factory is registered under the type id.
bool hasFocusEngineFactory(uint32_t typeId);
// Replaces the factory of the id or adds it; a null factory does nothing.
void registerFocusEngineFactory(uint32_t typeId, FocusEngineFactory factory);

} // namespace Kiv::Composite
