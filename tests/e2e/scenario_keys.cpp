// The keyboard and the small things a player expects: the main window's
// template in its stored order and Tab, Shift+Tab and the arrow keys in
// the window made from it, Rename with its name selected, the
// "File Already Exists" prompt with Keep All and Replace All and its path
// from Data Files on, the About icon in its rectangle, and the new mod
// selected after an install. Keys go through the X server (xdotool) to the window in front.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

// --- The main window's template, as Kelva.exe carries it -----------------

struct TemplateControl {
  int id;
  std::string kind;  // the window class, in any case: "Button", "Static", "ListBox"
  std::string text;
  int x, y, width, height;
  DWORD style;
};

// Reads a DLGTEMPLATEEX (the form windres writes for DIALOGEX) from the
// bytes of its resource; false when they do not hold one.
struct TemplateReader {
  const BYTE* at;
  const BYTE* end;
  bool ok = true;

  bool Need(size_t bytes) {
    if (ok && static_cast<size_t>(end - at) < bytes) ok = false;
    return ok;
  }
  template <typename T>
  T Take() {
    T value = T();
    if (!Need(sizeof value)) return value;
    memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
  }
  // A string or an ordinal: 0 for none, 0xFFFF and a number, or a
  // NUL-terminated UTF-16 string (ASCII here).
  std::string StringOrOrdinal() {
    WORD first = Take<WORD>();
    if (first == 0xFFFF) {
      switch (Take<WORD>()) {
        case 0x80: return "Button";
        case 0x81: return "Edit";
        case 0x82: return "Static";
        case 0x83: return "ListBox";
        default: return "#ordinal";
      }
    }
    std::string text;
    for (WORD c = first; ok && c != 0; c = Take<WORD>()) text += static_cast<char>(c);
    return text;
  }
  void AlignToDword(const BYTE* start) {
    while (ok && (at - start) % 4 != 0) Take<BYTE>();
  }
};

bool ReadTemplate(int resource, std::vector<TemplateControl>* controls) {
  std::string exe = WindowsPath(KELVA_EXE);
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resource), reinterpret_cast<LPCSTR>(RT_DIALOG));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* start = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  bool ok = false;
  if (start) {
    TemplateReader reader{start, start + SizeofResource(module, found)};
    reader.Take<WORD>();  // version
    bool extended = reader.Take<WORD>() == 0xFFFF;
    reader.Take<DWORD>();  // help id
    reader.Take<DWORD>();  // extended style
    DWORD style = reader.Take<DWORD>();
    WORD count = reader.Take<WORD>();
    for (int i = 0; i < 4; ++i) reader.Take<short>();
    reader.StringOrOrdinal();  // menu
    reader.StringOrOrdinal();  // class
    reader.StringOrOrdinal();  // caption
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
      reader.Take<WORD>();  // point size
      reader.Take<WORD>();  // weight
      reader.Take<BYTE>();  // italic
      reader.Take<BYTE>();  // character set
      reader.StringOrOrdinal();
    }
    for (WORD i = 0; extended && reader.ok && i < count; ++i) {
      reader.AlignToDword(start);
      TemplateControl control;
      reader.Take<DWORD>();  // help id
      reader.Take<DWORD>();  // extended style
      control.style = reader.Take<DWORD>();
      control.x = reader.Take<short>();
      control.y = reader.Take<short>();
      control.width = reader.Take<short>();
      control.height = reader.Take<short>();
      control.id = static_cast<int>(reader.Take<DWORD>());
      control.kind = reader.StringOrOrdinal();
      control.text = reader.StringOrOrdinal();
      WORD extra = reader.Take<WORD>();
      if (reader.Need(extra)) reader.at += extra;
      controls->push_back(control);
    }
    ok = extended && reader.ok;
  }
  FreeLibrary(module);
  return ok;
}

// The controls of template 101 in the order it stores them, each with its
// text, rectangle and the styles it must have; `typeMask` picks the bits of
// the control's kind (push button or default push button, left text) that
// must equal `type`.
struct MainControl {
  int id;
  const char* kind;
  const char* text;
  int x, y, width, height;
  DWORD styles;
  DWORD typeMask, type;
};

