// The window's plugin commands: the Plugins dialog, the question after an
// install, and the list a removal leaves behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Mod > Plugins...: the dialog over the plugins as they are; its OK sets
// the times and writes Morrowind.ini, under the settings folder's lock.
void DoPlugins(HWND window);
// After an install that placed `plugins`, when the game has a
// Morrowind.ini: "Activate the plugins of MOD in the game?", and on Yes
// they become active.
void OfferToActivate(HWND window, const char* mod, const std::vector<std::string>& plugins);
// After a removal, inside its change of the record: those of the removed
// mod's `plugins` that are gone leave [Game Files].
void TakeOutRemovedPlugins(HWND window, const std::vector<std::string>& plugins);
