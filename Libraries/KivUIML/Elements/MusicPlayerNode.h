#pragma once
// The node of a music player element: it maps states (name hashes) to
// music and lives with its view. A state's target is a track name for the
// audio engine, or the name of a music selector among the view's resources
// that chooses the track. A state without a target stops the music of
// every target. Frame thread only.
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {

class ViewController;

class MusicPlayerNode : public Kiv::Composite::LayoutNode {
public:
    MusicPlayerNode();
    // With stop-on-destroy, the music of every target is stopped first.
    ~MusicPlayerNode() override;
    MusicPlayerNode(const MusicPlayerNode&) = delete;
    MusicPlayerNode& operator=(const MusicPlayerNode&) = delete;

    // Makes the state current and starts its music; without a target for
    // it, stops everything. Does not look at the playing flag. Without an
    // audio engine nothing happens and the state is not kept.
    void playState(uint32_t state);
    // Stops the music of every target, in slot order; a selector target
    // stops each of its tracks. Nothing without an audio engine.
    void stopAll();
    // The target of the condition; false when the condition had one, which
    // the new target replaces.
    bool addOption(uint32_t condition, const Kiv::Base::String& target);

    // The view whose resources name selectors (not owned); null for none.
    ViewController* mpContext = nullptr;
    // Condition hash -> index into mOptionTexts.
    Kiv::Base::HashRegistry mOptions{sizeof(uint32_t)};
    std::vector<Kiv::Base::String> mOptionTexts;
    uint32_t mState = 0;
    float mVolume = 1.0f;
    bool mbPlaying = true;
    bool mbStopOnDestroy = false;

private:
    // The target text of the condition, or null.
    const Kiv::Base::String* findTarget(uint32_t condition) const;
};

} // namespace Kiv::UI
