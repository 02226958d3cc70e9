#pragma once
// The input kinds are process-wide values that start at 0 and outlive
// shutdownInput: the game starts its input once per process and never calls
// this. Test support that starts the input system again in one process puts
// both values (this frame's kinds and the last kinds) back to 0 with it, so
// that each start finds no device used yet, as a new process would.
namespace Kiv::Input {

void resetInputKindsToProcessStart();

} // namespace Kiv::Input