const DWORD kListStyles = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
const MainControl kMainTemplate[] = {
    {IDC_STATIC, "Static", "Installed Plugins:", 7, 20, 54, 8, 0, SS_TYPEMASK, SS_LEFT},
    {IDC_MOD_LIST, "ListBox", "", 7, 30, 154, 123, kListStyles, 0, 0},
    {IDC_INSTALL, "Button", "Install...", 175, 102, 50, 14, WS_TABSTOP, BS_TYPEMASK | WS_DISABLED, BS_PUSHBUTTON},
    {IDC_REMOVE, "Button", "Remove", 175, 138, 50, 14, WS_TABSTOP | WS_DISABLED, BS_TYPEMASK, BS_PUSHBUTTON},
    {IDC_STATIC, "Static", "Size:", 7, 159, 16, 8, 0, SS_TYPEMASK, SS_LEFT},
    {IDC_SIZE_DISPLAY, "Static", "", 26, 158, 136, 11, SS_SUNKEN, SS_TYPEMASK, SS_LEFT},
    {IDC_INFO, "Button", "Info...", 175, 30, 50, 14, WS_TABSTOP | WS_DISABLED, BS_TYPEMASK, BS_DEFPUSHBUTTON},
    {IDC_ARCHIVE, "Button", "Archive", 175, 120, 50, 14, WS_TABSTOP | WS_DISABLED, BS_TYPEMASK, BS_PUSHBUTTON},
    {IDC_RENAME, "Button", "Rename", 175, 48, 50, 14, WS_TABSTOP | WS_DISABLED, BS_TYPEMASK, BS_PUSHBUTTON},
};

// Kelva.exe's template 101 holds exactly these controls, in this order,
// whatever order Tab visits them in.
void MainTemplateInStoredOrder() {
  std::vector<TemplateControl> controls;
  REQUIRE(ReadTemplate(IDD_MAIN, &controls));
  const size_t expected = sizeof kMainTemplate / sizeof kMainTemplate[0];
  CHECK_EQ(expected, controls.size());
  for (size_t i = 0; i < controls.size() && i < expected; ++i) {
    const TemplateControl& got = controls[i];
    const MainControl& want = kMainTemplate[i];
    std::string where = "template control " + std::to_string(i) + " (" + want.text + " " +
                        std::to_string(want.id) + ")";
    if (got.id != want.id || _stricmp(got.kind.c_str(), want.kind) != 0 || got.text != want.text || got.x != want.x ||
        got.y != want.y || got.width != want.width || got.height != want.height) {
      RecordFailure(__FILE__, __LINE__,
                    where + " is " + got.kind + " " + Show(got.text) + " " + std::to_string(got.id) + " at " +
                        std::to_string(got.x) + "," + std::to_string(got.y) + " " + std::to_string(got.width) +
                        "x" + std::to_string(got.height));
    }
    if ((got.style & want.styles) != want.styles || (got.style & want.typeMask) != want.type) {
      RecordFailure(__FILE__, __LINE__, where + " has the styles " + std::to_string(got.style));
    }
  }
}

// The main window's controls as the window manager stacks them, which is
// the order the dialog manager's Tab follows: control ids, the labels'
// as -1.
std::vector<std::string> ChildOrder(HWND main) {
  std::vector<std::string> ids;
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ids.push_back(std::to_string(static_cast<short>(GetDlgCtrlID(child))));
  }
  return ids;
}

std::string ControlName(HWND main, HWND control) {
  if (!control) return "(nothing)";
  if (GetParent(control) != main) return "(a window outside the main window)";
  std::string text = WindowText(control);
  return std::to_string(GetDlgCtrlID(control)) + (text.empty() ? "" : " " + text);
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

  // Tab visits the list, then the buttons from top to bottom: the window
  // stacks its controls so, each label before what it names.
  CHECK_EQ(std::vector<std::string>({"-1", "1001", "1006", "1023", "1002", "1022", "1003", "-1", "1004"}),
           ChildOrder(main));
  const int order[] = {IDC_INFO, IDC_RENAME, IDC_INSTALL, IDC_ARCHIVE, IDC_REMOVE, IDC_MOD_LIST};
  std::vector<std::string> expected, visited;
  HWND focused = list;
  for (int id : order) {
    expected.push_back(ControlName(main, GetDlgItem(main, id)));
    CHECK(TypeKeys("Tab"));
    // The focus moves to whatever comes next; which control that is, is
    // what is checked.
    HWND before = focused;
    WaitUntil("the focus to leave " + ControlName(main, before), 3000,
              [&] { return (focused = FocusedControl(main)) != before; });
    visited.push_back(ControlName(main, focused));
    if (id == IDC_RENAME) Shot("main-tab-rename", main);
  }
  CHECK_EQ(expected, visited);
  REQUIRE(WaitForFocus(main, list, 1000));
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
  MainTemplateInStoredOrder();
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
