// The Plugins dialog (template IDD_PLUGINS): the player checks, unchecks
// and moves plugins in a working copy; OK ends with 1 once the plans for
// the choice could be made, and writes nothing itself.
#pragma once

#include <windows.h>

#include "plugins/game_plugins.h"
#include "plugins/order_edit.h"

struct PluginsDialogState {
  GamePlugins plugins;  // as read before the dialog opened
  OrderEdit edit;       // the player's choice
  OrderEditPlans plans; // set when the dialog ends with 1
  // While the procedure itself writes the list, whose notifications then
  // tell nothing of the player's choice.
  bool showing = false;
};

// DialogBoxParam's last argument is the PluginsDialogState.
INT_PTR CALLBACK PluginsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
