/*
 * Chooses a track name from the selector's children in one of three ways. The random mode depends
 * on the tracks' weights alone, while the other two read an integer from the global values, and
 * the sequential one also writes it back. Children are admitted only as tracks, yet each is
 * checked again when chosen, and the empty text stands for no choice.
 */
#include "KivUIML/Elements/MusicSelectorElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>

namespace Kiv::UI {

namespace {

// The result is returned by reference, so the empty text has to be a static that outlives the
// call.
const Kiv::Base::String& noTrack()
{
    static const Kiv::Base::String sEmpty;
    return sEmpty;
}

const TrackElement* asTrack(const BaseElement* element)
{
    if (!element || !element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<TrackElement>()))
        return nullptr;
    return static_cast<const TrackElement*>(element);
}

// The integer the global values hold under the key; false when there is no
// manager or the value there is not an integer.
bool globalInt(uint32_t key, int32_t& out)
{
    const BaseElement* found = findGlobalResource(key);
    if (!found || !found->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<IntValueElement>()))
        return false;
    out = static_cast<const IntValueElement*>(found)->mValue;
    return true;
}

} // namespace

void MusicSelectorElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&MusicSelectorElement::mKey), "mKey");
    d->addProperty<Mode>(elementMemberOffset(&MusicSelectorElement::mMode), "mMode");
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&MusicSelectorElement::mState), "mState");
}

const Kiv::RTTI::ITypeInfo* MusicSelectorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicSelectorElement>(); }

bool MusicSelectorElement::addChild(BaseElement* child)
{
    if (!asTrack(child))
        return false;
    return BaseElement::addChild(child);
}

const Kiv::Base::String& MusicSelectorElement::selectTrack() const
{
    const std::vector<BaseElement*>& tracks = children();
    if (tracks.empty())
        return noTrack();
    // Not zero after the check above, which the remainders below depend on.
    const uint32_t count = uint32_t(tracks.size());
    switch (mMode) {
    case kMusicRandom: {
        float sum = 0.0f;
        for (const BaseElement* child : tracks)
            if (const TrackElement* track = asTrack(child))
                sum += track->mWeight;
        // Scales the draw by 2^31 to a point along the summed weights. With weights 1 and 3, a
        // draw of 2^30 gives 2; the running total 1 falls short, 4 reaches it, and the second
        // track is chosen.
        const float target = (sum * (1.0f / 2147483648.0f)) * float(Kiv::Base::drawRandom());
        float total = 0.0f;
        for (const BaseElement* child : tracks) {
            const TrackElement* track = asTrack(child);
            if (!track)
                continue;
            total += track->mWeight;
            // Equality counts, so when all the weights are zero the target is 0 and the first
            // track is taken.
            if (target <= total)
                return track->mName;
        }
        return noTrack();
    }
    case kMusicSequential: {
        // Selectors with an empty mKey all share the one position kept under "_Index".
        const std::string keyText = std::string(mKey.c_str()) + "_Index";
        const uint32_t key = Kiv::Base::hashFnv1a(keyText.c_str());
        uint32_t index = 0;
        int32_t stored = 0;
        // With nothing stored the cycle starts at 0. With three tracks a stored 0 gives 1 and a
        // stored 2 wraps to 0; the remainder also keeps an index stored for a longer list in
        // range.
        if (UIMLDocumentManager::get() && globalInt(key, stored))
            index = (uint32_t(stored) + 1u) % count;
        const TrackElement* track = asTrack(tracks[index]);
        if (!track)
            return noTrack();
        // Stored only once the child has proved to be a track, so a failed choice leaves the
        // position where it was.
        if (key != 0)
            UIMLDocumentManager::setIntegerResource(key, int32_t(index));
        return track->mName;
    }
    case kMusicSelect: {
        if (mState.mHash == 0)
            return noTrack();
        int32_t stored = 0;
        // A missing integer selects the first track. Others wrap: with four tracks, 5 gives 1, and
        // -1 becomes 4294967295 and gives 3.
        const uint32_t index = globalInt(mState.mHash, stored) ? uint32_t(stored) : 0u;
        const TrackElement* track = asTrack(tracks[index % count]);
        return track ? track->mName : noTrack();
    }
    }
    return noTrack();
}

} // namespace Kiv::UI
