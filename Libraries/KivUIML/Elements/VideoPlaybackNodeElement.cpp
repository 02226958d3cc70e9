/*
 * Connects a video element of the markup with the VideoPlaybackNode it lays out. Values arrive by
 * two routes: setupLayoutItem pushes what the markup gives into the node, and the member setters
 * that declareMembers registers carry values pushed later through bindings. Both routes share
 * applyMask and applyPlaying, so a mask or a playing state acts alike on either. Named actions
 * come in separately through invokeSetter and drive the node directly, without changing the
 * element's own members.
 */
#include "KivUIML/Elements/VideoPlaybackNodeElement.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The mask of an image source text ("atlas:image"); a text that does not
// resolve keeps the mask the node has.
void applyMask(VideoPlaybackNode& node, const Kiv::Base::String& text)
{
    char atlasPath[kImageSourceFieldSize];
    char imageName[kImageSourceFieldSize];
    if (resolveImageSource(text.c_str(), atlasPath, imageName))
        node.setMask(atlasPath, imageName);
}

void applyPlaying(VideoPlaybackNode& node, bool on)
{
    if (on)
        node.play();
    else
        node.pause();
}

// setMember takes a function of the shape (node, const Value&), so these adapters unwrap each
// markup value into what the node takes: the colour's mValue, the C text of a string, the enum as
// uint32_t.
void tintTo(VideoPlaybackNode& node, const Kiv::Base::Color& v) { node.setTint(v.mValue); }
void backgroundTintTo(VideoPlaybackNode& node, const Kiv::Base::Color& v) { node.setBackgroundTint(v.mValue); }
void sourceTo(VideoPlaybackNode& node, const Kiv::Base::String& v) { node.setSource(v.c_str()); }
void maskTo(VideoPlaybackNode& node, const Kiv::Base::String& v) { applyMask(node, v); }
void playingTo(VideoPlaybackNode& node, const bool& v) { applyPlaying(node, v); }
void resizeModeTo(VideoPlaybackNode& node, const ImageResizeModeValue& v) { node.setResizeMode(uint32_t(v)); }

template <class Value, void (*Apply)(VideoPlaybackNode&, const Value&)>
constexpr MemberSetter kSetter = &setMember<VideoPlaybackNode, Value, Apply>;

} // namespace

void VideoPlaybackNodeElement::declareMembers(R::TypeDescriptor* d)
{
    using Self = VideoPlaybackNodeElement;
    registerLayoutItemCreator(d, &addChildLayoutItem<VideoPlaybackNode>);
    d->addPropertyOfType(elementMemberOffset(&Self::mFinished), "mFinished", &eventActionType);
    // From here each member takes a pair of calls, the setter for pushed values and the record
    // with the member's offset and type; keep the name the same in both. mFinished above has no
    // setter.
    registerMemberAccessor(d, "mTint", kSetter<Kiv::Base::Color, &tintTo>);
    addMember<UIMLProperty<Kiv::Base::Color>>(d, elementMemberOffset(&Self::mTint), "mTint");
    registerMemberAccessor(d, "mBackgroundTint", kSetter<Kiv::Base::Color, &backgroundTintTo>);
    addMember<UIMLProperty<Kiv::Base::Color>>(d, elementMemberOffset(&Self::mBackgroundTint), "mBackgroundTint");
    registerMemberAccessor(d, "mSource", kSetter<Kiv::Base::String, &sourceTo>);
    addMember<UIMLProperty<Kiv::Base::String>>(d, elementMemberOffset(&Self::mSource), "mSource");
    registerMemberAccessor(d, "mMask", kSetter<Kiv::Base::String, &maskTo>);
    addMember<UIMLProperty<Kiv::Base::String>>(d, elementMemberOffset(&Self::mMask), "mMask");
    registerMemberAccessor(d, "mPlaying", kSetter<bool, &playingTo>);
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&Self::mPlaying), "mPlaying");
    registerMemberAccessor(d, "mResizeMode", kSetter<ImageResizeModeValue, &resizeModeTo>);
    addMember<UIMLProperty<ImageResizeModeValue>>(d, elementMemberOffset(&Self::mResizeMode), "mResizeMode");
}

const R::ITypeInfo* VideoPlaybackNodeElement::getTypeInfo() const { return R::typeOf<VideoPlaybackNodeElement>(); }

void VideoPlaybackNodeElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    // With a node that is no video only the base setup has an effect; the rest, the binding of
    // mFinished included, is skipped.
    auto* video = dynamic_cast<VideoPlaybackNode*>(node);
    if (!video)
        return;
    // Only values the markup gives are applied, so the defaults in the class do not reach the node
    // from here: without mPlaying neither play nor pause is called, while a given false calls
    // pause. The source goes in before the playing state.
    if (isSetInMarkup(mSource))
        video->setSource(effectiveValue(mSource, view, R::typeOf<Kiv::Base::String>()).c_str());
    if (isSetInMarkup(mMask))
        applyMask(*video, effectiveValue(mMask, view, R::typeOf<Kiv::Base::String>()));
    if (isSetInMarkup(mPlaying))
        applyPlaying(*video, effectiveBool(mPlaying, view));
    if (isSetInMarkup(mResizeMode))
        video->setResizeMode(uint32_t(effectiveValue(mResizeMode, view, R::typeOf<ImageResizeModeValue>())));
    EventAction::bind(this, video, view, Kiv::UI::EVENT_VIDEO_FINISHED, &mFinished);
}

bool VideoPlaybackNodeElement::invokeSetter(ViewController*, C::LayoutItem* item, const uint32_t* setterKey,
                                            const Kiv::Base::String*, C::Event*)
{
    auto* video = item ? dynamic_cast<VideoPlaybackNode*>(item->getNode()) : nullptr;
    // True is returned only when one of the three actions ran; a null item, a node that is no
    // video or a null key leaves everything as it is.
    if (!video || !setterKey)
        return false;
    switch (*setterKey) {
    case kVideoPlayAction:
        video->play();
        return true;
    case kVideoPauseAction:
        video->pause();
        return true;
    case kVideoRewindAction:
        video->rewind();
        return true;
    default:
        return false;
    }
}

} // namespace Kiv::UI
