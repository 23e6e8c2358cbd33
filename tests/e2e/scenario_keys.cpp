// The keyboard and the small things a player expects: Tab, Shift+Tab and
// the arrow keys in the main window, Rename with its name selected, the
// "File Already Exists" prompt with Keep All and Replace All and its path
// from Data Files on, the About icon in its rectangle, and the new mod
// selected after an install. Keys go through the X server (xdotool) to the window in front.
#include <windows.h>

#include <cmath>
#include <string>

#include "e2e/keyboard.h"
#include "e2e/scenarios.h"
#include "ui/file_exists_dialog_ids.h"
#include "ui/resource_ids.h"

namespace {

struct Placed {
  int id;
  int x, y, width, height;  // dialog units, as the template gives them
};

std::string Bytes(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, &bytes) ? bytes : "(missing)";
}

// The control's rectangle in the dialog's client area matches the
// template's dialog units, the dialog's client size in units being
// `width` by `height`; a pixel and a half either way is rounding.
void CheckPlaced(HWND dialog, HWND control, int width, int height, const Placed& placed, const char* where) {
  if (!control) {
    RecordFailure(__FILE__, __LINE__, std::string("no control ") + std::to_string(placed.id) + " in " + where);
    return;
  }
  RECT client;
  GetClientRect(dialog, &client);
  RECT box;
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  double xUnit = static_cast<double>(client.right) / width, yUnit = static_cast<double>(client.bottom) / height;
  const struct {
    const char* what;
    LONG actual;
    double expected;
  } edges[] = {
      {"left", box.left, placed.x * xUnit},
      {"top", box.top, placed.y * yUnit},
      {"width", box.right - box.left, placed.width * xUnit},
      {"height", box.bottom - box.top, placed.height * yUnit},
  };
  for (const auto& edge : edges) {
    if (std::abs(edge.actual - edge.expected) <= 1.5) continue;
    RecordFailure(__FILE__, __LINE__,
                  std::string(where) + ": control " + std::to_string(placed.id) + " " + edge.what + " is " +
                      std::to_string(edge.actual) + " px, expected about " + std::to_string(edge.expected));
  }
}

// Tab, Shift+Tab and the arrow keys, typed into the main window, move the
// focus and the list's selection as in any dialog; Enter presses the
// focused button.
void MainWindowKeys(const Session& session) {
  HWND main = session.main;
  HWND list = ModList(main);
  REQUIRE(BringToFront(main));
  CHECK(WaitForFocus(main, list));
  CHECK(TypeKeys("Down"));
  CHECK(WaitForSelection(list, 0));
  CheckMainWindow(main, {"Alpha", "Beta"}, 0, SizeText(1200), "after Down in the list");
  CHECK(TypeKeys("Down"));
  CHECK(WaitForSelection(list, 1));
  CheckMainWindow(main, {"Alpha", "Beta"}, 1, SizeText(3400), "after a second Down");
  Shot("main-keys", main);

  // Tab visits the list, then the buttons from top to bottom.
  const int order[] = {IDC_INFO, IDC_RENAME, IDC_INSTALL, IDC_ARCHIVE, IDC_REMOVE, IDC_MOD_LIST};
  for (int id : order) {
    CHECK(TypeKeys("Tab"));
    if (!WaitForFocus(main, GetDlgItem(main, id), 1000)) {
      RecordFailure(__FILE__, __LINE__, "Tab did not reach control " + std::to_string(id));
    }
  }
  CHECK(TypeKeys("shift+Tab"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_REMOVE), 1000));
  CHECK(TypeKeys("shift+Tab"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_ARCHIVE), 1000));
  // Between buttons the arrow keys move as Tab does.
  CHECK(TypeKeys("Up"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_INSTALL), 1000));
  CHECK(TypeKeys("Up"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_RENAME), 1000));
  CHECK(TypeKeys("Down"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_INSTALL), 1000));
  CheckMainWindow(main, {"Alpha", "Beta"}, 1, SizeText(3400), "after moving through the buttons");

  // Enter presses the focused button: Rename opens for the selected mod.
  CHECK(TypeKeys("Up Return"));
}

