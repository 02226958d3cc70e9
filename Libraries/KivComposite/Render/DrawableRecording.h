#pragma once
// The recording step every drawable node shares: a subtree whose world
// alpha is 0 or less records nothing; otherwise the node's item joins the
// pass's list unless its pixel rectangle lies wholly outside the world clip
// rectangle (edges that touch still draw; an unset clip edge is the
// screen's), and then the children record on their own merits.
namespace Kiv::Rasterizer {
class RenderFrame;
}

namespace Kiv::Composite {

class Drawable;
class Node;
struct DrawItemList;
struct RenderView;

void recordDrawable(Node* node, Drawable* drawable, Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                    const RenderView& view);

} // namespace Kiv::Composite
