#pragma once
// The client's presentation factories, registered by the session set-up
// after the client's blocks: every client building block of the catalogue
// built so far (ClientBlockCatalogue.h, registerPresentationFactories), the
// game's own death sink and shader flash, and the client's local-only
// AB_ApplyBuffLocal.
namespace Kiv::Solvane {

void registerClientTimelineElements();

} // namespace Kiv::Solvane
