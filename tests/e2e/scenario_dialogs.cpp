// The Settings dialog (Escape, a new game folder, the folder picker
// cancelled and confirmed, the check box) and the About dialog.
#include <windows.h>

#include "e2e/keyboard.h"
#include "e2e/scenarios.h"
#include "ui/resource_ids.h"

namespace {

// Visits the dialog twice, first left with Escape and then confirmed with OK, and reads the saved
// file in `settings` after each. It has to start with the folders of `game` and prompt-on-remove
// on, as DialogsScenario writes them; `other` supplies the new game folder.
void SettingsDialog(const Session& session, const std::string& settings, const GameFixture& game,
                    const GameFixture& other) {
  PostCommand(session.main, IDM_SETTINGS);
  HWND dialog = WaitForWindow(session, "Settings");
  REQUIRE(dialog);
  Shot("settings", dialog);
  CHECK_EQ(game.root, ItemText(dialog, IDC_GAME_FOLDER));
  CHECK_EQ(game.zips, ItemText(dialog, IDC_ZIP_FOLDER));
  CHECK_EQ(static_cast<LRESULT>(BST_CHECKED), SendDlgItemMessageA(dialog, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0));
  // Escape ends it as Cancel would: the check box cleared meanwhile stays
  // as it was.
  PressButton(dialog, IDC_PROMPT_ON_REMOVE);
  // The box must be seen cleared before Escape goes out. A click that did nothing would also leave
  // it checked afterwards, and the checks below would prove nothing.
  CHECK(WaitUntil("the prompt-on-remove box to be cleared", 5000, [&] {
    return SendDlgItemMessageA(dialog, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  }));
  REQUIRE(BringToFront(dialog));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  SavedSettings kept;
  CHECK(ReadSettings(settings, &kept));
  CHECK(kept.promptOnRemove);
  // The file does not show what the running program holds, so the dialog is opened again; it then
  // stays open for the changes below.
  PostCommand(session.main, IDM_SETTINGS);
  dialog = WaitForWindow(session, "Settings");
  REQUIRE(dialog);
  CHECK_EQ(static_cast<LRESULT>(BST_CHECKED), SendDlgItemMessageA(dialog, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0));

  // The first Change... asks for Morrowind.exe; the new folder shows at once.
  PressButton(dialog, IDC_CHANGE_GAME_FOLDER);
  CHECK(ChooseInFileDialog(session, "Locate Morrowind.exe...", other.root + "Morrowind.exe"));
  // This only gives the dialog time to update; the comparison after it decides.
  WaitUntil("the new game folder in Settings", 5000, [&] { return ItemText(dialog, IDC_GAME_FOLDER) == other.root; });
  CHECK_EQ(other.root, ItemText(dialog, IDC_GAME_FOLDER));

  // The second Change... is the folder picker: cancelled, nothing changes.
  PressButton(dialog, IDC_CHANGE_ZIP_FOLDER);
  HWND picker = WaitForWindow(session, "Browse for Folder");
  CHECK(picker != nullptr);
  if (picker) {
    Shot("folder-picker", picker);
    CHECK(StaticTexts(picker).find("Select default zip file path") != std::string::npos);
    PressButton(picker, IDCANCEL);
    CHECK(WaitUntilGone(picker));
  }
  // Still the first game's zip folder: neither the new game folder nor the cancelled picker may
  // change it.
  CHECK_EQ(game.zips, ItemText(dialog, IDC_ZIP_FOLDER));
  // Confirmed, the folder it has selected becomes the zip folder, ending
  // in '\'.
  PressButton(dialog, IDC_CHANGE_ZIP_FOLDER);
  picker = WaitForWindow(session, "Browse for Folder");
  CHECK(picker != nullptr);
  // Remains the expected value for the saved file if the picker never shows.
  std::string zipFolder = game.zips;
  if (picker) {
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
    CHECK(WaitUntilGone(picker));
    CHECK(WaitUntilHandled(ModList(session.main)));
    zipFolder = ItemText(dialog, IDC_ZIP_FOLDER);
    // The test does not choose the picker's folder, so only its form is checked here, and the path
    // shown is compared with the saved one later.
    CHECK(!zipFolder.empty() && zipFolder.back() == '\\');
  }

  // Escape dropped the earlier change, so the box is checked again and one click clears it.
  PressButton(dialog, IDC_PROMPT_ON_REMOVE);
  CHECK(WaitUntil("the prompt-on-remove box to be cleared", 5000, [&] {
    return SendDlgItemMessageA(dialog, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  }));
  PressButton(dialog, IDOK);
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK_EQ(other.root, saved.gameFolder);
  CHECK_EQ(zipFolder, saved.zipFolder);
  CHECK(!saved.promptOnRemove);
  // Saving new settings must not lose the mod entries kept with them.
  CHECK(saved.Find("Morrowind") != nullptr);
}

// Opens the window twice, once for each way of closing it, and lets the program settle in between
// so that the second command meets a free main window.
void AboutDialog(const Session& session) {
  PostCommand(session.main, IDM_ABOUT);
  HWND about = WaitForWindow(session, "About Kelvane");
  REQUIRE(about);
  Shot("about", about);
  std::string texts = StaticTexts(about);
  CHECK(texts.find("Kelvane v1.5") != std::string::npos);
  CHECK(texts.find("Send questions, comments, or any other suggestions to:") != std::string::npos);
  // Escape ends it, as Cancel would; so does the close box.
  REQUIRE(BringToFront(about));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(about));
  CHECK(WaitUntilSettled(session));
  PostCommand(session.main, IDM_ABOUT);
  about = WaitForWindow(session, "About Kelvane");
  REQUIRE(about);
  ClickCloseBox(about);
  CHECK(WaitUntilGone(about));
  CHECK(WaitUntilSettled(session));
}

}  // namespace

// The settings are written before the program starts, since it is started on their folder. They
// name the first game; the second exists only to be switched to.
void DialogsScenario() {
  std::string work = PrepareScenario("dialogs");
  GameFixture game, other;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  REQUIRE(MakeGame(work + "\\Other Game\\", &other));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, true));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  SettingsDialog(session, settings, game, other);
  AboutDialog(session);
  PostCommand(session.main, IDM_EXIT);
  // Starts as something other than 0, so a code that was never filled in cannot pass for a clean
  // exit.
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
}
