// What the window does with the record and the game folder it stands on:
// a settings file damaged part way, at the start and while the window is
// open, is never shown in part or saved over; a base master that is not
// there asks nothing; a game folder changed in the Settings dialog or by
// kelvactl reaches the Data Files folder at once.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "support/run_program.h"
#include "ui/resource_ids.h"

namespace {

const char kUnread[] = "The list of mods could not be read.";
const char kTooLong[] = "The path of the Data Files folder in that folder would be too long.";

// Ends the program however the scenario leaves: a REQUIRE that fails must
// not leave it running with a window open.
struct StopOnLeave {
  Session& session;
  ~StopOnLeave() { StopKelva(session); }
};

std::string Cfg(const std::string& settings) {
  std::string bytes;
  ReadFileBytes(settings + "\\Kelva.cfg", &bytes);
  return bytes;
}

// A record of the base master and two mods, then the same bytes with the
// first entry's file count far beyond the data: read as far as it goes,
// it would hold no entry at all.
bool WriteRecordAndDamage(const std::string& settings, const GameFixture& game, bool promptOnRemove,
                          std::string* whole, std::string* damaged) {
  if (!WriteSettings(settings, game, promptOnRemove,
                     {{"Alpha", 12, {"Meshes\\alpha.nif"}}, {"Beta", 5, {"beta.esp"}}})) {
    return false;
  }
  *whole = Cfg(settings);
  size_t count = 136 + 4 + game.root.size() + 4 + game.zips.size() + 4 + 4 + 9 + 4;
  if (whole->size() < count + 4 || whole->compare(count, 4, std::string("\x04\0\0\0", 4)) != 0) return false;
  *damaged = *whole;
  damaged->replace(count, 4, "\xff\xff\xff\x7f");
  (*damaged)[9] = 0;  // and the base master not scanned: its save would wipe the rest
  return WriteFileBytes(settings + "\\Kelva.cfg", *damaged);
}

void Exit(Session& session) {
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  StopKelva(session);
}

// At the start: said at once, an empty list, no master scan offered
// (its save would replace the file), every change refused. Once the file
// reads whole again, the next change takes it.
void DamagedAtStart(const std::string& settings, const GameFixture& game) {
  std::string whole, damaged;
  REQUIRE(WriteRecordAndDamage(settings, game, true, &whole, &damaged));
  SetGamePathInRegistry(game.root);
  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartKelva(settings, &session));
  CHECK(AnswerMessageBox(session, "Error", kUnread, IDOK, "damaged-at-start"));
  session.main = WaitForWindow(session, "Kelvane");
  REQUIRE(session.main);
  CHECK(WaitUntilSettled(session));
  CHECK(FindProcessWindow(session, "Scan master files") == nullptr);
  Shot("damaged-main", session.main);
  CheckMainWindow(session.main, {}, -1, "", "with a damaged record");
  PostCommand(session.main, IDM_SETTINGS);
  CHECK(AnswerMessageBox(session, "Error", kUnread, IDOK));
  CHECK(FindProcessWindow(session, "Settings") == nullptr);
  CHECK(WaitUntilSettled(session));
  CHECK(Cfg(settings) == damaged);

  REQUIRE(WriteFileBytes(settings + "\\Kelva.cfg", whole));
  PostCommand(session.main, IDM_SETTINGS);
  HWND dialog = WaitForWindow(session, "Settings");
  CHECK(dialog != nullptr);
  if (dialog) {
    CHECK_EQ(game.root, ItemText(dialog, IDC_GAME_FOLDER));
    PressButton(dialog, IDOK);
    CHECK(WaitUntilGone(dialog));
  }
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Alpha", "Beta"}, -1, "", "once the record reads whole");
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK_EQ((std::vector<std::string>{"Morrowind", "Alpha", "Beta"}), saved.Names());
  Exit(session);
}

// Damaged by another program while the window is open: the window keeps
// what it read, says the file cannot be read before each command, and
// neither changes nor saves anything.
void DamagedWhileOpen(const std::string& settings, const GameFixture& game) {
  std::string whole, damaged;
  REQUIRE(WriteRecordAndDamage(settings, game, false, &whole, &damaged));
  REQUIRE(WriteFileBytes(settings + "\\Kelva.cfg", whole));
  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartToMainWindow(settings, &session));
  CheckMainWindow(session.main, {"Alpha", "Beta"}, -1, "", "at the start");
  REQUIRE(WriteFileBytes(settings + "\\Kelva.cfg", damaged));
  REQUIRE(SelectByName(session.main, "Alpha"));
  const int commands[] = {IDM_INFO, IDM_REMOVE, IDM_SETTINGS};
  for (int command : commands) {
    PostCommand(session.main, command);
    CHECK(AnswerMessageBox(session, "Error", kUnread, IDOK, command == IDM_REMOVE ? "damaged-remove" : nullptr));
    CHECK(WaitUntilSettled(session));
  }
  CheckMainWindow(session.main, {"Alpha", "Beta"}, 0, SizeText(12), "after the refused commands");
  Exit(session);
  CHECK(Cfg(settings) == damaged);
}

