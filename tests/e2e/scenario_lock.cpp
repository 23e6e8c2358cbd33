// Several programs on one settings folder: the window, a second window,
// kelvactl.exe under the same Wine and the native kelvactl. The window
// reads again what another program saved before it changes anything; a
// change in progress in any of them makes the others wait or refuse; a
// failed save is said.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scenarios.h"
#include "ui/file_exists_dialog_ids.h"
#include "support/run_program.h"
#include "ui/resource_ids.h"

namespace {

const char kInUse[] = "kelvactl: the settings folder is in use by another Kelvane program\n";
const char kBusy[] = "Another Kelvane program is changing the mod list. Try again in a moment.";

const std::string kUnixWork = std::string(E2E_WORK) + "/lock";

ProgramRun Kelvactl(const std::string& settings, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--settings-dir", settings};
  all.insert(all.end(), arguments.begin(), arguments.end());
  ProgramRun run;
  RunProgram(ProgramPath(KELVACTL_EXE), all, &run);
  run.out = WithUnixNewlines(run.out);
  run.err = WithUnixNewlines(run.err);
  return run;
}

// Native programs through /bin/sh: Wine starts a Unix program but hands
// back no process to wait for, so the script leaves its stderr and exit
// status beside it. `command` is a shell command over Unix paths.
bool StartNative(const std::string& name, const std::string& command) {
  std::string base = kUnixWork + "/" + name;
  std::string script = "cd '" + kUnixWork + "'\n( " + command + " ) > '" + base + ".out' 2> '" + base +
                       ".err' < /dev/null\necho $? > '" + base + ".st'\nmv '" + base + ".st' '" + base +
                       ".status'\n";
  if (!WriteFileBytes(WindowsPath(base + ".sh"), script)) return false;
  std::string line = "/bin/sh " + base + ".sh";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    fprintf(stderr, "cannot start /bin/sh: error %lu\n", GetLastError());
    return false;
  }
  // The handles are not closed: for a Unix program Wine hands back no
  // process handle and, as the thread handle, a stale value that may name
  // a handle of ours (it was once the cached HKEY_LOCAL_MACHINE).
  return true;
}

bool WaitNative(const std::string& name, DWORD milliseconds, int* status, std::string* err) {
  std::string base = WindowsPath(kUnixWork + "/" + name);
  std::string text;
  for (DWORD waited = 0; !ReadFileBytes(base + ".status", &text); waited += 50) {
    if (waited >= milliseconds) return false;
    Sleep(50);
  }
  *status = atoi(text.c_str());
  ReadFileBytes(base + ".err", err);
  return true;
}

bool WaitForNativeOutput(const std::string& name, const std::string& part, DWORD milliseconds) {
  std::string out;
  for (DWORD waited = 0; waited < milliseconds; waited += 50) {
    if (ReadFileBytes(WindowsPath(kUnixWork + "/" + name + ".out"), &out) && out.find(part) != std::string::npos) {
      return true;
    }
    Sleep(50);
  }
  return false;
}

std::string Native(const std::string& arguments) {
  return std::string("'") + NATIVE_KELVACTL + "' --settings-dir '" + kUnixWork + "/settings' " + arguments;
}

// A message box of the program with this caption other than its main
// window (whose caption is "Kelvane" too).
struct Search {
  DWORD processId;
  HWND except;
  const char* caption;
  HWND found;
};

