#pragma once
// Controller and keyboard navigation among the nodes of a screen. The node
// owns its engine and updates it each frame; until the directional engine
// exists the base does nothing but remember its node.
namespace Kiv::Composite {

class Node;

class FocusEngine {
public:
    FocusEngine() = default;
    virtual ~FocusEngine() = default;
    FocusEngine(const FocusEngine&) = delete;
    FocusEngine& operator=(const FocusEngine&) = delete;

    // Stores the owning node (and enters the engine stack when the node is
    // visible).
    virtual void attach(Node* node);
    virtual void update(float dt) { (void)dt; }

    Node* getNode() const { return mpNode; }

protected:
    Node* mpNode = nullptr;
};

// Adds (add) or removes the engine in the stack of active engines; null does
// nothing.
void registerFocusEngine(FocusEngine* engine, bool add);

} // namespace Kiv::Composite
