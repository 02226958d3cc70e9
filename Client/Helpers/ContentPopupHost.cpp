/*
 * Turns a tag's address into a kind id by hashing the pointer's own bytes, not the tag's contents.
 */
#include "Client/Helpers/ContentPopupHost.h"

#include "KivBase/Hash/Lookup2.h"

namespace Kiv::Solvane {

uint32_t contentKindId(const void* tag)
{
    return Kiv::Base::hashLookup2(&tag, uint32_t(sizeof tag), 0x12345678u);
}

} // namespace Kiv::Solvane
