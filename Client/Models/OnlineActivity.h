#pragma once
// Whether the client is online: set while a server connection or a
// matchmaking queue is active, read by the flows below the networking
// layer. Process-wide. Frame thread only.
namespace Kiv::Solvane::OnlineActivity {

bool isActive();
void set();
void clear();

} // namespace Kiv::Solvane::OnlineActivity
