// The scenarios of the window tests and what they share: a fresh work
// folder each, the game's registry value, and the checks of the main
// window that follow every command.
#pragma once

#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/fixtures.h"

void StartupScenario();
void InstallScenario();
void ModsScenario();
void DialogsScenario();
void LockScenario();
void KeysScenario();
void RecordsScenario();
void PluginsScenario();
void OptionsScenario();
void NamesScenario();

// A fresh work folder (Windows path, no trailing '\') and screenshot
// folder for the scenario.
std::string PrepareScenario(const char* name);

// The game's "Installed Path" registry value; empty removes it.
void SetGamePathInRegistry(const std::string& value);

// Starts the program on a settings folder that needs no question and
// returns with its main window; false when it did not come.
bool StartToMainWindow(const std::string& folder, Session* session);

// The list, the selection, the size display and the enabled states of the
// four selection-bound buttons, as they should be.
void CheckMainWindow(HWND main, const std::vector<std::string>& items, int selected, const std::string& size,
                     const char* where);
// The four selection-bound menu items, through the keyboard: with nothing
// selected their mnemonics must do nothing; with a selection each opens
// its window, which is then closed again without changing anything.
void CheckMenuItemsGrayed(const Session& session);
void CheckMenuItemsEnabled(const Session& session);

// The close box in the window's caption, clicked with the mouse.
void ClickCloseBox(HWND window);

// Selects the list's item of that name, as a click does.
bool SelectByName(HWND main, const std::string& name);
HWND ModList(HWND main);
