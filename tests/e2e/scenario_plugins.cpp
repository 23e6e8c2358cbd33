// The Plugins dialog and the plugin questions of the main window: no
// Morrowind.ini said and nothing made; the list in load order with its
// check boxes, what the selected plugin lacks, Space, Alt+U and Alt+D;
// Cancel changing nothing and OK writing Morrowind.ini and the times; the
// question after an install; a removal taking its plugin out of the list.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "e2e/keyboard.h"
#include "e2e/scenarios.h"
#include "plugins/game_plugins.h"
#include "ui/plugins_dialog_ids.h"
#include "ui/resource_ids.h"

namespace {

using Names = std::vector<std::string>;
using Checks = std::vector<bool>;

const char kIni[] =
    "[General]\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\nGameFile1=Kel Lamps.esp\r\n\r\n"
    "[Archives]\r\nArchive 0=Tribunal.bsa\r\n";

std::string Bytes(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, &bytes) ? bytes : "(missing)";
}

// The load order as the game would take it from the disk, "*" before the
// active plugins.
Names OnDisk(const GameFixture& game) {
  GamePlugins plugins;
  Names names;
  if (ReadGamePlugins(game.root.c_str(), game.data.c_str(), &plugins) != kGamePluginsRead) return {"(unread)"};
  for (const PluginFile& file : plugins.files) names.push_back((file.active ? "*" : "") + file.name);
  return names;
}

bool Checked(HWND list, size_t item) {
  Checks checks = ListViewChecks(list);
  return item < checks.size() && checks[item];
}

HWND OpenPlugins(const Session& session) {
  PressMenuKeys(session, 'M', 'L');
  return WaitForWindow(session, "Plugins");
}

bool Press(HWND list, const char* keys, int selection) {
  return TypeKeys(keys) && WaitUntil(std::string("the selection after ") + keys, 3000,
                                     [&] { return ListViewSelection(list) == selection; });
}

void CheckNeeds(HWND dialog, const std::string& text, const char* where) {
  WaitUntil(std::string("the line beneath the list ") + where, 3000,
            [&] { return ItemText(dialog, IDC_PLUGIN_NEEDS) == text; });
  CHECK_EQ(text, ItemText(dialog, IDC_PLUGIN_NEEDS));
}

void NoMorrowindIni(const Session& session, const GameFixture& game) {
  PostCommand(session.main, IDM_PLUGINS);
  CHECK(AnswerMessageBox(session, "Plugins", "Morrowind.ini was not found in the game folder.", IDOK, "no-ini"));
  CHECK(WaitUntilSettled(session));
  CHECK(!FileThere(game.root + "Morrowind.ini"));
}

// Looked at, gone through by keyboard, then cancelled: nothing changes.
void LookAndCancel(const Session& session, const GameFixture& game) {
  HWND dialog = OpenPlugins(session);
  REQUIRE(dialog);
  HWND list = GetDlgItem(dialog, IDC_PLUGIN_LIST);
  CHECK_EQ((Names{"Morrowind.esm", "Kel Data.esm", "Kel Lamps.esp", "Roads.esp"}), ListViewItems(list));
  CHECK_EQ((Checks{true, false, true, false}), ListViewChecks(list));
  CHECK_EQ(0, ListViewSelection(list));
  CheckNeeds(dialog, "", "for Morrowind.esm");
  CHECK(!ItemEnabled(dialog, IDC_PLUGIN_UP));
  // Kel Data.esm names it, but is not active: the game would follow.
  CHECK(ItemEnabled(dialog, IDC_PLUGIN_DOWN));
  Shot("plugins", dialog);

  REQUIRE(BringToFront(dialog));
  CHECK(WaitForFocus(dialog, list));
  CHECK(Press(list, "Down Down", 2));
  CheckNeeds(dialog, "Needs Kel Data.esm, which is not active.", "for Kel Lamps.esp");
  // An .esp does not go before an .esm.
  CHECK(!ItemEnabled(dialog, IDC_PLUGIN_UP));
  CHECK(Press(list, "Up", 1));
  CHECK(TypeKeys("space"));
  CHECK(WaitUntil("Space to check Kel Data.esm", 3000, [&] { return Checked(list, 1); }));
  // Not before the active master it names.
  CHECK(!ItemEnabled(dialog, IDC_PLUGIN_UP));
  CHECK(Press(list, "Down", 2));
  CheckNeeds(dialog, "", "for Kel Lamps.esp once its master is active");
  CHECK(Press(list, "Down", 3));
  CheckNeeds(dialog, "Needs Tamriel_Data.esm, which is not in Data Files.", "for Roads.esp");
  Shot("plugins-needs", dialog);
  CHECK(TypeKeys("alt+u"));
  CHECK(WaitUntil("Alt+U to move Roads.esp up", 3000, [&] { return ListViewSelection(list) == 2; }));
  CHECK_EQ((Names{"Morrowind.esm", "Kel Data.esm", "Roads.esp", "Kel Lamps.esp"}), ListViewItems(list));
  // The list keeps the keyboard.
  CHECK(WaitForFocus(dialog, list));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(std::string(kIni), Bytes(game.root + "Morrowind.ini"));
  CHECK_EQ((Names{"*Morrowind.esm", "Kel Data.esm", "*Kel Lamps.esp", "Roads.esp"}), OnDisk(game));
}

