// What Kelva.exe installs at start-up so that the core's questions, its
// messages and its background jobs show in the window: the "File Already
// Exists" dialog, message boxes owned by the main window, and the modal
// progress window.
#pragma once

void InstallWindowPrompts();
