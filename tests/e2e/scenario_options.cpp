// Archives of options and the messages an install ends with: the options
// dialog worked by the keyboard (Space, Tab, Enter, Escape) and by Cancel,
// an archive protected by a password, the entries left out named in a list,
// and the focus back on the list after Remove.
#include <windows.h>

#include <string>
#include <vector>

#include "archive/zip_builder.h"
#include "e2e/keyboard.h"
#include "e2e/scenarios.h"
#include "ui/options_dialog_ids.h"
#include "ui/resource_ids.h"

namespace {

const char kRemoveQuestion[] = "Are you sure you want to remove the selected plugin?";

std::string Bytes(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, &bytes) ? bytes : "(missing)";
}

std::string SettingsBytes(const std::string& folder) { return Bytes(folder + "\\Kelva.cfg"); }

bool WriteArchive(const std::string& path, const std::vector<ZipEntryPlan>& entries) {
  return WriteFileBytes(path, BuildZip(entries));
}

bool MakeArchives(const GameFixture& game) {
  bool ok = WriteArchive(game.zips + "Lanterns.zip", {{"Lanterns/00 Core/Meshes/Lantern/l.nif", "NIF core lantern"},
                                                      {"Lanterns/00 Core/Lanterns.esp", "TES3 lanterns"},
                                                      {"Lanterns/01 Hi-Res/Meshes/Lantern/l.nif", "NIF hi-res"},
                                                      {"Lanterns/02 Patch/Lanterns Patch.esp", "TES3 patch"},
                                                      {"Lanterns/readme.txt", "Read me first."}});
  ok = ok && WriteArchive(game.zips + "Choices.zip",
                          {{"Alpha/Meshes/a.nif", "NIF alpha"}, {"Beta/Textures/b.dds", "DDS beta"}});
  ZipEntryPlan secret{"Meshes/Secret/s.nif", "NIF secret", 0};
  secret.encrypted = true;
  ZipEntryPlan secretPlugin{"Secret.esp", "TES3 secret", 0};
  secretPlugin.encrypted = true;
  ok = ok && WriteArchive(game.zips + "Secret.zip", {secret, secretPlugin, {"readme.txt", "The password is..."}});
  // Twelve entries whose data is damaged, and one that installs.
  std::vector<ZipEntryPlan> many = {{"Meshes/Many/good.nif", "NIF good"}};
  for (int i = 1; i <= 12; ++i) {
    char name[64];
    snprintf(name, sizeof name, "Meshes/Many/bad%02d.nif", i);
    ZipEntryPlan bad{name, std::string(3000, static_cast<char>('a' + i))};
    bad.damageData = true;
    many.push_back(bad);
  }
  return ok && WriteArchive(game.zips + "Many Damaged.zip", many);
}

HWND StartInstall(const Session& session, const GameFixture& game, const char* archive) {
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + archive));
  return WaitForWindow(session, "Install Options");
}

// The dialog lists the options in name order with the core checked; Down
// and Space check the second, Tab reaches OK and Enter installs both, the
// later one's mesh in the place of the core's.
void ChooseByKeyboard(const Session& session, const std::string& settings, const GameFixture& game) {
  HWND dialog = StartInstall(session, game, "Lanterns.zip");
  REQUIRE(dialog);
  HWND list = GetDlgItem(dialog, IDC_OPTIONS_LIST);
  Shot("options", dialog);
  CHECK_EQ(std::vector<std::string>({"00 Core", "01 Hi-Res", "02 Patch"}), ListViewItems(list));
  CHECK_EQ(std::vector<bool>({true, false, false}), ListViewChecks(list));
  CHECK(ItemEnabled(dialog, IDOK));
  CHECK(StaticTexts(dialog).find("Check those to install") != std::string::npos);
  REQUIRE(BringToFront(dialog));
  CHECK(WaitForFocus(dialog, list));
  CHECK(TypeKeys("Down space"));
  CHECK(WaitUntil("the second option to be checked", 3000,
                  [&] { return ListViewChecks(list) == std::vector<bool>({true, true, false}); }));
  Shot("options-two-checked", dialog);
  CHECK(TypeKeys("Tab"));
  CHECK(WaitForFocus(dialog, GetDlgItem(dialog, IDOK)));
  CHECK(TypeKeys("Return"));
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(std::string("NIF hi-res"), Bytes(game.data + "Meshes\\Lantern\\l.nif"));
  CHECK(!FileThere(game.data + "Lanterns Patch.esp"));
  CHECK(!FileThere(game.data + "readme.txt"));
  CHECK(!FolderThere(game.data + "00 Core"));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Lanterns");
  REQUIRE(mod);
  CHECK_EQ(std::vector<std::string>({"Lanterns.esp", "Meshes\\Lantern\\l.nif"}), mod->files);
  CheckMainWindow(session.main, {"Lanterns"}, 0, SizeText(mod->totalSize), "after installing two options");
}

