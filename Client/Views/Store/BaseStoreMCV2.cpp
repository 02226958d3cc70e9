/*
 * Compiles the template's members once; the header's extern declaration relies on it.
 */
#include "Client/Views/Store/BaseStoreMCV2_inl.h"

namespace Kiv::Solvane {

template class BaseStoreMCV2<BaseStoreVCV2>;

} // namespace Kiv::Solvane
