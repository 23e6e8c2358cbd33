// Names beyond ASCII: one record shared by the Windows programs under Wine
// and the native kelvactl, each reading what the other wrote (names kept
// in the ANSI code page, 1252 here, and UTF-8 on the Linux side), and the
// file dialog's choice of an archive whose name or folder that code page
// cannot hold.
#include <windows.h>
#include <zip.h>

#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "support/run_program.h"
#include "ui/file_exists_dialog_ids.h"
#include "ui/resource_ids.h"

namespace {

const std::string kUnixWork = std::string(E2E_WORK) + "/names";

// The mod kelvactl.exe installs and the one native kelvactl installs, as
// kept (code page 1252) and as the Linux side types and shows them.
const char kTunes[] = "Caf\xe9 Tunes";
const char kTunesUtf8[] = "Caf\xc3\xa9 Tunes";
const char kRock[] = "Rock & Roll Caf\xe9";
const char kRockUtf8[] = "Rock & Roll Caf\xc3\xa9";

// A folder and an archive that code page 1252 cannot name, in UTF-8.
const char kCyrillicFolder[] = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";
const char kCyrillicName[] = "\xd0\x9a\xd0\xbe\xd1\x82.zip";

struct StopOnLeave {
  Session& session;
  ~StopOnLeave() { StopKelva(session); }
};

ProgramRun Kelvactl(const std::string& settings, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--settings-dir", settings};
  all.insert(all.end(), arguments.begin(), arguments.end());
  ProgramRun run;
  RunProgram(ProgramPath(KELVACTL_EXE), all, &run);
  run.out = WithUnixNewlines(run.out);
  run.err = WithUnixNewlines(run.err);
  return run;
}

// A shell script in the work folder, started through /bin/sh and not
// waited for (Wine hands back no process to wait for): when `command` ends
// its status is left in NAME.status, its output in NAME.out and NAME.err.
bool StartShell(const std::string& name, const std::string& command) {
  std::string base = kUnixWork + "/" + name;
  std::string script = "cd '" + kUnixWork + "'\n( " + command + " ) > '" + base + ".out' 2> '" + base +
                       ".err' < /dev/null\necho $? > '" + base + ".st'\nmv '" + base + ".st' '" + base + ".status'\n";
  if (!WriteFileBytes(WindowsPath(base + ".sh"), script)) return false;
  std::string line = "/bin/sh " + base + ".sh";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    fprintf(stderr, "cannot start /bin/sh: error %lu\n", GetLastError());
    return false;
  }
  return true;
}

ProgramRun WaitForShell(const std::string& name) {
  ProgramRun run;
  std::string base = WindowsPath(kUnixWork + "/" + name);
  std::string status;
  if (!WaitUntil("the shell script " + name, 30000, [&] { return ReadFileBytes(base + ".status", &status); })) {
    return run;
  }
  run.exitCode = atoi(status.c_str());
  ReadFileBytes(base + ".out", &run.out);
  ReadFileBytes(base + ".err", &run.err);
  return run;
}

// The native kelvactl on the settings folder as shell text: `arguments` in
// UTF-8, as a Linux user types them.
std::string NativeCommand(const std::string& arguments) {
  return "'" + std::string(NATIVE_KELVACTL) + "' --settings-dir '" + kUnixWork + "/settings' " + arguments;
}

// The native kelvactl run to its end.
ProgramRun Native(const std::string& name, const std::string& arguments) {
  if (!StartShell(name, NativeCommand(arguments))) return ProgramRun();
  return WaitForShell(name);
}

// A zip whose names are flagged UTF-8 (general purpose bit 11), as Python
// and recent archivers write them.
bool WriteUtf8Zip(const std::string& path, const ZipContent& entries) {
  zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return false;
  bool ok = true;
  for (const auto& entry : entries) {
    ok = ok && zipOpenNewFileInZip4(archive, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
  }
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length - 1 : 0);
  return wide;
}