// No Morrowind.esm: no question at any start, and nothing written; once it
// is there, the question comes.
void MissingMasterAsksNothing(const std::string& settings, const GameFixture& game) {
  std::string master;
  REQUIRE(ReadFileBytes(game.data + "Morrowind.esm", &master));
  REQUIRE(DeleteFileA((game.data + "Morrowind.esm").c_str()));
  SetGamePathInRegistry(game.root);
  for (int start = 0; start < 2; ++start) {
    Session session;
    StopOnLeave stop{session};
    REQUIRE(StartToMainWindow(settings, &session));
    CHECK(WaitUntilSettled(session));
    CHECK(FindProcessWindow(session, "Scan master files") == nullptr);
    Exit(session);
    CHECK(!FileThere(settings + "\\Kelva.cfg"));
  }
  REQUIRE(WriteFileBytes(game.data + "Morrowind.esm", master));
  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartKelva(settings, &session));
  CHECK(AnswerMessageBox(session, "Scan master files", "Would you like to scan them now?", IDNO));
  session.main = WaitForWindow(session, "Kelvane");
  REQUIRE(session.main);
  Exit(session);
}

// A file of any name in a folder whose path, with "Data Files\", is one
// byte longer than a path holds.
std::string FileInOverlongFolder(const std::string& work) {
  std::string folder = work + "\\";
  while (folder.size() < 246) {
    size_t part = std::min<size_t>(60, 246 - folder.size() - 1);
    folder += std::string(part, 'l') + "\\";
  }
  std::string file = folder + "M.exe";
  WriteFileBytes(file, "MZ");
  return folder.size() == 246 ? file : std::string();
}

void InstallFrom(const Session& session, const std::string& zip) {
  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", zip));
  CHECK(WaitUntilSettled(session));
}

// The Settings dialog refuses a game folder whose Data Files folder would
// not fit and takes another; the next install and the plugin dialog are in
// the new Data Files folder at once. A game folder kelvactl sets while the
// window is open is taken at its next command the same way.
void GameFolderReachesDataFiles(const std::string& work, const std::string& settings, const GameFixture& game,
                                const GameFixture& other) {
  REQUIRE(WriteSettings(settings, game, false));
  REQUIRE(WriteZip(game.zips + "First.zip", {{"Meshes/first.nif", "NIF first"}}));
  REQUIRE(WriteZip(game.zips + "Second.zip", {{"Meshes/second.nif", "NIF second"}}));
  // The plugin is only in the new folder: the dialog finds it by its bare
  // name only when it opens there.
  REQUIRE(DeleteFileA((game.data + "Kel Lamps.esp").c_str()));
  std::string overlong = FileInOverlongFolder(work);
  REQUIRE(!overlong.empty());
  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartToMainWindow(settings, &session));

  PostCommand(session.main, IDM_SETTINGS);
  HWND dialog = WaitForWindow(session, "Settings");
  REQUIRE(dialog);
  PressButton(dialog, IDC_CHANGE_GAME_FOLDER);
  CHECK(ChooseInFileDialog(session, "Locate Morrowind.exe...", overlong));
  CHECK(AnswerMessageBox(session, "Error", kTooLong, IDOK, "game-folder-too-long"));
  CHECK_EQ(game.root, ItemText(dialog, IDC_GAME_FOLDER));
  PressButton(dialog, IDC_CHANGE_GAME_FOLDER);
  CHECK(ChooseInFileDialog(session, "Locate Morrowind.exe...", other.root + "Morrowind.exe"));
  CHECK(WaitUntil("the new game folder in Settings", 5000,
                  [&] { return ItemText(dialog, IDC_GAME_FOLDER) == other.root; }));
  PressButton(dialog, IDOK);
  CHECK(WaitUntilGone(dialog));
  CHECK(WaitUntilSettled(session));

  InstallFrom(session, game.zips + "First.zip");
  CHECK(FileThere(other.data + "Meshes\\first.nif"));
  CHECK(!FileThere(game.data + "Meshes\\first.nif"));
  PostCommand(session.main, IDM_SCAN_PLUGIN);
  CHECK(ChooseInFileDialog(session, "Scan Plugin...", "Kel Lamps.esp", nullptr, "scan-in-new-folder"));
  CHECK(WaitForJob(session, "Scanning Kel Lamps.esp"));
  CHECK(WaitUntilSettled(session));
  Shot("after-new-game-folder", session.main);
  CheckMainWindow(session.main, {"First", "Kel Lamps"}, 1, SizeText(ScanSizeOf(other, KelLampsFiles())),
                  "after the game folder changed");

  // kelvactl sets the first game folder again.
  ProgramRun run;
  CHECK(RunProgram(ProgramPath(KELVACTL_EXE), {"--settings-dir", settings, "settings", "--game-folder", game.root},
                   &run));
  CHECK_EQ(0, run.exitCode);
  InstallFrom(session, game.zips + "Second.zip");
  CHECK(FileThere(game.data + "Meshes\\second.nif"));
  CHECK(!FileThere(other.data + "Meshes\\second.nif"));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK_EQ(game.root, saved.gameFolder);
  CHECK_EQ((std::vector<std::string>{"Morrowind", "First", "Kel Lamps", "Second"}), saved.Names());
  Exit(session);
}

}  // namespace

void RecordsScenario() {
  std::string work = PrepareScenario("records");
  GameFixture game, other;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  REQUIRE(MakeGame(work + "\\Other Game\\", &other));
  for (const char* folder : {"\\start", "\\open", "\\masters", "\\folders"}) MakeFolders(work + folder);
  DamagedAtStart(work + "\\start", game);
  DamagedWhileOpen(work + "\\open", game);
  MissingMasterAsksNothing(work + "\\masters", game);
  GameFolderReachesDataFiles(work, work + "\\folders", game, other);
}