// Rename opens with the name field focused and its whole text selected, so
// that typing replaces the name.
void RenameByKeyboard(const Session& session, const std::string& settings) {
  HWND rename = WaitForWindow(session, "Rename plugin", 3000);
  REQUIRE(rename);
  HWND edit = GetDlgItem(rename, IDC_RENAME_EDIT);
  CHECK(WaitForFocus(rename, edit));
  DWORD selection = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
  CHECK_EQ(0u, static_cast<unsigned>(LOWORD(selection)));
  CHECK_EQ(4u, static_cast<unsigned>(HIWORD(selection)));
  Shot("rename-selected", rename);
  CHECK(TypeText("Gamma"));
  CHECK(WaitForText(edit, "Gamma"));
  CHECK(TypeKeys("Return"));
  CHECK(WaitUntilGone(rename));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Alpha", "Gamma"}, 1, SizeText(3400), "after renaming by keyboard");
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK(saved.Find("Gamma") != nullptr);
}

const Placed kPromptControls[] = {
    {IDC_FILE_EXISTS_PATH, 7, 21, 192, 8},
    {IDC_FILE_EXISTS_KEEP, 91, 73, 50, 14},
    {IDC_FILE_EXISTS_REPLACE, 151, 73, 50, 14},
    {IDC_FILE_EXISTS_KEEP_ALL, 91, 91, 50, 14},
    {IDC_FILE_EXISTS_REPLACE_ALL, 151, 91, 50, 14},
};

HWND WaitForPrompt(const Session& session, const std::string& shownPath, const char* shot) {
  HWND prompt = WaitForWindow(session, "File Already Exists");
  if (!prompt) {
    RecordFailure(__FILE__, __LINE__, "no prompt for " + shownPath);
    return nullptr;
  }
  CHECK_EQ(shownPath, ItemText(prompt, IDC_FILE_EXISTS_PATH));
  if (shot) Shot(shot, prompt);
  return prompt;
}

// The game sits where it is commonly installed, deep enough that the
// target's whole path does not fit the prompt: it shows the path from
// "Data Files" on. Escape keeps the first file; Replace All, reached with
// Tab, replaces the rest without asking again.
void OverlappingInstall(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string lamp = Bytes(game.data + "Textures\\lamp.dds");
  REQUIRE(WriteZip(game.zips + "Overlap.zip", {{"Textures/lamp.dds", "DDS overlap lamp"},
                                              {"Textures/shade.tga", "TGA overlap shade"},
                                              {"Icons/Kel/lamp_icon.tga", "TGA overlap icon"},
                                              {"Meshes/Overlap/new.nif", "NIF new"}}));
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Overlap.zip"));
  HWND prompt = WaitForPrompt(session, "...\\Data Files\\Textures\\lamp.dds", "file-exists-long-path");
  REQUIRE(prompt);
  for (const Placed& placed : kPromptControls) {
    CheckPlaced(prompt, GetDlgItem(prompt, placed.id), 293, 112, placed, "the prompt");
  }
  CHECK_EQ(std::string("The file:\n...\\Data Files\\Textures\\lamp.dds\nalready exists, but the mod being installed "
                       "contains a different version of this file.\nWould you like to keep the existing file, or "
                       "replace it with the new one?"),
           StaticTexts(prompt));
  CHECK_EQ(std::string("Keep"), ItemText(prompt, IDC_FILE_EXISTS_KEEP));
  CHECK_EQ(std::string("Replace"), ItemText(prompt, IDC_FILE_EXISTS_REPLACE));
  CHECK_EQ(std::string("Keep All"), ItemText(prompt, IDC_FILE_EXISTS_KEEP_ALL));
  CHECK_EQ(std::string("Replace All"), ItemText(prompt, IDC_FILE_EXISTS_REPLACE_ALL));
  // Enter answers nothing while no button has the focus.
  CHECK(SendCommand(prompt, IDOK));
  CHECK(IsWindowVisible(prompt));
  REQUIRE(BringToFront(prompt));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(prompt));

  prompt = WaitForPrompt(session, "...\\Data Files\\Textures\\shade.tga", nullptr);
  REQUIRE(prompt);
  REQUIRE(BringToFront(prompt));
  CHECK(WaitForFocus(prompt, GetDlgItem(prompt, IDC_FILE_EXISTS_KEEP)));
  CHECK(TypeKeys("Tab Tab Tab"));
  CHECK(WaitForFocus(prompt, GetDlgItem(prompt, IDC_FILE_EXISTS_REPLACE_ALL)));
  CHECK(TypeKeys("Return"));
  CHECK(WaitUntilGone(prompt));
  // No third question: settled means no other window came.
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(lamp, Bytes(game.data + "Textures\\lamp.dds"));
  CHECK_EQ(std::string("TGA overlap shade"), Bytes(game.data + "Textures\\shade.tga"));
  CHECK_EQ(std::string("TGA overlap icon"), Bytes(game.data + "Icons\\Kel\\lamp_icon.tga"));

  // The new mod is the selected one, with its size shown. The settings
  // file is written just after the window takes input again.
  SavedSettings saved;
  const SavedMod* overlap = nullptr;
  for (int tries = 0; !overlap && tries < 100; ++tries, Sleep(20)) {
    if (ReadSettings(settings, &saved)) overlap = saved.Find("Overlap");
  }
  if (!overlap) RecordFailure(__FILE__, __LINE__, "Overlap is not saved; the settings hold " + Show(saved.Names()));
  REQUIRE(overlap);
  CheckMainWindow(session.main, {"Alpha", "Gamma", "Overlap"}, 2, SizeText(overlap->totalSize),
                  "after installing Overlap");
  Shot("main-after-install", session.main);
}

