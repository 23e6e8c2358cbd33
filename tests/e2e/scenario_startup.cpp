// First starts: the game folder from the registry, from the user, or from
// nowhere; the master scan question answered No and Yes; a start with
// everything known; leaving by the close box and by Exit.
#include <windows.h>

#include "e2e/scenarios.h"
#include "ui/resource_ids.h"

namespace {

const char kQuestion[] = "One or more master files must be scanned for sound effect dependencies.";
const char kQuestionEnd[] = "Would you like to scan them now?";

const std::vector<std::string> kBaseEntry = {"Morrowind.esm", "Sound\\Fx\\item\\bookpag1.wav",
                                              "Sound\\Vo\\d\\hello.mp3", "Sound\\Cr\\rat\\moan.wav"};

bool AnswerScanQuestion(const Session& session, int answer, const char* shot) {
  HWND box = WaitForWindow(session, "Scan master files");
  if (!box) return false;
  std::string text = StaticTexts(box);
  CHECK(text.find(kQuestion) != std::string::npos);
  CHECK(text.find(kQuestionEnd) != std::string::npos);
  return AnswerMessageBox(session, "Scan master files", kQuestionEnd, answer, shot);
}

void ExpectExit(Session& session, const char* how) {
  DWORD code = 1234;
  bool ended = WaitForExit(session, 8000, &code);
  if (!ended) RecordFailure(__FILE__, __LINE__, std::string("still running after ") + how);
  CHECK_EQ(0ul, code);
  if (!ended) StopKelva(session);
}

// Registry value present, no settings file: no question about the game
// folder. No to the master scan leaves nothing written; the close box ends
// the program.
void RegistryPresentScanDeclined(const std::string& settings, const GameFixture& game) {
  std::string registryValue = game.root.substr(0, game.root.size() - 1);  // the program adds the '\'
  SetGamePathInRegistry(registryValue);
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(FindProcessWindow(session, "Locate Morrowind.exe...") == nullptr);
  CHECK(AnswerScanQuestion(session, IDNO, "scan-question"));
  session.main = WaitForWindow(session, "Kelvane");
  if (!session.main) StopKelva(session);
  REQUIRE(session.main);
  Shot("main-empty", session.main);
  CheckMainWindow(session.main, {}, -1, "", "at the first start");
  CheckMenuItemsGrayed(session);
  ClickCloseBox(session.main);
  ExpectExit(session, "the close box");
  CHECK(!FileThere(settings + "\\Kelva.cfg"));
}

// The same start again: the question comes back; Yes scans the base master
// with the Data Files folder taken from the registry's path.
void RegistryPresentScanAccepted(const std::string& settings, const GameFixture& game) {
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(AnswerScanQuestion(session, IDYES, nullptr));
  CHECK(WaitForJob(session, "Scanning Morrowind.esm", "master-scan-progress"));
  session.main = WaitForWindow(session, "Kelvane");
  if (!session.main) StopKelva(session);
  REQUIRE(session.main);
  CheckMainWindow(session.main, {}, -1, "", "after the master scan");
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK_EQ(0x15000u, saved.version);
  CHECK_EQ(game.root, saved.gameFolder);
  CHECK(saved.baseScanned);
  const SavedMod* base = saved.Find("Morrowind");
  CHECK(base != nullptr);
  if (base) {
    CHECK_EQ(kBaseEntry, base->files);
    CHECK_EQ(ScanSize(game.data + "Morrowind.esm"), base->totalSize);
  }
  std::string before;
  ReadFileBytes(settings + "\\Kelva.cfg", &before);
  PostCommand(session.main, IDM_EXIT);
  ExpectExit(session, "Exit");
  std::string after;
  ReadFileBytes(settings + "\\Kelva.cfg", &after);
  CHECK(before == after);
}

// Everything known from the settings file: straight to the main window.
void SettingsKnown(const std::string& settings) {
  SetGamePathInRegistry("");
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  CHECK(FindProcessWindow(session, "Scan master files") == nullptr);
  CHECK(FindProcessWindow(session, "Locate Morrowind.exe...") == nullptr);
  ClickCloseBox(session.main);
  ExpectExit(session, "the close box");
}

// No registry value: the user is asked for Morrowind.exe, and its folder
// becomes the game folder.
void GameChosenByUser(const std::string& settings, const GameFixture& game) {
  SetGamePathInRegistry("");
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(ChooseInFileDialog(session, "Locate Morrowind.exe...", game.root + "Morrowind.exe", nullptr,
                           "locate-morrowind"));
  CHECK(AnswerScanQuestion(session, IDYES, nullptr));
  session.main = WaitForWindow(session, "Kelvane");
  if (!session.main) StopKelva(session);
  REQUIRE(session.main);
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  CHECK_EQ(game.root, saved.gameFolder);
  CHECK(saved.Find("Morrowind") != nullptr);
  PostCommand(session.main, IDM_EXIT);
  ExpectExit(session, "Exit");
}

const char kNeedsGameFolder[] = "Kelvane needs the Morrowind folder to work, and will now close.";

// No registry value and the user cancels: the program says why it closes,
// ends with 0 and writes nothing.
void GameNotChosen(const std::string& settings) {
  SetGamePathInRegistry("");
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(CancelFileDialog(session, "Locate Morrowind.exe..."));
  CHECK(AnswerMessageBox(session, "Kelvane", kNeedsGameFolder, IDOK, "no-game-folder"));
  ExpectExit(session, "cancelling the game folder");
  CHECK(!FileThere(settings + "\\Kelva.cfg"));
}

// A file of the oldest version holds no game folder: it is looked up
// again, here in the registry, and the mods it holds are listed.
void OldestVersionLooksAgain(const std::string& settings, const GameFixture& game) {
  REQUIRE(WriteSettingsBytes(settings, 0x10000, "", {"Old Mod", "Morrowind"}));
  std::string before;
  ReadFileBytes(settings + "\\Kelva.cfg", &before);
  SetGamePathInRegistry(game.root);
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(AnswerScanQuestion(session, IDNO, nullptr));
  session.main = WaitForWindow(session, "Kelvane");
  if (!session.main) StopKelva(session);
  REQUIRE(session.main);
  CHECK(FindProcessWindow(session, "Locate Morrowind.exe...") == nullptr);
  CheckMainWindow(session.main, {"Old Mod"}, -1, "", "with a file of the oldest version");
  PostCommand(session.main, IDM_EXIT);
  ExpectExit(session, "Exit");
  std::string after;
  ReadFileBytes(settings + "\\Kelva.cfg", &after);
  CHECK(before == after);
}

// A file of the current version whose game folder came out empty (a
// damaged file) is treated as holding none: without a registry value the
// user is asked, and cancelling ends the program with the file untouched.
void EmptyGameFolderLooksAgain(const std::string& settings) {
  REQUIRE(WriteSettingsBytes(settings, 0x15000, "", {"Some Mod"}));
  std::string before;
  ReadFileBytes(settings + "\\Kelva.cfg", &before);
  SetGamePathInRegistry("");
  Session session;
  REQUIRE(StartKelva(settings, &session));
  CHECK(CancelFileDialog(session, "Locate Morrowind.exe..."));
  CHECK(AnswerMessageBox(session, "Kelvane", kNeedsGameFolder, IDOK));
  ExpectExit(session, "cancelling the game folder");
  std::string after;
  ReadFileBytes(settings + "\\Kelva.cfg", &after);
  CHECK(before == after);
}

}  // namespace

void StartupScenario() {
  std::string work = PrepareScenario("startup");
  GameFixture registered, chosen;
  REQUIRE(MakeGame(work + "\\Registered Game\\", &registered));
  REQUIRE(MakeGame(work + "\\Chosen Game\\", &chosen));
  MakeFolders(work + "\\first");
  MakeFolders(work + "\\chosen");
  MakeFolders(work + "\\none");
  RegistryPresentScanDeclined(work + "\\first", registered);
  RegistryPresentScanAccepted(work + "\\first", registered);
  SettingsKnown(work + "\\first");
  GameChosenByUser(work + "\\chosen", chosen);
  GameNotChosen(work + "\\none");
  MakeFolders(work + "\\old");
  OldestVersionLooksAgain(work + "\\old", registered);
  MakeFolders(work + "\\damaged");
  EmptyGameFolderLooksAgain(work + "\\damaged");
}
