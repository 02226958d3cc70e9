#pragma once
// How the shell gets the game's application object. The game's factory
// (SolvaneClientMain::create) is installed at start-up, before the bridge
// asks for the application; createApplication calls it once.
namespace Kiv::GameEntry {

class Application;

// Makes the new application object (a subclass of Application, whose
// constructor reads the process-wide bridge); null on failure.
using ApplicationFactory = Application* (*)();

// Null until installed.
void setApplicationFactory(ApplicationFactory factory);
ApplicationFactory getApplicationFactory();

} // namespace Kiv::GameEntry
