#pragma once
// The default focus engine: directional navigation among the focusable nodes
// below the owning node. On a frame with a direction (arrow keys, d-pad or a
// push of the left stick) or a confirm press it collects the candidates,
// groups them into row and column bands, moves the highlight (the root's
// hover node, pointer kind 4) to the best neighbour and clicks the
// highlighted node on confirm. Candidates and bands live for one use only.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Focus/FocusEngine.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {

class PostedTask;

class DirectionalFocusEngine : public FocusEngine {
public:
    static constexpr uint32_t TYPE = 0x19DC307E;

    // Posts the initial-focus task, which highlights the initial candidate
    // at the next pass of the posted tasks.
    DirectionalFocusEngine();
    // Cancels the initial-focus task if it is still pending.
    ~DirectionalFocusEngine() override;

    void update(float dt) override;
    void focusInitial() override;
    // With a controller connected: focusInitial.
    void onActivate() override;

    // Keyboard first, then the d-pad (which wins), then the stick.
    virtual uint32_t readDirection();
    // Return or numpad enter, or the controller's confirm button.
    virtual bool readActivate();
    // Whether a confirmation clicks the highlighted node (on by default). A
    // screen whose controls answer the confirm keys and pad buttons
    // themselves turns it off, so one press is not also a second click.
    void setConfirms(bool on) { mbConfirms = on; }
    bool confirms() const { return mbConfirms; }
    // Sends the left-button triggered, down and released events (pointer
    // kind 4, left held) at (x, y), each bubbling, with the engine as their
    // pointer.
    virtual void click(Node* node, float x, float y);

    // A node's focus neighbour in the direction: the first focusable node
    // along the chain of links; null at a missing link or a cycle.
    static Node* resolveNeighbour(Node* node, uint32_t direction);
    static bool isFocusable(const Node* node);
    // The node and all its ancestors are visible and active.
    static bool isShownInTree(const Node* node);

protected:
    struct Candidate {
        Node* mpNode;
        Kiv::Math::Vector2 mMin;
        Kiv::Math::Vector2 mMax;
        uint32_t mRow;
        uint32_t mColumn;
    };
    struct Band {
        float mLower;
        float mUpper;
        // 1 a column (an x range), 0 a row (a y range).
        uint8_t mKind;
        // Candidate indices.
        std::vector<uint32_t> mMembers;
    };
    static constexpr uint32_t kNoCandidate = 0xFFFFFFFFu;

    void collectCandidates();
    void buildBands();
    // The highlighted candidate, or the initial one (highlighting it);
    // kNoCandidate when there is none.
    uint32_t findCurrent();
    void freeCandidates();
    uint32_t nearestInBand(uint32_t current, uint32_t direction) const;
    uint32_t nearestAcrossBands(uint32_t current, uint32_t direction) const;
    uint32_t candidateOf(const Node* node) const;

    std::vector<Candidate> mCandidates;
    std::vector<Band> mBands;
    float mOverlapFactor = 0.9f;
    PostedTask* mpInitialTask = nullptr;
    uint8_t mWasActive = 0;
    bool mbConfirms = true;

private:
    static void runInitialTask(void* engine, void* argument);
    uint32_t addBand(uint8_t kind);
    void addToBand(uint32_t band, uint32_t candidate);
    void mergeBands();
};

} // namespace Kiv::Composite
