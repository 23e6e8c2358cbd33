// Working on recorded mods: Rename (a taken name, an empty or blank name, a
// leading '|', the typing limit, Cancel), Archive, Scan & Archive confirmed and cancelled, Remove
// with and without its question.
#include <windows.h>

#include "e2e/scenarios.h"
#include "ui/resource_ids.h"

namespace {

const char kTaken[] = "Name already in use.  Please use a unique mod name.";
const char kNoName[] = "Please enter a name for the mod.";
const char kRemoveQuestion[] = "Are you sure you want to remove the selected plugin?";

std::string SettingsBytes(const std::string& folder) {
  std::string bytes;
  ReadFileBytes(folder + "\\Kelva.cfg", &bytes);
  return bytes;
}

const std::vector<std::string> kTreeFiles = {"Meshes\\Tree\\oak.nif", "Textures\\Tree\\oak bark.dds",
                                              "Tree Pack.esp"};

struct ModsFixture {
  std::string settings;
  std::string out;  // where the archives go
  GameFixture game;
};

// Extends a file to `length` bytes without writing them.
bool GrowSparse(const std::string& path, unsigned long long length) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(length);
  bool grown = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return grown;
}

HWND OpenRename(const Session& session) {
  PressButton(session.main, IDC_RENAME);
  return WaitForWindow(session, "Rename plugin");
}

void RenameRefusedAndMarked(const Session& session, const ModsFixture& f) {
  std::string before = SettingsBytes(f.settings);
  REQUIRE(SelectByName(session.main, "Kel Lamps"));
  HWND rename = OpenRename(session);
  REQUIRE(rename);
  CHECK_EQ(std::string("Kel Lamps"), ItemText(rename, IDC_RENAME_EDIT));
  Shot("rename", rename);
  SetItemText(rename, IDC_RENAME_EDIT, "tree PACK");
  PressButton(rename, IDOK);
  CHECK(WaitUntilGone(rename));
  CHECK(AnswerMessageBox(session, "Error", kTaken, IDOK, "rename-taken"));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Kel Lamps", "Tree Pack", "Zed"}, 0, SizeText(ScanSizeOf(f.game, KelLampsFiles())),
                  "after a refused rename");
  CHECK(before == SettingsBytes(f.settings));

  // A base game entry's name is in use even before its master is scanned:
  // the mod would take the place of the entry the scan makes.
  rename = OpenRename(session);
  REQUIRE(rename);
  SetItemText(rename, IDC_RENAME_EDIT, "bloodmoon");
  PressButton(rename, IDOK);
  CHECK(WaitUntilGone(rename));
  CHECK(AnswerMessageBox(session, "Error", kTaken, IDOK));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Kel Lamps", "Tree Pack", "Zed"}, 0, SizeText(ScanSizeOf(f.game, KelLampsFiles())),
                  "after renaming to a base game entry's name");
  CHECK(before == SettingsBytes(f.settings));

  // An empty or blank name would be a row that shows nothing.
  for (const char* typed : {"", "   "}) {
    rename = OpenRename(session);
    REQUIRE(rename);
    SetItemText(rename, IDC_RENAME_EDIT, typed);
    PressButton(rename, IDOK);
    CHECK(WaitUntilGone(rename));
    CHECK(AnswerMessageBox(session, "Error", kNoName, IDOK, typed[0] ? "rename-blank" : "rename-empty"));
    CHECK(WaitUntilSettled(session));
    CheckMainWindow(session.main, {"Kel Lamps", "Tree Pack", "Zed"}, 0,
                    SizeText(ScanSizeOf(f.game, KelLampsFiles())), "after renaming to an empty or blank name");
    CHECK(before == SettingsBytes(f.settings));
  }

  // Typing stops at 64 characters; Cancel keeps the old name.
  rename = OpenRename(session);
  REQUIRE(rename);
  HWND edit = GetDlgItem(rename, IDC_RENAME_EDIT);
  SetItemText(rename, IDC_RENAME_EDIT, "");
  for (int i = 0; i < 70; ++i) PostMessageA(edit, WM_CHAR, 'a' + i % 26, 1);
  CHECK(WaitUntilHandled(ModList(session.main)));
  CHECK_EQ(64ul, static_cast<unsigned long>(ItemText(rename, IDC_RENAME_EDIT).size()));
  PressButton(rename, IDCANCEL);
  CHECK(WaitUntilGone(rename));
  CHECK(WaitUntilSettled(session));
  CHECK(before == SettingsBytes(f.settings));

  // A leading '|' is the mark of a temporary entry: the name gets '!'.
  rename = OpenRename(session);
  REQUIRE(rename);
  SetItemText(rename, IDC_RENAME_EDIT, "|Lamps");
  PressButton(rename, IDOK);
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"!Lamps", "Tree Pack", "Zed"}, 0, SizeText(ScanSizeOf(f.game, KelLampsFiles())),
                  "after renaming to |Lamps");
  SavedSettings saved;
  CHECK(ReadSettings(f.settings, &saved));
  CHECK(saved.Find("Kel Lamps") == nullptr);
  const SavedMod* renamed = saved.Find("!Lamps");
  CHECK(renamed != nullptr);
  if (renamed) {
    CHECK_EQ(KelLampsFiles(), renamed->files);
  }

  // Its own name in other letters is no clash, and it stays selected.
  rename = OpenRename(session);
  REQUIRE(rename);
  CHECK_EQ(std::string("!Lamps"), ItemText(rename, IDC_RENAME_EDIT));
  SetItemText(rename, IDC_RENAME_EDIT, "!LAMPS");
  PressButton(rename, IDOK);
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"!LAMPS", "Tree Pack", "Zed"}, 0, SizeText(ScanSizeOf(f.game, KelLampsFiles())),
                  "after renaming to its own name in capitals");
}

