/*
 * Empties the node's texture preloader before the base destructor runs.
 */
#include "KivComposite/Nodes/AtlasCacheNode.h"

namespace Kiv::Composite {

AtlasCacheNode::~AtlasCacheNode() { mCache.clear(); }

} // namespace Kiv::Composite