BOOL CALLBACK LookAt(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || window == search->except || !IsWindowVisible(window)) return TRUE;
  if (WindowText(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

HWND WaitForMessageBox(const Session& session, const char* caption, DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 50) {
    Search search = {session.processId, session.main, caption, nullptr};
    EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  }
  return nullptr;
}

void Install(const Session& session, const std::string& zip) {
  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", zip));
}

std::vector<std::string> SavedNames(const std::string& settings) {
  SavedSettings saved;
  ReadSettings(settings, &saved);
  return saved.Names();
}

// The size display's text for a saved mod: an installed mod is selected
// with its size shown.
std::string SavedSize(const std::string& settings, const std::string& name) {
  SavedSettings saved;
  ReadSettings(settings, &saved);
  const SavedMod* mod = saved.Find(name);
  return mod ? SizeText(mod->totalSize) : "(not saved)";
}

// kelvactl saves while the window is open; the window's next change reads
// that first and keeps it. A second window on the folder does the same.
void ReloadsWhatOthersSaved(Session& first, const std::string& settings, const GameFixture& game) {
  ProgramRun run = Kelvactl(settings, {"install", game.zips + "One.zip"});
  CHECK_EQ(0, run.exitCode);
  CheckMainWindow(first.main, {}, -1, "", "before its next change");
  Install(first, game.zips + "Tree Pack.zip");
  CHECK(WaitUntilSettled(first));
  CheckMainWindow(first.main, {"One", "Tree Pack"}, 1, SavedSize(settings, "Tree Pack"),
                  "after kelvactl's install and its own");
  CHECK_EQ((std::vector<std::string>{"Morrowind", "One", "Tree Pack"}), SavedNames(settings));

  Session second;
  REQUIRE(StartToMainWindow(settings, &second));
  CheckMainWindow(second.main, {"One", "Tree Pack"}, -1, "", "(the second) at its start");
  REQUIRE(SelectByName(second.main, "One"));
  PressButton(second.main, IDC_REMOVE);
  CHECK(WaitUntilSettled(second));
  CheckMainWindow(second.main, {"Tree Pack"}, -1, "", "(the second) after removing One");
  Install(first, game.zips + "Two.zip");
  CHECK(WaitUntilSettled(first));
  CheckMainWindow(first.main, {"Tree Pack", "Two"}, 1, SavedSize(settings, "Two"),
                  "after the second window's removal and its install");
  CHECK_EQ((std::vector<std::string>{"Morrowind", "Tree Pack", "Two"}), SavedNames(settings));
  CHECK(!FileThere(game.data + "Meshes\\One\\one.nif"));
  PostCommand(second.main, IDM_EXIT);
  DWORD code = 1;
  CHECK(WaitForExit(second, 8000, &code));
  StopKelva(second);
}

// The window sits at a Keep/Replace question of its install: kelvactl.exe
// and the native kelvactl wait for it and refuse.
void WindowHoldsTheLock(const Session& session, const std::string& settings, const GameFixture& game) {
  Install(session, game.zips + "Conflict.zip");
  HWND prompt = WaitForWindow(session, "File Already Exists");
  REQUIRE(prompt);
  DWORD start = GetTickCount();
  ProgramRun run = Kelvactl(settings, {"--wait", "1", "rename", "Two", "Deux"});
  CHECK_EQ(1, run.exitCode);
  CHECK_EQ(std::string(kInUse), run.err);
  CHECK(GetTickCount() - start >= 900);
  int status = -1;
  std::string err;
  REQUIRE(StartNative("refused", Native("--wait 1 rename Two Deux")));
  CHECK(WaitNative("refused", 15000, &status, &err));
  CHECK_EQ(1, status);
  CHECK_EQ(std::string(kInUse), err);

  PressButton(prompt, IDC_FILE_EXISTS_KEEP);
  CHECK(WaitUntilGone(prompt));
  prompt = WaitForWindow(session, "File Already Exists");
  REQUIRE(prompt);
  PressButton(prompt, IDC_FILE_EXISTS_KEEP);
  CHECK(WaitUntilSettled(session));
  CHECK_EQ((std::vector<std::string>{"Morrowind", "Tree Pack", "Two", "Conflict"}), SavedNames(settings));
  CHECK_EQ(0, Kelvactl(settings, {"--wait", "0", "rename", "Two", "Deux"}).exitCode);
  CHECK_EQ(0, Kelvactl(settings, {"settings", "--prompt-on-remove", "yes"}).exitCode);
}

// The native kelvactl sits at its removal question, holding the lock: the
// window's install waits 10 seconds, says so and does nothing; when the
// lock is let go sooner it goes on.
void NativeHoldsTheLock(const Session& session, const std::string& settings, const GameFixture& game) {
  // script gives kelvactl a terminal; the sleep keeps its input open and
  // empty, so the question waits until it ends (and the answer is No).
  REQUIRE(StartNative("holder", "sleep 14 | script -qfc \"" + Native("remove Deux") + "\" /dev/null"));
  REQUIRE(WaitForNativeOutput("holder", "Are you sure", 10000));
  std::string before;
  ReadFileBytes(settings + "\\Kelva.cfg", &before);
  DWORD start = GetTickCount();
  Install(session, game.zips + "Three.zip");
  HWND box = WaitForMessageBox(session, "Kelvane", 20000);
  REQUIRE(box);
  CHECK(GetTickCount() - start >= 9000);
  CHECK(StaticTexts(box).find(kBusy) != std::string::npos);
  Shot("busy", box);
  PressButton(box, IDOK);
  CHECK(WaitUntilGone(box));
  CHECK(WaitUntilSettled(session));
  // Nothing ran, not even the reading of kelvactl's rename.
  CheckMainWindow(session.main, {"Conflict", "Tree Pack", "Two"}, 0, SavedSize(settings, "Conflict"),
                  "after the refused install");
  CHECK(!FileThere(game.data + "Meshes\\Three\\three.nif"));
  std::string after;
  ReadFileBytes(settings + "\\Kelva.cfg", &after);
  CHECK(before == after);
  int status = -1;
  std::string err;
  CHECK(WaitNative("holder", 15000, &status, &err));

  // Held for two seconds only: the window waits, then installs on the
  // record as kelvactl left it.
  REQUIRE(StartNative("brief", "sleep 2 | script -qfc \"" + Native("remove Deux") + "\" /dev/null"));
  REQUIRE(WaitForNativeOutput("brief", "Are you sure", 10000));
  start = GetTickCount();
  Install(session, game.zips + "Three.zip");
  // The window waits with no window of its own up: its job's window is the
  // sign that the wait is over.
  CHECK(WaitForJob(session, "Installing Three.zip"));
  CHECK(WaitUntilSettled(session));
  CHECK(GetTickCount() - start >= 1000);
  CheckMainWindow(session.main, {"Conflict", "Deux", "Three", "Tree Pack"}, 2, SavedSize(settings, "Three"),
                  "after the install that waited");
  CHECK(WaitNative("brief", 15000, &status, &err));
}

// Installs of four native kelvactl and four kelvactl.exe started at once
// into one folder all end recorded. The game folder "\work\...\" is the
// same folder to both: Wine takes it on the current drive, Z:.
void MixedInstallsAllRecorded(const std::string& work) {
  std::string settings = work + "\\mixed";
  REQUIRE(MakeFolders(settings));
  std::string gameFolder = (work + "\\Game\\").substr(2);
  REQUIRE(Kelvactl(settings, {"settings", "--game-folder", gameFolder}).exitCode == 0);
  std::vector<std::thread> threads;
  std::vector<ProgramRun> runs(4);
  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i + 1);
    REQUIRE(StartNative("mix" + n, std::string("'") + NATIVE_KELVACTL + "' --settings-dir '" + kUnixWork +
                                       "/mixed' install '" + kUnixWork + "/Game/Zips/Mix" + n + ".zip'"));
  }
  for (int i = 0; i < 4; ++i) {
    std::string zip = work + "\\Game\\Zips\\Mix" + std::to_string(i + 5) + ".zip";
    threads.emplace_back([&, i, zip] { runs[i] = Kelvactl(settings, {"install", zip}); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ProgramRun& run : runs) CHECK_EQ(0, run.exitCode);
  for (int i = 0; i < 4; ++i) {
    int status = -1;
    std::string err;
    CHECK(WaitNative("mix" + std::to_string(i + 1), 30000, &status, &err));
    CHECK_EQ(0, status);
  }
  std::vector<std::string> names = SavedNames(settings);
  std::sort(names.begin(), names.end());
  CHECK_EQ((std::vector<std::string>{"Mix1", "Mix2", "Mix3", "Mix4", "Mix5", "Mix6", "Mix7", "Mix8"}), names);
  for (int i = 1; i <= 8; ++i) CHECK(FileThere(work + "\\Game\\Data Files\\Meshes\\Mix\\m" + std::to_string(i) + ".nif"));
}

// The settings file there but not to be read (a folder in its place): the
// install does nothing, the window says so, and the record it had stays.
void UnreadableRecordIsSaid(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string record = settings + "\\Kelva.cfg";
  std::string aside = settings + "\\Kelva.bak";
  std::vector<std::string> before = SavedNames(settings);
  REQUIRE(MoveFileA(record.c_str(), aside.c_str()));
  REQUIRE(MakeFolders(record));
  Install(session, game.zips + "Four.zip");
  CHECK(AnswerMessageBox(session, "Error", "The list of mods could not be read.", IDOK, "not-read"));
  CHECK(WaitUntilSettled(session));
  CHECK(!FileThere(game.data + "Meshes\\Four\\four.nif"));
  REQUIRE(RemoveDirectoryA(record.c_str()));
  REQUIRE(MoveFileA(aside.c_str(), record.c_str()));
  CHECK_EQ(before, SavedNames(settings));
}

// The settings file can be read but not replaced (open here, shared for
// reading only): the install's save fails, the window says that nothing
// was changed, and nothing was: no file of the mod on disk, no row for it.
void FailedSaveIsSaid(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string record = settings + "\\Kelva.cfg";
  std::vector<std::string> listed = ListItems(ModList(session.main));
  HANDLE held = CreateFileA(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  REQUIRE(held != INVALID_HANDLE_VALUE);
  Install(session, game.zips + "Four.zip");
  CHECK(AnswerMessageBox(session, "Error", "The list of mods could not be saved, so nothing was changed.", IDOK,
                         "not-saved"));
  CHECK(WaitUntilSettled(session));
  CloseHandle(held);
  CHECK(!FileThere(game.data + "Meshes\\Four\\four.nif"));
  CHECK_EQ(listed, ListItems(ModList(session.main)));
  CHECK(!FileThere(settings + "\\Kelva.jnl"));
}

}  // namespace

void LockScenario() {
  std::string work = PrepareScenario("lock");
  GameFixture game;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  REQUIRE(WriteZip(game.zips + "One.zip", {{"Meshes/One/one.nif", "NIF one"}}));
  REQUIRE(WriteZip(game.zips + "Two.zip", {{"Meshes/Two/two.nif", "NIF two"}}));
  REQUIRE(WriteZip(game.zips + "Three.zip", {{"Meshes/Three/three.nif", "NIF three"}}));
  REQUIRE(WriteZip(game.zips + "Four.zip", {{"Meshes/Four/four.nif", "NIF four"}}));
  for (int i = 1; i <= 8; ++i) {
    std::string n = std::to_string(i);
    REQUIRE(WriteZip(game.zips + "Mix" + n + ".zip",
                     {{"Meshes/Mix/m" + n + ".nif", "NIF " + n}, {"Mix" + n + ".esp", std::string(30000, 'p')}}));
  }
  REQUIRE(FileThere(WindowsPath(NATIVE_KELVACTL)));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, false));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  ReloadsWhatOthersSaved(session, settings, game);
  WindowHoldsTheLock(session, settings, game);
  NativeHoldsTheLock(session, settings, game);
  MixedInstallsAllRecorded(work);
  UnreadableRecordIsSaid(session, settings, game);
  FailedSaveIsSaid(session, settings, game);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1;
  CHECK(WaitForExit(session, 8000, &code));
  StopKelva(session);
}