// kelvactl.exe installs a mod with accented names (one flagged UTF-8, one
// in the code page's bytes); the native kelvactl lists it, shows its files
// and removes it.
void WindowsInstallsNativeRemoves(const std::string& settings, const GameFixture& game) {
  std::string zip = game.zips + kTunes + ".zip";
  REQUIRE(WriteUtf8Zip(zip, {{"Sound/cr\xc3\xa8me.wav", "RIFF creme"}, {"Meshes/Caf\xc3\xa9/x.nif", "NIF x"}}));
  ProgramRun run = Kelvactl(settings, {"install", zip});
  CHECK_EQ(0, run.exitCode);
  CHECK_EQ(std::string("installed ") + kTunes + ": 2 files, 15 Bytes\n", run.out);
  CHECK(FileThere(game.data + "Sound\\cr\xe8me.wav"));

  run = Native("list", "list");
  CHECK_EQ(0, run.exitCode);
  CHECK(run.out.find(std::string(kTunesUtf8) + "\t15 Bytes\n") != std::string::npos);
  run = Native("info", std::string("info '") + kTunesUtf8 + "'");
  CHECK_EQ(std::string("Meshes\\Caf\xc3\xa9\\x.nif\nSound\\cr\xc3\xa8me.wav\n"), run.out);
  run = Native("remove", std::string("remove '") + kTunesUtf8 + "' --yes");
  CHECK_EQ(0, run.exitCode);
  CHECK_EQ(std::string("removed ") + kTunesUtf8 + "\n", run.out);
  CHECK_EQ(std::string(""), run.err);
  CHECK(!FileThere(game.data + "Sound\\cr\xe8me.wav"));
  CHECK(!FolderThere(game.data + "Meshes\\Caf\xe9"));
  CHECK(Kelvactl(settings, {"list"}).out.find(kTunes) == std::string::npos);
}

// The native kelvactl installs a mod; the window lists it, and kelvactl.exe
// finds it by its name and removes it.
void NativeInstallsWindowsRemoves(const std::string& settings, const GameFixture& game) {
  REQUIRE(WriteUtf8Zip(game.zips + kRock + ".zip",
                       {{"Textures/cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e.dds", "DDS creme"}, {"Rock.esp", "TES3"}}));
  ProgramRun run = Native("install", "install '" + kUnixWork + "/Game/Zips/" + kRockUtf8 + ".zip'");
  CHECK_EQ(0, run.exitCode);
  CHECK_EQ(std::string("installed ") + kRockUtf8 + ": 2 files, 13 Bytes\n", run.out);
  CHECK_EQ(std::string(""), run.err);
  CHECK(FileThere(game.data + "Textures\\cr\xe8me br\xfbl\xe9" "e.dds"));

  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartToMainWindow(settings, &session));
  CHECK_EQ(std::vector<std::string>{kRock}, ListItems(ModList(session.main)));
  REQUIRE(SelectByName(session.main, kRock));
  Shot("listed-in-the-window", session.main);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1;
  CHECK(WaitForExit(session, 8000, &code));

  run = Kelvactl(settings, {"info", kRock});
  CHECK_EQ(std::string("Rock.esp\nTextures\\cr\xe8me br\xfbl\xe9" "e.dds\n"), run.out);
  run = Kelvactl(settings, {"remove", kRock, "--yes"});
  CHECK_EQ(0, run.exitCode);
  CHECK(!FileThere(game.data + "Textures\\cr\xe8me br\xfbl\xe9" "e.dds"));
  CHECK(!FileThere(game.data + "Rock.esp"));
  CHECK_EQ(std::string(""), Native("list-after", "list").out);
}

// The native kelvactl is killed in the middle of an install, after it
// replaced a file: kelvactl.exe, started on another drive, finds the
// journal and undoes the change, the replaced file's bytes back from the
// store. The journal names its folders as Wine reads them.
void NativeKilledWindowsUndoes(const std::string& settings, const GameFixture& game) {
  std::string lamp, shade;
  REQUIRE(ReadFileBytes(game.data + "Textures\\lamp.dds", &lamp));
  REQUIRE(ReadFileBytes(game.data + "Textures\\shade.tga", &shade));
  REQUIRE(WriteZip(game.zips + "Swap.zip", {{"Meshes/Swap/new.nif", "NIF new"},
                                            {"Textures/lamp.dds", "DDS swapped"},
                                            {"Textures/shade.tga", "TGA swapped"}}));
  // script gives kelvactl a terminal: the first question is answered
  // Replace, the second waits for an answer that never comes.
  std::string install = "sh -c 'echo \\$\\$ > held.pid; exec " + NativeCommand("install '\\''" + kUnixWork +
                        "/Game/Zips/Swap.zip'\\''") + "'";
  REQUIRE(StartShell("held", "(printf 'r\\n'; sleep 30 & echo $! > sleep.pid; wait) | script -qfc \"" + install +
                                 "\" /dev/null"));
  std::string out;
  CHECK(WaitUntil("the second question", 15000, [&] {
    ReadFileBytes(WindowsPath(kUnixWork + "/held.out"), &out);
    size_t first = out.find("Keep the existing file");
    return first != std::string::npos && out.find("Keep the existing file", first + 1) != std::string::npos;
  }));
  std::string replaced;
  CHECK(ReadFileBytes(game.data + "Textures\\lamp.dds", &replaced) && replaced == "DDS swapped");
  CHECK(FileThere(settings + "\\Kelva.jnl"));
  REQUIRE(StartShell("kill", "kill -9 $(cat held.pid) && kill $(cat sleep.pid)"));
  CHECK_EQ(0, WaitForShell("kill").exitCode);
  WaitForShell("held");

  std::vector<std::string> all = {"--settings-dir", settings, "settings", "--prompt-on-remove", "no"};
  ProgramRun run;
  RunOptions onDriveC;
  onDriveC.workingFolder = "C:\\";
  REQUIRE(RunProgram(ProgramPath(KELVACTL_EXE), all, &run, onDriveC));
  CHECK_EQ(0, run.exitCode);
  std::string now;
  CHECK(ReadFileBytes(game.data + "Textures\\lamp.dds", &now) && now == lamp);
  CHECK(ReadFileBytes(game.data + "Textures\\shade.tga", &now) && now == shade);
  CHECK(!FileThere(game.data + "Meshes\\Swap\\new.nif"));
  CHECK(!FileThere(settings + "\\Kelva.jnl"));
  CHECK(Kelvactl(settings, {"list"}).out.find("Swap") == std::string::npos);
}

