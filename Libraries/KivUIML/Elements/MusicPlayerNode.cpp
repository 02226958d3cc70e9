/*
 * Plays and stops music for a player by state. A state's hash leads through mOptions to an index
 * and from there to a target text, which is tried as a selector in the view's resources first and
 * otherwise used as a track name. Starting and stopping resolve targets the same way, and the node
 * keeps no record of which track is playing.
 */
#include "KivUIML/Elements/MusicPlayerNode.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;

// The selector the target names among the view's resources, or null.
const MusicSelectorElement* selectorNamed(const ViewController* view, const Kiv::Base::String& target)
{
    if (!view)
        return nullptr;
    const BaseElement* resource = view->findResource(Kiv::Base::hashFnv1a(target.c_str()));
    // A resource of another kind under that name counts as no selector, so the target is then
    // treated as a track name.
    if (!resource || !resource->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<MusicSelectorElement>()))
        return nullptr;
    return static_cast<const MusicSelectorElement*>(resource);
}

} // namespace

MusicPlayerNode::MusicPlayerNode() = default;

MusicPlayerNode::~MusicPlayerNode()
{
    // stopAll still looks up selectors through mpContext, so a view that is set must be alive
    // while the node is destroyed.
    if (mbStopOnDestroy)
        stopAll();
}

const Kiv::Base::String* MusicPlayerNode::findTarget(uint32_t condition) const
{
    const uint32_t entry = mOptions.find(condition);
    if (entry == Kiv::Base::HashRegistry::kNone)
        return nullptr;
    const auto* index = static_cast<const uint32_t*>(mOptions.value(entry));
    return index && *index < mOptionTexts.size() ? &mOptionTexts[*index] : nullptr;
}

void MusicPlayerNode::playState(uint32_t state)
{
    C::AudioEngine* engine = C::getAudioEngine();
    if (!engine)
        return;
    // Kept before the target is looked up, so a state without music still becomes current and is
    // the one played when playing is switched on again.
    mState = state;
    const Kiv::Base::String* target = findTarget(state);
    if (!target) {
        stopAll();
        return;
    }
    // The selector is asked anew at each start, so playing the same state twice can give two
    // different tracks.
    if (const MusicSelectorElement* selector = selectorNamed(mpContext, *target))
        engine->playMusic(selector->selectTrack().c_str(), mVolume);
    else
        engine->playMusic(target->c_str(), mVolume);
}

void MusicPlayerNode::stopAll()
{
    C::AudioEngine* engine = C::getAudioEngine();
    if (!engine)
        return;
    const Kiv::Base::HashPair* pairs = mOptions.pairs();
    for (uint32_t slot = 0; pairs && slot < mOptions.capacity(); ++slot) {
        // The walk covers the hash table's whole capacity, and kNone marks a slot that holds no
        // option.
        if (pairs[slot].index == Kiv::Base::HashRegistry::kNone)
            continue;
        const auto* index = static_cast<const uint32_t*>(mOptions.value(pairs[slot].index));
        if (!index || *index >= mOptionTexts.size())
            continue;
        const Kiv::Base::String& target = mOptionTexts[*index];
        const MusicSelectorElement* selector = selectorNamed(mpContext, target);
        // A selector without children has no tracks to stop, so its name is handed to the engine
        // like a plain track name.
        if (!selector || selector->children().empty()) {
            engine->stopMusic(target.c_str());
            continue;
        }
        // Which track the selector chose is not remembered, so each of its tracks is stopped.
        for (const BaseElement* child : selector->children())
            if (child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<TrackElement>()))
                engine->stopMusic(static_cast<const TrackElement*>(child)->mName.c_str());
    }
}

bool MusicPlayerNode::addOption(uint32_t condition, const Kiv::Base::String& target)
{
    const uint32_t found = mOptions.find(condition);
    if (found != Kiv::Base::HashRegistry::kNone) {
        const auto* index = static_cast<const uint32_t*>(mOptions.value(found));
        // Only the text changes and the index stays, so adding "a" and then "b" for one condition
        // leaves a single option that plays "b".
        if (index && *index < mOptionTexts.size())
            mOptionTexts[*index] = target;
        return false;
    }
    // The current size is the position the text will take: with two texts held, 2 is stored and
    // push_back below puts the third there. The text is added last, so a failed insert or append
    // leaves mOptionTexts unchanged.
    const auto text = uint32_t(mOptionTexts.size());
    Kiv::Base::HashPair* pair = mOptions.insert(condition);
    if (!pair)
        return false;
    const uint32_t slot = mOptions.append(&text);
    if (slot == Kiv::Base::HashRegistry::kNone)
        return false;
    // The insert's pointer stays valid until the next insert.
    pair->index = slot;
    mOptionTexts.push_back(target);
    return true;
}

} // namespace Kiv::UI