// With no core among them nothing is checked and OK waits for a check;
// Escape and Cancel install nothing.
void CancelInstallsNothing(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string before = SettingsBytes(settings);
  HWND dialog = StartInstall(session, game, "Choices.zip");
  REQUIRE(dialog);
  HWND list = GetDlgItem(dialog, IDC_OPTIONS_LIST);
  CHECK_EQ(std::vector<std::string>({"Alpha", "Beta"}), ListViewItems(list));
  CHECK_EQ(std::vector<bool>({false, false}), ListViewChecks(list));
  CHECK(!ItemEnabled(dialog, IDOK));
  Shot("options-none-checked", dialog);
  // Enter does nothing while no option is checked.
  CHECK(SendCommand(dialog, IDOK));
  CHECK(IsWindowVisible(dialog));
  REQUIRE(BringToFront(dialog));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  CHECK(before == SettingsBytes(settings));

  dialog = StartInstall(session, game, "Choices.zip");
  REQUIRE(dialog);
  REQUIRE(BringToFront(dialog));
  CHECK(TypeKeys("space"));
  CHECK(WaitUntil("OK to be enabled", 3000, [&] { return ItemEnabled(dialog, IDOK); }));
  PressButton(dialog, IDCANCEL);
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));
  CHECK(before == SettingsBytes(settings));
  CHECK(!FileThere(game.data + "Meshes\\a.nif"));
  CheckMainWindow(session.main, {"Lanterns"}, 0, ItemText(session.main, IDC_SIZE_DISPLAY), "after Cancel");
}

void MessagesOfAnInstall(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string before = SettingsBytes(settings);
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Secret.zip"));
  CHECK(AnswerMessageBox(session, "Error", "The archive is protected by a password.", IDOK, "install-password"));
  CHECK(WaitUntilSettled(session));
  CHECK(before == SettingsBytes(settings));
  CHECK(!FileThere(game.data + "Secret.esp"));

  // The first ten left out are named with why, then how many more.
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Many Damaged.zip"));
  HWND box = WaitForWindow(session, "Install");
  REQUIRE(box);
  Shot("install-skipped-list", box);
  std::string expected = "12 files of the archive could not be installed.\n";
  for (int i = 1; i <= 10; ++i) {
    char line[80];
    snprintf(line, sizeof line, "\nMeshes/Many/bad%02d.nif: its data is damaged", i);
    expected += line;
  }
  expected += "\nand 2 more";
  CHECK_EQ(expected, StaticTexts(box));
  PressButton(box, IDOK);
  CHECK(WaitUntilGone(box));
  CHECK(WaitUntilSettled(session));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Many Damaged");
  CHECK(mod != nullptr);
  if (mod) CHECK_EQ(std::vector<std::string>{"Meshes\\Many\\good.nif"}, mod->files);
}

// Remove pressed from the keyboard disables itself with its mod gone: the
// list takes the focus back, so that Tab goes on.
void FocusAfterRemove(const Session& session) {
  HWND main = session.main;
  HWND list = ModList(main);
  REQUIRE(SelectByName(main, "Many Damaged"));
  REQUIRE(BringToFront(main));
  HWND remove = GetDlgItem(main, IDC_REMOVE);
  for (int tabs = 0; tabs < 8 && FocusedControl(main) != remove; ++tabs) {
    HWND before = FocusedControl(main);
    CHECK(TypeKeys("Tab"));
    WaitUntil("the focus to move on", 3000, [&] { return FocusedControl(main) != before; });
  }
  REQUIRE(WaitForFocus(main, remove));
  CHECK(TypeKeys("Return"));
  CHECK(AnswerMessageBox(session, "Remove", kRemoveQuestion, IDYES));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(std::vector<std::string>({"Lanterns"}), ListItems(list));
  CHECK(!ItemEnabled(main, IDC_REMOVE));
  CHECK(WaitForFocus(main, list));
  Shot("main-focus-after-remove", main);
  // Only Install is enabled: Tab comes to it.
  CHECK(TypeKeys("Tab"));
  CHECK(WaitForFocus(main, GetDlgItem(main, IDC_INSTALL)));
}

}  // namespace

void OptionsScenario() {
  std::string work = PrepareScenario("options");
  GameFixture game;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  REQUIRE(MakeArchives(game));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, true));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  ChooseByKeyboard(session, settings, game);
  CancelInstallsNothing(session, settings, game);
  MessagesOfAnInstall(session, settings, game);
  FocusAfterRemove(session);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
}
