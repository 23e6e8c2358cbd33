// The plugin commands of the window.
#include "ui/plugin_commands.h"

#include <cstdio>

#include "app/app_state.h"
#include "plugins/activation_plan.h"
#include "plugins/game_plugins.h"
#include "plugins/morrowind_ini.h"
#include "plugins/morrowind_ini_file.h"
#include "ui/message_box.h"
#include "ui/plugins_dialog.h"
#include "ui/plugins_dialog_ids.h"
#include "ui/record_guard.h"

namespace {

// Carries out three commands on the game's plugins: the dialog that orders and activates them, the
// offer to activate after an install, and the clean-up after a removal. Each reads the plugins
// afresh, has a plan made from that reading and hands the plan's bytes to WriteIni. The first two
// take the record lock only once the player has answered, and read again under it. The clean-up
// takes no lock itself, since it runs inside its caller's change.
const char kCaption[] = "Plugins";

std::string GameFolder() { return GameFolderOfDataFolder(app.dataFolder); }

// Reads the plugins, saying why when they cannot be read.
bool ReadPlugins(HWND window, GamePlugins* plugins) {
  switch (ReadGamePlugins(GameFolder().c_str(), app.dataFolder, plugins)) {
    case kGamePluginsNoIni:
      ShowMessageBox(window, "Morrowind.ini was not found in the game folder.", kCaption);
      return false;
    case kGamePluginsIniUnreadable:
      ShowMessageBox(window, "Morrowind.ini could not be read.", kCaption);
      return false;
    case kGamePluginsNoDataFiles:
      ShowMessageBox(window, "The Data Files folder could not be read.", kCaption);
      return false;
    case kGamePluginsRead:
      break;
  }
  return true;
}

// Writes the plan's Morrowind.ini when it changes the file; false, having
// said why, when it could not.
bool WriteIni(HWND window, const ActivationPlan& plan) {
  // A plan without changes counts as success, so a read-only Morrowind.ini raises no message when
  // only the order changed, and DoPlugins keeps the new times.
  if (!plan.changes) return true;
  switch (WriteMorrowindIniFile(GameFolder().c_str(), plan.bytes)) {
    case kIniFileReadOnly:
      ShowMessageBox(window, "Morrowind.ini is read-only. Nothing was changed.", kCaption);
      return false;
    case kIniFileNotWritten:
      ShowMessageBox(window, "Morrowind.ini could not be written. Nothing was changed.", kCaption);
      return false;
    case kIniFileWritten:
      break;
  }
  return true;
}

}  // namespace

void DoPlugins(HWND window) {
  PluginsDialogState state;
  if (!ReadPlugins(window, &state.plugins)) return;
  state.edit = StartOrderEdit(state.plugins);
  HINSTANCE instance = static_cast<HINSTANCE>(app.instance);
  // Only OK ends the dialog with 1, after filling state.plans; Cancel gives 0 and a dialog that
  // could not open gives 0 or -1, so the plans are unset then.
  if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLUGINS), window, PluginsDialogProc,
                      reinterpret_cast<LPARAM>(&state)) != 1) {
    return;
  }
  // The lock comes after the dialog, so that no other program waits on the
  // player's choosing; what another program changed meanwhile is not
  // written over.
  RecordChangeInWindow change(window);
  if (!change.held) return;
  GamePlugins now;
  if (!ReadPlugins(window, &now)) return;
  // The plans were made from the reading before the dialog, so they may be applied only while the
  // plugins still match it.
  if (!SameGamePlugins(state.plugins, now)) {
    ShowMessageBox(window, "The plugins were changed by another program meanwhile. Nothing was changed.", kCaption);
    return;
  }
  std::string failed;
  if (!ApplyOrderPlan(now.dataFolder, now.files, state.plans.order, &failed)) {
    char text[512];
    snprintf(text, sizeof text, "The time of %s could not be changed. Nothing was changed.", failed.c_str());
    ShowMessageBox(window, text, kCaption);
    return;
  }
  // The times are already set here, so a failed write must put them back, or the new order would
  // stand without its activation. The lock is held until the function returns, and so covers the
  // undo too.
  if (!WriteIni(window, state.plans.activation)) UndoOrderPlan(now.dataFolder, now.files, state.plans.order);
}

void OfferToActivate(HWND window, const char* mod, const std::vector<std::string>& plugins) {
  MorrowindIni ini;
  // Without a readable Morrowind.ini the offer is skipped silently; ReadPlugins would show a
  // message instead.
  if (plugins.empty() || ReadMorrowindIniFile(GameFolder().c_str(), &ini) != kIniFileRead) return;
  char question[512];
  snprintf(question, sizeof question, "Activate the plugins of %s in the game?", mod);
  if (!AskYesNoBox(window, question, "Install")) return;
  RecordChangeInWindow change(window);
  GamePlugins now;
  if (!change.held || !ReadPlugins(window, &now)) return;
  ActivationPlan plan = PlanActivation(now, plugins, true);
  if (!plan.refused.empty()) {
    ShowMessageBox(window, "The game loads at most 255 plugins. Nothing was changed.", kCaption);
    return;
  }
  WriteIni(window, plan);
}

void TakeOutRemovedPlugins(HWND window, const std::vector<std::string>& plugins) {
  MorrowindIni ini;
  if (plugins.empty() || ReadMorrowindIniFile(GameFolder().c_str(), &ini) != kIniFileRead) return;
  GamePlugins now;
  if (!ReadPlugins(window, &now)) return;
  std::vector<std::string> gone = ListedButGone(now, plugins);
  // An empty list skips the planning and the write; false asks for deactivation, where
  // OfferToActivate passes true.
  if (!gone.empty()) WriteIni(window, PlanActivation(now, gone, false));
}
