#pragma once
// Plays music by state while its view lives: each option names a state and
// the track (or the music selector among the view's resources) to play in
// it. mState set by name plays the state's music; mPlaying false stops all
// of it and true plays the current state again; mVolume applies from the
// next start; with mStopOnDestroy the music stops with the view.
#include "KivBase/Hash/HashedString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class MusicPlayerElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members and their setters to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Takes options only.
    bool addChild(BaseElement* child) override;
    // Makes the player's node under the parent, applies the item members,
    // fills its options and, when mState is given, plays that state (also
    // with mPlaying false). Null, and no node left behind, when the parent
    // refuses the node.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    Kiv::Base::HashedString mState;
    float mVolume = 1.0f;
    bool mPlaying = true;
    bool mStopOnDestroy = false;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement*>();
} // namespace Kiv::RTTI