// The file dialog shows the names as they are; an archive in a folder the
// code page cannot name is opened by the name the dialog returns, and one
// whose own name it cannot hold is said.
void DialogNamesBeyondTheCodePage(const std::string& settings, const GameFixture& game) {
  std::wstring folder = Wide(game.zips) + Wide(kCyrillicFolder);
  REQUIRE(CreateDirectoryW(folder.c_str(), nullptr));
  REQUIRE(CopyFileW(Wide(game.zips + "Tree Pack.zip").c_str(), (folder + L"\\Lamp Pack.zip").c_str(), TRUE));
  REQUIRE(CopyFileW(Wide(game.zips + "Lamp.7z").c_str(), (folder + L"\\Lamp Seven.7z").c_str(), TRUE));
  REQUIRE(CopyFileW(Wide(game.zips + "Tree Pack.zip").c_str(), (Wide(game.zips) + Wide(kCyrillicName)).c_str(), TRUE));

  Session session;
  StopOnLeave stop{session};
  REQUIRE(StartToMainWindow(settings, &session));
  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialogW(session, "Install Plugin...", folder + L"\\Lamp Pack.zip", "folder-in-the-list"));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(std::vector<std::string>{"Lamp Pack"}, ListItems(ModList(session.main)));
  // libarchive opens it by that name too.
  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialogW(session, "Install Plugin...", folder + L"\\Lamp Seven.7z"));
  // The game's own Textures\lamp.dds is kept.
  HWND prompt = WaitForWindow(session, "File Already Exists");
  CHECK(prompt);
  if (prompt) PressButton(prompt, IDC_FILE_EXISTS_KEEP);
  CHECK(WaitUntilSettled(session));
  const std::vector<std::string> installed = {"Lamp Pack", "Lamp Seven"};
  CHECK_EQ(installed, ListItems(ModList(session.main)));
  CHECK(FileThere(game.data + "Lamp.esp"));

  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialogW(session, "Install Plugin...", Wide(game.zips) + Wide(kCyrillicName), "name-in-the-list"));
  CHECK(AnswerMessageBox(session, "Install",
                         "The archive's name has characters that the system's code page (1252) cannot hold", IDOK,
                         "name-beyond-the-code-page"));
  CHECK(WaitUntilSettled(session));
  CHECK_EQ(installed, ListItems(ModList(session.main)));
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1;
  CHECK(WaitForExit(session, 8000, &code));
}

}  // namespace

void NamesScenario() {
  // What the last run left under names the ANSI functions cannot spell,
  // which the scenario's own clean-up would not find.
  std::wstring zips = Wide(WindowsPath(kUnixWork + "/Game/Zips/"));
  DeleteFileW((zips + Wide(kCyrillicFolder) + L"\\Lamp Pack.zip").c_str());
  DeleteFileW((zips + Wide(kCyrillicFolder) + L"\\Lamp Seven.7z").c_str());
  RemoveDirectoryW((zips + Wide(kCyrillicFolder)).c_str());
  DeleteFileW((zips + Wide(kCyrillicName)).c_str());
  std::string work = PrepareScenario("names");
  GameFixture game;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  REQUIRE(FileThere(WindowsPath(NATIVE_KELVACTL)));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, false));
  WindowsInstallsNativeRemoves(settings, game);
  NativeInstallsWindowsRemoves(settings, game);
  NativeKilledWindowsUndoes(settings, game);
  DialogNamesBeyondTheCodePage(settings, game);
}
