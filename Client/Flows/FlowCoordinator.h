#pragma once
// What the game's flow coordinators share: the parent that created them,
// a navigation node for their screens shown on the coordinator's layer,
// deep-link records offered to the top screen (consumed ones skipped), and
// counts of the calls the base flows answer by recording them.
// Frame thread only.
#include "KivComposite/Flow/Coordinator.h"
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

struct FlowCalls {
    uint32_t mStarts = 0;
    uint32_t mUpdates = 0;
    uint32_t mRequests = 0;
    uint32_t mReports = 0;
};

class FlowCoordinator : public Kiv::Composite::Coordinator {
public:
    // The layer node hosts the flow's navigation node.
    explicit FlowCoordinator(Kiv::Composite::LayoutNode* layer);
    ~FlowCoordinator() override;

    // Counts the start; a flow without a navigation node cannot show a
    // screen and finishes at once.
    void start() override;
    void onUpdate() override { ++mCalls.mUpdates; }
    // A consumed record is left alone; otherwise the top screen, then the
    // children.
    bool handle(Kiv::Composite::DeepLink* request) override;

    // The coordinator this one reports to.
    void setParent(Kiv::Composite::Coordinator* parent) { mpParent = parent; }
    Kiv::Composite::Coordinator* getParent() const { return mpParent; }
    Kiv::Composite::NavigationNode* getNavigation() const { return mpNavigation; }
    const FlowCalls& calls() const { return mCalls; }

protected:
    // Invokes a callback bound to the parent with the report as argument.
    void report(const Kiv::Composite::Callable& callback, void* argument);

    Kiv::Composite::Coordinator* mpParent = nullptr;
    Kiv::Composite::NavigationNode* mpNavigation = nullptr;
    FlowCalls mCalls;
};

} // namespace Kiv::Solvane