void ArchiveSelected(const Session& session, const ModsFixture& f) {
  std::string before = SettingsBytes(f.settings);
  REQUIRE(SelectByName(session.main, "Tree Pack"));
  PressButton(session.main, IDC_ARCHIVE);
  std::string proposed;
  CHECK(ChooseInFileDialog(session, "Archive Plugin...", f.out + "Tree Pack.zip", &proposed, "archive-dialog"));
  CHECK_EQ(std::string("Tree Pack.zip"), proposed);
  CHECK(WaitForJob(session, "Archiving Tree Pack"));
  CHECK(WaitUntilSettled(session));
  std::vector<std::string> names;
  CHECK(ReadZipNames(f.out + "Tree Pack.zip", &names));
  CHECK_EQ(kTreeFiles, names);
  CheckMainWindow(session.main, {"!LAMPS", "Tree Pack", "Zed"}, 1, "12345 Bytes", "after Archive");
  CHECK(before == SettingsBytes(f.settings));

  // An archive that cannot be written is reported. A recorded file grown
  // past what a zip entry holds (5 GB, sparse) stands in for a full disk.
  std::string plugin = f.game.data + "Tree Pack.esp", pluginBytes;
  REQUIRE(ReadFileBytes(plugin, &pluginBytes));
  REQUIRE(GrowSparse(plugin, 5ull << 30));
  PressButton(session.main, IDC_ARCHIVE);
  CHECK(ChooseInFileDialog(session, "Archive Plugin...", f.out + "Blocked.zip"));
  CHECK(AnswerMessageBox(session, "Error", "The archive could not be written.", IDOK, "archive-failed"));
  CHECK(WaitUntilSettled(session));
  CHECK(!FileThere(f.out + "Blocked.zip"));
  CHECK(before == SettingsBytes(f.settings));
  CHECK(WriteFileBytes(plugin, pluginBytes));
}

// The plugin is scanned into a temporary entry, archived under its plain
// name and forgotten: list, selection and settings file stay as they were.
void ScanAndArchive(const Session& session, const ModsFixture& f) {
  std::string before = SettingsBytes(f.settings);
  PostCommand(session.main, IDM_SCAN_AND_ARCHIVE);
  CHECK(ChooseInFileDialog(session, "Scan Plugin...", f.game.data + "Kel Lamps.esp"));
  // The temporary entry's '|' shows in no caption.
  CHECK(WaitForJob(session, "Scanning Kel Lamps.esp"));
  std::string proposed;
  CHECK(ChooseInFileDialog(session, "Archive Plugin...", f.out + "Lamps again.zip", &proposed));
  CHECK_EQ(std::string("Kel Lamps.zip"), proposed);
  CHECK(WaitForJob(session, "Archiving Kel Lamps", "archive-progress"));
  CHECK(WaitUntilSettled(session));
  std::vector<std::string> names;
  CHECK(ReadZipNames(f.out + "Lamps again.zip", &names));
  CHECK_EQ(KelLampsFiles(), names);
  CheckMainWindow(session.main, {"!LAMPS", "Tree Pack", "Zed"}, 1, "12345 Bytes", "after Scan & Archive");
  CHECK(before == SettingsBytes(f.settings));

  // Cancelled at the save dialog: no archive, nothing else changed either.
  PostCommand(session.main, IDM_SCAN_AND_ARCHIVE);
  CHECK(ChooseInFileDialog(session, "Scan Plugin...", f.game.data + "Kel Lamps.esp"));
  CHECK(WaitForJob(session, "Scanning Kel Lamps.esp"));
  CHECK(CancelFileDialog(session, "Archive Plugin..."));
  CHECK(WaitUntilSettled(session));
  CHECK(!FileThere(f.out + "Kel Lamps.zip"));
  CheckMainWindow(session.main, {"!LAMPS", "Tree Pack", "Zed"}, 1, "12345 Bytes",
                  "after Scan & Archive cancelled");
  CHECK(before == SettingsBytes(f.settings));
  // The selected mod is the current one again: Info shows it.
  PressButton(session.main, IDC_INFO);
  HWND info = WaitForWindow(session, "Tree Pack");
  CHECK(info != nullptr);
  if (info) {
    CHECK_EQ(kTreeFiles, ListItems(GetDlgItem(info, IDC_INFO_FILES)));
    PressButton(info, IDOK);
    WaitUntilGone(info);
  }
}

