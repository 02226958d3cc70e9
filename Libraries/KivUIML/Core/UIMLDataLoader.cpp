#include "KivUIML/Core/UIMLDataLoader.h"

#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::UI {

// The document's own scope and the fallback scope are searched by their
// resources elements' keyed lookup once resource elements carry one; until
// then every name resolves among the global resources.
BaseElement* UIMLDataLoader::findResource(uint32_t nameHash) const { return findGlobalResource(nameHash); }

} // namespace Kiv::UI