// Chosen by keyboard and confirmed with Enter: the times and the list.
void ChooseAndConfirm(const Session& session, const GameFixture& game) {
  HWND dialog = OpenPlugins(session);
  REQUIRE(dialog);
  HWND list = GetDlgItem(dialog, IDC_PLUGIN_LIST);
  CHECK_EQ((Names{"Morrowind.esm", "Kel Data.esm", "Kel Lamps.esp", "Roads.esp"}), ListViewItems(list));
  REQUIRE(BringToFront(dialog));
  CHECK(WaitForFocus(dialog, list));
  CHECK(Press(list, "Down", 1));
  CHECK(TypeKeys("space"));
  CHECK(WaitUntil("Space to check Kel Data.esm", 3000, [&] { return Checked(list, 1); }));
  CHECK(Press(list, "Down Down", 3));
  CHECK(TypeKeys("space"));
  CHECK(WaitUntil("Space to check Roads.esp", 3000, [&] { return Checked(list, 3); }));
  CHECK(TypeKeys("alt+u"));
  CHECK(WaitUntil("Alt+U to move Roads.esp up", 3000, [&] { return ListViewSelection(list) == 2; }));
  CHECK(Press(list, "Down", 3));
  CHECK(TypeKeys("alt+u"));
  CHECK(WaitUntil("Alt+U to move Kel Lamps.esp up", 3000, [&] { return ListViewSelection(list) == 2; }));
  CHECK(TypeKeys("alt+d"));
  CHECK(WaitUntil("Alt+D to move it down again", 3000, [&] { return ListViewSelection(list) == 3; }));
  // Now that Kel Data.esm is active, Morrowind.esm, which it names, stays
  // before it.
  CHECK(Press(list, "Up Up Up", 0));
  CHECK(!ItemEnabled(dialog, IDC_PLUGIN_DOWN));
  CHECK_EQ((Names{"Morrowind.esm", "Kel Data.esm", "Roads.esp", "Kel Lamps.esp"}), ListViewItems(list));
  CHECK_EQ((Checks{true, true, true, true}), ListViewChecks(list));
  Shot("plugins-chosen", dialog);
  CHECK(TypeKeys("Return"));
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(std::string("[General]\r\nSubtitlesOn=0\r\n\r\n[Game Files]\r\nGameFile0=Morrowind.esm\r\n"
                       "GameFile1=Kel Data.esm\r\nGameFile2=Roads.esp\r\nGameFile3=Kel Lamps.esp\r\n\r\n"
                       "[Archives]\r\nArchive 0=Tribunal.bsa\r\n"),
           Bytes(game.root + "Morrowind.ini"));
  CHECK_EQ((Names{"*Morrowind.esm", "*Kel Data.esm", "*Roads.esp", "*Kel Lamps.esp"}), OnDisk(game));
  CHECK(!FileThere(game.root + "Morrowind.new"));
}

// An install that placed a plugin asks; Yes makes it active. Its removal
// takes it out of the list again.
void InstallAndRemove(const Session& session, const GameFixture& game) {
  REQUIRE(WriteZip(game.zips + "Kel Bells.zip", {{"Kel Bells.esp", "TES3 a bell plugin"}, {"Sound/bell.wav", "RIFF"}}));
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Kel Bells.zip"));
  CHECK(AnswerMessageBox(session, "Install", "Activate the plugins of Kel Bells in the game?", IDYES, "activate"));
  CHECK(WaitUntilSettled(session));
  Names order = OnDisk(game);
  CHECK(!order.empty() && order.back() == "*Kel Bells.esp");
  CHECK(Bytes(game.root + "Morrowind.ini").find("GameFile4=Kel Bells.esp\r\n") != std::string::npos);

  CHECK(SelectByName(session.main, "Kel Bells"));
  PostCommand(session.main, IDM_REMOVE);
  CHECK(WaitUntilSettled(session));
  CHECK(!FileThere(game.data + "Kel Bells.esp"));
  CHECK(Bytes(game.root + "Morrowind.ini").find("Kel Bells") == std::string::npos);
  CHECK_EQ((Names{"*Morrowind.esm", "*Kel Data.esm", "*Roads.esp", "*Kel Lamps.esp"}), OnDisk(game));
}

}  // namespace

void PluginsScenario() {
  std::string work = PrepareScenario("plugins");
  GameFixture game;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  const std::string& d = game.data;
  uint64_t morrowind = PluginLength({});
  REQUIRE(WritePlugin(d + "Morrowind.esm", {}, 1020211200));
  REQUIRE(WritePlugin(d + "Kel Data.esm", {{"Morrowind.esm", morrowind}}, 1100000000));
  uint64_t data = PluginLength({{"Morrowind.esm", morrowind}});
  REQUIRE(WritePlugin(d + "Kel Lamps.esp", {{"Morrowind.esm", morrowind}, {"Kel Data.esm", data}}, 1200000000));
  REQUIRE(WritePlugin(d + "Roads.esp", {{"Tamriel_Data.esm", 1}}, 1300000000));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, false));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  NoMorrowindIni(session, game);
  REQUIRE(WriteFileBytes(game.root + "Morrowind.ini", kIni));
  LookAndCancel(session, game);
  ChooseAndConfirm(session, game);
  InstallAndRemove(session, game);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
}
