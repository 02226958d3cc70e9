#pragma once
// The mesh view behind the markup element "MeshView": the creator that
// makes the view for the element and applies the element's values to it.
namespace Kiv::UI {
class EvaluationContext;
}

namespace Kiv::Solvane {

class MeshView;
class MeshViewElement;

// The element's values in the view's setter order: clear colour, camera,
// perspective or orthographic projection, ambient occlusion, pivot offset,
// pivot bone, shadows, mask image, colour look-up texture, then the base
// view's content scale, dynamic scale and tint.
void applyMeshViewElement(MeshView& view, const MeshViewElement& element, const Kiv::UI::EvaluationContext* context);

// Registers the view as the element's layout item (kept when one is
// registered), and the scene children's creators, the view's link step
// and the effects' commands; true once the view's creator is in place.
bool registerMeshViewMarkup();

} // namespace Kiv::Solvane
