// Program entry of the headless Linux host: wires the game to the host and
// hands over. Everything else lives in the host library, where tests drive it.
#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneClientMain.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameEntry/Platforms/Linux/ProgramEntry.h"

int main(int argc, char** argv)
{
    Kiv::GameEntry::setApplicationFactory(&Kiv::Solvane::SolvaneClientMain::create);
    Kiv::Solvane::HostHooks hooks;
    hooks.mpTrace = &Kiv::GameEntry::hostTraceLine;
    hooks.mpServeMainThreadUntil = &Kiv::GameEntry::serveMainThreadUntil;
    hooks.mpRequestExit = &Kiv::GameEntry::HeadlessHost::requestExit;
    Kiv::Solvane::setHostHooks(hooks);
    return Kiv::GameEntry::runProgram(argc, argv);
}