BOOL CALLBACK FindIconControl(HWND window, LPARAM lParam) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (_stricmp(name, "Static") != 0 || (GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = window;
  return FALSE;
}

// The icon keeps the rectangle its template gives it.
void AboutIcon(const Session& session) {
  PostCommand(session.main, IDM_ABOUT);
  HWND about = WaitForWindow(session, "About Kelvane");
  REQUIRE(about);
  Shot("about-icon", about);
  HWND icon = nullptr;
  EnumChildWindows(about, FindIconControl, reinterpret_cast<LPARAM>(&icon));
  REQUIRE(icon);
  CheckPlaced(about, icon, 208, 92, {IDC_STATIC, 93, 20, 20, 20}, "the About dialog");
  CheckPlaced(about, GetDlgItem(about, IDOK), 208, 92, {IDOK, 77, 71, 50, 14}, "the About dialog");
  PressButton(about, IDOK);
  CHECK(WaitUntilGone(about));
}

// With the game in a short folder the prompt shows the whole path; Keep
// All keeps both differing files and asks once.
void ShortPathKeepAll(const std::string& work) {
  const std::string root = "C:\\G\\";
  RemoveTree("C:\\G");
  GameFixture game;
  REQUIRE(MakeGame(root, &game));
  std::string settings = work + "\\settings short";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, true));
  std::string lamp = Bytes(game.data + "Textures\\lamp.dds"), shade = Bytes(game.data + "Textures\\shade.tga");
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Conflict.zip"));
  HWND prompt = WaitForPrompt(session, "C:\\G\\Data Files\\Textures\\lamp.dds", "file-exists-short-path");
  if (prompt) {
    PressButton(prompt, IDC_FILE_EXISTS_KEEP_ALL);
    CHECK(WaitUntilGone(prompt));
  }
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(lamp, Bytes(game.data + "Textures\\lamp.dds"));
  CHECK_EQ(shade, Bytes(game.data + "Textures\\shade.tga"));
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  StopKelva(session);
  RemoveTree("C:\\G");
}

}  // namespace

void KeysScenario() {
  std::string work = PrepareScenario("keys");
  const std::string root = "C:\\Program Files\\Bethesda Softworks\\Morrowind\\";
  RemoveTree("C:\\Program Files\\Bethesda Softworks");
  GameFixture game;
  REQUIRE(MakeGame(root, &game));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, true,
                        {{"Alpha", 1200, {"Meshes\\alpha.nif"}}, {"Beta", 3400, {"Meshes\\beta.nif"}}}));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  MainWindowKeys(session);
  RenameByKeyboard(session, settings);
  OverlappingInstall(session, settings, game);
  AboutIcon(session);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
  RemoveTree("C:\\Program Files\\Bethesda Softworks");
  ShortPathKeepAll(work);
}
