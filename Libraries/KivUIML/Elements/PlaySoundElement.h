#pragma once
// Plays the sound element it owns (mSource); nothing without one. The action
// refers to the sound's name text, so the element must outlive it.
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/SoundElement.h"

namespace Kiv::UI {

class PlaySoundElement : public ActionElement {
public:
    PlaySoundElement() = default;
    ~PlaySoundElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Owned: deleted with this element.
    SoundElement* mSource = nullptr;
    float mVolume = 1.0f;
    bool mLooping = false;
    bool mBlocking = false;
    bool mKill = false;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement*>();
} // namespace Kiv::RTTI
