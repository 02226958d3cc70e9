#include "Client/Views/HUD/MeshViewMarkup.h"

#include "Client/UI/Kit/MeshViewElements.h"
#include "Client/Views/HUD/MeshView.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

namespace RT = Kiv::RTTI;
using Kiv::UI::effectiveValue;

template <class T>
T valueOf(const MarkupProperty<T>& property, const Kiv::UI::EvaluationContext* context)
{
    return effectiveValue(property, context, RT::typeOf<T>());
}

Kiv::Base::String textOf(const MarkupProperty<Kiv::Base::String>& property, const Kiv::UI::EvaluationContext* context)
{
    return effectiveValue(property, context, RT::typeOf<Kiv::Base::String>());
}

float channel(uint32_t rgba, int index) { return float((rgba >> (8 * index)) & 0xFFu) / 255.0f; }

Kiv::Composite::LayoutItem* createMeshView(Kiv::UI::ViewController* view, Kiv::UI::LayoutNodeElement* element,
                                           Kiv::UI::BaseElement* parent, Kiv::Composite::LayoutItem* parentItem)
{
    Kiv::Composite::LayoutItem* item = Kiv::UI::addChildLayoutItem<MeshView>(view, element, parent, parentItem);
    auto* meshElement = dynamic_cast<MeshViewElement*>(element);
    auto* node = item ? dynamic_cast<MeshView*>(item->getNode()) : nullptr;
    if (node && meshElement)
        applyMeshViewElement(*node, *meshElement, view);
    return item;
}

} // namespace

void applyMeshViewElement(MeshView& view, const MeshViewElement& e, const Kiv::UI::EvaluationContext* context)
{
    const uint32_t clear = valueOf(e.mClearColor, context);
    view.setClearColor(channel(clear, 0), channel(clear, 1), channel(clear, 2), channel(clear, 3));
    view.setCamera(valueOf(e.mCameraPosition, context), valueOf(e.mCameraTarget, context),
                   valueOf(e.mCameraUp, context));
    if (valueOf(e.mIsPerspective, context)) {
        view.setPerspective(valueOf(e.mFOV, context), valueOf(e.mNear, context), valueOf(e.mFar, context));
    } else {
        const Kiv::Math::Vector4 box = valueOf(e.mOrtho, context);
        view.setOrthographic(box.x, box.y, box.z, box.w, valueOf(e.mNear, context), valueOf(e.mFar, context));
    }
    view.setAmbientOcclusion(valueOf(e.mSSAOEnabled, context), valueOf(e.mSSAOColor, context),
                             valueOf(e.mSSAOKernel, context));
    view.setPivotOffset(valueOf(e.mPivot, context));
    const int32_t bone = valueOf(e.mPivotBone, context);
    view.setPivotBone(bone >= 0 && bone < int32_t(kMeshViewNoBone) ? uint16_t(bone) : kMeshViewNoBone);
    view.setShadows(valueOf(e.mShadows, context));
    const Kiv::Base::String mask = textOf(e.mMask, context);
    char atlas[Kiv::UI::kImageSourceFieldSize];
    char image[Kiv::UI::kImageSourceFieldSize];
    if (!mask.empty() && Kiv::UI::resolveImageSource(mask.c_str(), atlas, image))
        view.setMaskImage(atlas, image);
    view.setColorLut(textOf(e.mColorLUT, context).c_str());
    view.setContentScale(valueOf(e.mContentScale, context));
    view.setDynamicScale(valueOf(e.mDynamicScale, context));
    view.setTint(valueOf(e.mTint, context));
}

bool registerMeshViewMarkup()
{
    const RT::ITypeInfo* type = RT::typeOf<MeshViewElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &createMeshView);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
