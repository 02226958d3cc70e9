#pragma once
// A layout node that keeps texture atlases loaded while it lives: the paths
// added to it load in time-boxed slices (the rest in batches scheduled
// after a delay), each held by one reference until the node goes.
#include "KivComposite/Image/TexturePreloader.h"
#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Composite {

class AtlasCacheNode : public LayoutNode {
public:
    AtlasCacheNode() = default;
    // Gives every atlas back.
    ~AtlasCacheNode() override;

    // A path added before is ignored; the path is used as given.
    void addAtlas(const char* path) { mCache.request(path); }
    // Seconds, each at least TexturePreloader::kMinimumSeconds.
    void setBudget(float seconds) { mCache.setBudget(seconds); }
    void setDelay(float seconds) { mCache.setDelay(seconds); }

    const TexturePreloader& cache() const { return mCache; }

private:
    TexturePreloader mCache;
};

} // namespace Kiv::Composite
