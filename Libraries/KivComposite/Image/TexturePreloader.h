#pragma once
// Warms the renderer's texture manager with a list of textures in
// time-boxed batches: a request loads at once while the current batch is
// within its budget, otherwise a batch is scheduled after a delay on the
// composite scheduler and loads on from the first entry not yet loaded.
// Each entry keeps one reference to its texture until clear.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Composite {

class TextureRef;

class TexturePreloader {
public:
    static constexpr float kMinimumSeconds = 0.01f;

    TexturePreloader() = default;
    ~TexturePreloader();
    TexturePreloader(const TexturePreloader&) = delete;
    TexturePreloader& operator=(const TexturePreloader&) = delete;

    // A name already requested is ignored.
    void request(const char* name);
    // Seconds, each at least kMinimumSeconds.
    void setBudget(float seconds);
    void setDelay(float seconds);
    // Cancels the scheduled batch and gives every texture back.
    void clear();

    uint32_t entryCount() const { return uint32_t(mEntries.size()); }
    uint32_t loadedCount() const { return mLoaded; }
    bool isBatchScheduled() const { return mbScheduled; }
    const TextureRef* entryReference(uint32_t index) const
    {
        return index < mEntries.size() ? mEntries[index].mpReference : nullptr;
    }

private:
    struct Entry {
        std::string mName;
        TextureRef* mpReference = nullptr;
    };

    // Loads the next entry not yet loaded, adding its duration to the time
    // spent.
    void loadNext();
    void schedule();
    void runBatch();
    static void onBatch(void* target, void* argument);

    std::set<std::string> mRequested;
    std::vector<Entry> mEntries;
    uint32_t mLoaded = 0;
    bool mbScheduled = false;
    float mDelay = 0.1f;
    float mBudget = 0.15f;
    float mSpent = 0.0f;
};

} // namespace Kiv::Composite
