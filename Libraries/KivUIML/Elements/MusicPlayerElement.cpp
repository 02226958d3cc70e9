/*
 * Turns a music player's markup into a MusicPlayerNode and connects its members to that node.
 * declareMembers pairs each property record with a setter, so a value pushed later acts on the
 * running node, while createLayoutItem copies the starting values once. The node gets its own copy
 * of the options there, and the playing itself is left to it.
 */
#include "KivUIML/Elements/MusicPlayerElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/MusicPlayerNode.h"
#include "KivUIML/Elements/OptionElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
using Kiv::Base::HashedString;

void stateTo(MusicPlayerNode& node, const HashedString& state) { node.playState(state.mHash); }
void volumeTo(MusicPlayerNode& node, const float& volume) { node.mVolume = volume; }
void stopOnDestroyTo(MusicPlayerNode& node, const bool& on) { node.mbStopOnDestroy = on; }

void playingTo(MusicPlayerNode& node, const bool& on)
{
    // Pushing the value the node already has does nothing, so a repeated true does not start the
    // current track over.
    if (on == node.mbPlaying)
        return;
    node.mbPlaying = on;
    if (on)
        node.playState(node.mState);
    else
        node.stopAll();
}

} // namespace

void MusicPlayerElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    registerMemberAccessor(d, "mState", &setMember<MusicPlayerNode, HashedString, &stateTo>);
    addMember<HashedString>(d, elementMemberOffset(&MusicPlayerElement::mState), "mState");
    registerMemberAccessor(d, "mVolume", &setMember<MusicPlayerNode, float, &volumeTo>);
    addMember<float>(d, elementMemberOffset(&MusicPlayerElement::mVolume), "mVolume");
    registerMemberAccessor(d, "mPlaying", &setMember<MusicPlayerNode, bool, &playingTo>);
    addMember<bool>(d, elementMemberOffset(&MusicPlayerElement::mPlaying), "mPlaying");
    registerMemberAccessor(d, "mStopOnDestroy", &setMember<MusicPlayerNode, bool, &stopOnDestroyTo>);
    addMember<bool>(d, elementMemberOffset(&MusicPlayerElement::mStopOnDestroy), "mStopOnDestroy");
}

const Kiv::RTTI::ITypeInfo* MusicPlayerElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicPlayerElement>(); }

bool MusicPlayerElement::addChild(BaseElement* child)
{
    if (!child || !child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<OptionElement>()))
        return false;
    return BaseElement::addChild(child);
}

C::LayoutItem* MusicPlayerElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                    C::LayoutItem* parentItem)
{
    auto* node = new MusicPlayerNode();
    node->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (!item) {
        // Nobody else holds the node.
        C::deleteNode(node);
        return nullptr;
    }
    LayoutItemElement::setupLayoutItem(view, node);
    // Has to be set before any state plays: selectors are looked up through this view, and without
    // it a selector's name would go to the audio engine as a track name.
    node->mpContext = view;
    if (!mPlaying) {
        node->mbPlaying = false;
        node->stopAll();
    }
    // Volume and options go in before playState below, which reads both. Otherwise the music would
    // start at the node's default 1.0, and the state would find no target and stop instead of
    // play.
    node->mVolume = mVolume;
    node->mbStopOnDestroy = mStopOnDestroy;
    for (const BaseElement* child : children()) {
        // The cast needs no check because addChild admits only kinds of OptionElement.
        const auto* option = static_cast<const OptionElement*>(child);
        node->addOption(option->mCondition.mHash, option->mTarget);
    }
    // A zero hash means no starting state. Passing it on would normally find no option and so stop
    // every listed target by name.
    if (mState.mHash != 0)
        node->playState(mState.mHash);
    return item;
}

} // namespace Kiv::UI