void RemoveWithQuestion(const Session& session, const ModsFixture& f) {
  const std::string& d = f.game.data;
  std::string before = SettingsBytes(f.settings);
  REQUIRE(SelectByName(session.main, "Tree Pack"));
  PressButton(session.main, IDC_REMOVE);
  CHECK(AnswerMessageBox(session, "Remove", kRemoveQuestion, IDNO, "remove-question"));
  CHECK(WaitUntilSettled(session));
  CHECK(FileThere(d + "Tree Pack.esp"));
  CHECK(before == SettingsBytes(f.settings));
  CheckMainWindow(session.main, {"!LAMPS", "Tree Pack", "Zed"}, 1, "12345 Bytes", "after declining Remove");

  PressButton(session.main, IDC_REMOVE);
  CHECK(AnswerMessageBox(session, "Remove", kRemoveQuestion, IDYES));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"!LAMPS", "Zed"}, -1, "", "after Remove");
  // The menu items follow the buttons back to gray: Info, Rename | Install,
  // Scan plugin | Archive, Remove | Plugins | Exit.
  CHECK_EQ(std::string("ggeeggee"), MenuItemStates(session, "menu-after-remove"));
  for (const std::string& file : kTreeFiles) CHECK(!FileThere(d + file));
  CHECK(!FolderThere(d + "Meshes\\Tree"));
  CHECK(!FolderThere(d + "Textures\\Tree"));
  CHECK(FolderThere(d + "Meshes\\Kel"));
  SavedSettings saved;
  CHECK(ReadSettings(f.settings, &saved));
  CHECK(saved.Find("Tree Pack") == nullptr);
}

// With promptOnRemove cleared in Settings, Remove asks nothing.
void RemoveWithoutQuestion(const Session& session, const ModsFixture& f) {
  PostCommand(session.main, IDM_SETTINGS);
  HWND settings = WaitForWindow(session, "Settings");
  REQUIRE(settings);
  CHECK_EQ(static_cast<LRESULT>(BST_CHECKED), SendDlgItemMessageA(settings, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0));
  PressButton(settings, IDC_PROMPT_ON_REMOVE);
  CHECK(WaitUntil("the prompt-on-remove box to be cleared", 5000, [&] {
    return SendDlgItemMessageA(settings, IDC_PROMPT_ON_REMOVE, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  }));
  PressButton(settings, IDOK);
  CHECK(WaitUntilSettled(session));
  SavedSettings saved;
  CHECK(ReadSettings(f.settings, &saved));
  CHECK(!saved.promptOnRemove);

  REQUIRE(SelectByName(session.main, "Zed"));
  CHECK_EQ(std::string("0 Bytes"), ItemText(session.main, IDC_SIZE_DISPLAY));
  PressButton(session.main, IDC_REMOVE);
  CHECK(WaitUntilSettled(session));
  CHECK(FindProcessWindow(session, "Remove") == nullptr);
  CheckMainWindow(session.main, {"!LAMPS"}, -1, "", "after Remove without the question");
  CHECK(ReadSettings(f.settings, &saved));
  CHECK(saved.Find("Zed") == nullptr);
  CHECK(saved.Find("!LAMPS") != nullptr);
}

}  // namespace

void ModsScenario() {
  std::string work = PrepareScenario("mods");
  ModsFixture f;
  REQUIRE(MakeGame(work + "\\Game\\", &f.game));
  f.settings = work + "\\settings";
  f.out = work + "\\Out\\";
  MakeFolders(f.settings);
  MakeFolders(f.out);
  // Tree Pack as an install would have left it; Kel Lamps as a scan would
  // have recorded it; Zed with nothing at all.
  for (const std::string& file : kTreeFiles) REQUIRE(WriteFileBytes(f.game.data + file, "bytes of " + file));
  SavedMod tree{"Tree Pack", 12345, kTreeFiles};
  SavedMod lamps{"Kel Lamps", ScanSizeOf(f.game, KelLampsFiles()), KelLampsFiles()};
  SavedMod zed{"Zed", 0, {}};
  REQUIRE(WriteSettings(f.settings, f.game, true, {tree, lamps, zed}));
  Session session;
  REQUIRE(StartToMainWindow(f.settings, &session));
  CheckMainWindow(session.main, {"Kel Lamps", "Tree Pack", "Zed"}, -1, "", "at the start");
  RenameRefusedAndMarked(session, f);
  ArchiveSelected(session, f);
  ScanAndArchive(session, f);
  RemoveWithQuestion(session, f);
  RemoveWithoutQuestion(session, f);
  ClickCloseBox(session.main);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
}
