#pragma once
// Every binding set, in creation order. The frame step runs the active sets
// against the polled device state; forwarded key and mouse events run
// through them on the event path. Sets are never removed before the registry
// is destroyed, only emptied. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Input {

class BindingSet;
struct InputEvent;

class BindingRegistry {
public:
    // The per-frame run records the sets' active flags in 64 bits, so the
    // registry takes no more sets than that.
    static constexpr uint32_t kMaxSets = 64;

    BindingRegistry() = default;
    // Destroys every set.
    ~BindingRegistry();
    BindingRegistry(const BindingRegistry&) = delete;
    BindingRegistry& operator=(const BindingRegistry&) = delete;

    // An empty, inactive set appended to the registry; null with a Warning
    // when the registry holds kMaxSets sets already.
    BindingSet* create(uint32_t id);
    // The first set with that id, or null.
    BindingSet* find(uint32_t id) const;
    uint32_t count() const { return static_cast<uint32_t>(mSets.size()); }
    BindingSet* at(uint32_t index) const { return mSets[index]; }

    // The per-frame run: every set active before the first one runs, in
    // registry order, checks its polled bindings (table 1, then table 0).
    void runPolled();
    // The event path: every set active when it is reached, while `keep`
    // answers true, calls the callbacks of the bindings matching the event.
    void dispatch(const InputEvent& event, bool (*keep)());

private:
    std::vector<BindingSet*> mSets;
};

} // namespace Kiv::Input
