// Installing from archives (new files, refused names, Keep and Replace,
// and the removal that puts a replaced file back), scanning a loose plugin
// (and refused names), the Info dialog and the selection-bound
// commands as the selection comes and goes.
#include <windows.h>

#include <cstdio>

#include "e2e/keyboard.h"
#include "e2e/scenarios.h"
#include "ui/file_exists_dialog_ids.h"
#include "ui/resource_ids.h"

namespace {

const char kTaken[] = "Name already in use.  Please use a unique mod name.";
const char kFileNameTooLong[] = "The file name is too long for a mod name.";

uint32_t ContentLength(const ZipContent& content, const std::vector<std::string>& entryNames) {
  uint32_t total = 0;
  for (const auto& entry : content) {
    for (const std::string& name : entryNames) {
      if (entry.first == name) total += static_cast<uint32_t>(entry.second.size());
    }
  }
  return total;
}

std::string ContentOf(const ZipContent& content, const std::string& name) {
  for (const auto& entry : content) {
    if (entry.first == name) return entry.second;
  }
  return "";
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) return "(missing)";
  return bytes;
}

std::string SettingsBytes(const std::string& folder) { return Bytes(folder + "\\Kelva.cfg"); }

// The path a "File Already Exists" prompt names: whole, or from "Data
// Files" on when the work folder makes it too long to show whole (the keys
// scenario tells the two apart).
void CheckPromptPath(HWND prompt, const std::string& path) {
  std::string shown = ItemText(prompt, IDC_FILE_EXISTS_PATH);
  size_t dataFiles = path.find("\\Data Files\\");
  if (shown != path) CHECK_EQ("..." + path.substr(dataFiles == std::string::npos ? 0 : dataFiles), shown);
}

// Answers one "File Already Exists" prompt after checking the path it
// names.
void AnswerPrompt(const Session& session, const std::string& path, int button, const char* shot) {
  HWND prompt = WaitForWindow(session, "File Already Exists");
  CHECK(prompt != nullptr);
  if (!prompt) return;
  CheckPromptPath(prompt, path);
  if (shot) Shot(shot, prompt);
  // The job's progress window stays up behind the prompt.
  CHECK(FindProcessWindow(session, "Installing Conflict.zip") != nullptr);
  // Enter does not answer it (Escape keeps the file).
  CHECK(SendCommand(prompt, IDOK));
  CHECK(IsWindowVisible(prompt));
  PressButton(prompt, button);
  CHECK(WaitUntilGone(prompt));
}

void InstallTreePack(const Session& session, const std::string& settings, const GameFixture& game) {
  PressButton(session.main, IDC_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Tree Pack.zip", nullptr, "install-dialog"));
  CHECK(WaitForJob(session, "Installing Tree Pack.zip", "install-progress"));
  CHECK(WaitUntilSettled(session));
  ZipContent content = TreePackContent();
  // The new mod is selected and its size shown.
  CheckMainWindow(session.main, {"Tree Pack"}, 0,
                  SizeText(ContentLength(content, {"Data Files/Meshes/Tree/oak.nif", "Textures/Tree/oak bark.dds",
                                                   "Tree Pack.esp"})),
                  "after installing Tree Pack");
  CHECK_EQ(ContentOf(content, "Data Files/Meshes/Tree/oak.nif"), Bytes(game.data + "Meshes\\Tree\\oak.nif"));
  CHECK_EQ(ContentOf(content, "Textures/Tree/oak bark.dds").size(),
           Bytes(game.data + "Textures\\Tree\\oak bark.dds").size());
  CHECK(FileThere(game.data + "Tree Pack.esp"));
  CHECK(!FileThere(game.data + "readme.txt"));
  CHECK_EQ(std::string("RIFF the shared page sound"), Bytes(game.data + "Sound\\Fx\\item\\bookpag1.wav"));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Tree Pack");
  CHECK(mod != nullptr);
  if (!mod) return;
  std::vector<std::string> files = {"Meshes\\Tree\\oak.nif", "Textures\\Tree\\oak bark.dds", "Tree Pack.esp"};
  CHECK_EQ(files, mod->files);
  CHECK_EQ(ContentLength(content, {"Data Files/Meshes/Tree/oak.nif", "Textures/Tree/oak bark.dds", "Tree Pack.esp"}),
           mod->totalSize);
}

// "TREE PACK.zip" would make a mod named like the installed one, and
// "bloodmoon.zip" one named like a base game entry; a name of 128
// characters does not fit. Each is said, and nothing else happens.
void InstallUnderRefusedNames(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string before = SettingsBytes(settings);
  std::string treeSize = ItemText(session.main, IDC_SIZE_DISPLAY);
  const std::string tooLong = game.zips + std::string(128, 'n') + ".zip";
  REQUIRE(WriteFileBytes(game.zips + "bloodmoon.zip", "never opened"));
  REQUIRE(WriteFileBytes(tooLong, "never opened"));
  const struct {
    std::string path;
    const char* text;
    const char* shot;
  } cases[] = {
      {game.zips + "again\\TREE PACK.zip", kTaken, "install-taken"},
      {game.zips + "bloodmoon.zip", kTaken, nullptr},
      {tooLong, kFileNameTooLong, "install-name-too-long"},
  };
  for (const auto& c : cases) {
    PressButton(session.main, IDC_INSTALL);
    CHECK(ChooseInFileDialog(session, "Install Plugin...", c.path));
    CHECK(AnswerMessageBox(session, "Error", c.text, IDOK, c.shot));
    CHECK(WaitUntilSettled(session));
    CheckMainWindow(session.main, {"Tree Pack"}, 0, treeSize, "after installing under a refused name");
    CHECK(before == SettingsBytes(settings));
  }
}

// Two files differ from what is there: the first is kept, the second
// replaced; the identical one asks nothing. What stays as it was is not
// recorded for the new mod, whose removal would otherwise delete it.
void InstallWithConflicts(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string lampBefore = Bytes(game.data + "Textures\\lamp.dds");
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Conflict.zip"));
  AnswerPrompt(session, game.data + "Textures\\lamp.dds", IDC_FILE_EXISTS_KEEP, "keep-or-replace");
  AnswerPrompt(session, game.data + "Textures\\shade.tga", IDC_FILE_EXISTS_REPLACE, nullptr);
  CHECK(WaitUntilSettled(session));
  CHECK(FindProcessWindow(session, "File Already Exists") == nullptr);
  CHECK_EQ(lampBefore, Bytes(game.data + "Textures\\lamp.dds"));
  CHECK_EQ(std::string("TGA shade 2"), Bytes(game.data + "Textures\\shade.tga"));
  CHECK_EQ(std::string("NIF c"), Bytes(game.data + "Meshes\\Conflict\\c.nif"));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Conflict");
  CHECK(mod != nullptr);
  if (!mod) return;
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, 0, SizeText(mod->totalSize), "after installing Conflict");
  std::vector<std::string> files = {"Textures\\shade.tga", "Meshes\\Conflict\\c.nif"};
  CHECK_EQ(files, mod->files);
  CHECK_EQ(ContentLength(ConflictContent(game), {"Textures/shade.tga", "Meshes/Conflict/c.nif"}), mod->totalSize);
}

// A .7z and a .rar install as a zip does, under titles that name them.
// The .7z brings a lamp.dds of its own, which the user keeps: it stays the
// file that was there and is not recorded for the new mod.
void InstallSevenZipAndRar(const Session& session, const std::string& settings, const GameFixture& game) {
  struct Case {
    const char* file;
    const char* mod;
    const char* title;
    bool asks;
    std::vector<std::string> files;
  } cases[] = {
      {"Lamp.7z", "Lamp", "Installing Lamp.7z", true, {"Meshes\\lamp.nif", "Lamp.esp"}},
      {"Bell.rar", "Bell", "Installing Bell.rar", false, {"Sound\\bell.wav", "Bell.esp"}},
  };
  std::string lampBefore = Bytes(game.data + "Textures\\lamp.dds");
  for (const Case& c : cases) {
    PostCommand(session.main, IDM_INSTALL);
    CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + c.file));
    if (c.asks) {
      HWND prompt = WaitForWindow(session, "File Already Exists");
      CHECK(prompt != nullptr);
      CHECK(FindProcessWindow(session, c.title) != nullptr);
      if (prompt) {
        CheckPromptPath(prompt, game.data + "Textures\\lamp.dds");
        PressButton(prompt, IDC_FILE_EXISTS_KEEP);
        CHECK(WaitUntilGone(prompt));
      }
    } else {
      CHECK(WaitForJob(session, c.title, nullptr));
    }
    CHECK(WaitUntilSettled(session));
    SavedSettings saved;
    CHECK(ReadSettings(settings, &saved));
    const SavedMod* mod = saved.Find(c.mod);
    CHECK(mod != nullptr);
    if (mod) CHECK_EQ(c.files, mod->files);
    REQUIRE(SelectByName(session.main, c.mod));
    PostCommand(session.main, IDM_REMOVE);
    CHECK(AnswerMessageBox(session, "Remove", "Are you sure you want to remove the selected plugin?", IDYES));
    CHECK(WaitUntilSettled(session));
  }
  CHECK_EQ(lampBefore, Bytes(game.data + "Textures\\lamp.dds"));

  // Files in no folder the game reads: asked first, and No installs nothing.
  std::string before = SettingsBytes(settings);
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Stray.zip"));
  CHECK(AnswerMessageBox(session, "Install",
                         "None of the files of this archive is in a folder the game reads, such as Meshes or "
                         "Textures. Install it anyway?",
                         IDNO, "install-not-where-the-game-reads"));
  CHECK(WaitUntilSettled(session));
  CHECK(before == SettingsBytes(settings));
  CHECK(!FileThere(game.data + "Docs\\x\\a.nif"));
  CHECK(!FileThere(game.data + "Bell.esp"));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, -1, "", "after installing and removing a .7z and a .rar");
}

// An archive that cannot be read adds no mod and says so; one of which
// some entries could not be read says how many after the job.
void InstallWhatCannotBeRead(const Session& session, const std::string& settings, const GameFixture& game) {
  std::string before = SettingsBytes(settings);
  // Conflict, installed last, stays selected.
  std::string conflictSize = ItemText(session.main, IDC_SIZE_DISPLAY);
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Not A Zip.zip"));
  CHECK(AnswerMessageBox(session, "Error", "The archive could not be read.", IDOK, "install-unreadable"));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, 0, conflictSize, "after an unreadable archive");
  CHECK(before == SettingsBytes(settings));

  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Half Damaged.zip"));
  CHECK(AnswerMessageBox(session, "Install",
                         "1 file of the archive could not be installed.\n\nMeshes/Half/bad.nif: its data is damaged",
                         IDOK, "install-skipped"));
  CHECK(WaitUntilSettled(session));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Half Damaged");
  CHECK(mod != nullptr);
  if (mod) CHECK_EQ(std::vector<std::string>{"Meshes\\Half\\good.nif"}, mod->files);
  CheckMainWindow(session.main, {"Conflict", "Half Damaged", "Tree Pack"}, 1, SizeText(mod ? mod->totalSize : 0),
                  "after a half damaged archive");
  CHECK(!FileThere(game.data + "Meshes\\Half\\bad.nif"));
  // Out of the way of the scenarios below.
  REQUIRE(SelectByName(session.main, "Half Damaged"));
  PostCommand(session.main, IDM_REMOVE);
  CHECK(AnswerMessageBox(session, "Remove", "Are you sure you want to remove the selected plugin?", IDYES));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, -1, "", "after removing Half Damaged");
}

// An archive with nothing for the game adds no mod and says so; a Replace
// whose old version the store cannot take leaves the file, and the file is
// counted among those that could not be installed.
void InstallWhatCannotBeKeptOrHoldsNothing(const Session& session, const std::string& settings,
                                           const GameFixture& game) {
  std::string before = SettingsBytes(settings);
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Docs Only.rar"));
  CHECK(AnswerMessageBox(session, "Install", "The archive holds no files to install.", IDOK, "install-no-files"));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, -1, "", "after an archive with nothing to install");
  CHECK(before == SettingsBytes(settings));

  // Folders stand where the store's next copies would go.
  std::string store = settings + "\\Kelva.store\\";
  std::vector<std::string> blocked;
  for (int copy = 1; copy <= 16; ++copy) {
    char name[16];
    snprintf(name, sizeof name, "%08x.kept", copy);
    if (FileThere(store + name)) continue;
    REQUIRE(MakeFolders(store + name));
    blocked.push_back(store + name);
  }
  std::string shade = Bytes(game.data + "Textures\\shade.tga");
  PostCommand(session.main, IDM_INSTALL);
  CHECK(ChooseInFileDialog(session, "Install Plugin...", game.zips + "Shade Three.zip"));
  HWND prompt = WaitForWindow(session, "File Already Exists");
  CHECK(prompt != nullptr);
  if (prompt) {
    PressButton(prompt, IDC_FILE_EXISTS_REPLACE);
    CHECK(WaitUntilGone(prompt));
  }
  CHECK(AnswerMessageBox(session, "Install",
                         "1 file of the archive could not be installed.\n\nTextures/shade.tga: its old version could "
                         "not be kept",
                         IDOK, "install-version-not-kept"));
  CHECK(WaitUntilSettled(session));
  for (const std::string& folder : blocked) RemoveTree(folder);
  CHECK_EQ(shade, Bytes(game.data + "Textures\\shade.tga"));
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Shade Three");
  CHECK(mod != nullptr);
  if (mod) CHECK_EQ(std::vector<std::string>{"Meshes\\Three\\t.nif"}, mod->files);
  REQUIRE(SelectByName(session.main, "Shade Three"));
  PostCommand(session.main, IDM_REMOVE);
  CHECK(AnswerMessageBox(session, "Remove", "Are you sure you want to remove the selected plugin?", IDYES));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, -1, "", "after removing Shade Three");
  CHECK_EQ(shade, Bytes(game.data + "Textures\\shade.tga"));
}

void InfoDialogs(const Session& session, const std::string& settings) {
  SavedSettings saved;
  ReadSettings(settings, &saved);
  const SavedMod* tree = saved.Find("Tree Pack");
  const SavedMod* conflict = saved.Find("Conflict");
  REQUIRE(tree && conflict);
  REQUIRE(SelectByName(session.main, "Tree Pack"));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, 1, SizeText(tree->totalSize), "with Tree Pack selected");
  Shot("main-selected", session.main);
  PressButton(session.main, IDC_INFO);
  HWND info = WaitForWindow(session, "Tree Pack");
  REQUIRE(info);
  Shot("info", info);
  std::vector<std::string> sorted = {"Meshes\\Tree\\oak.nif", "Textures\\Tree\\oak bark.dds", "Tree Pack.esp"};
  CHECK_EQ(sorted, ListItems(GetDlgItem(info, IDC_INFO_FILES)));
  // Escape ends it, as Cancel would; so does OK.
  REQUIRE(BringToFront(info));
  CHECK(TypeKeys("Escape"));
  CHECK(WaitUntilGone(info));
  PressButton(session.main, IDC_INFO);
  info = WaitForWindow(session, "Tree Pack");
  REQUIRE(info);
  PressButton(info, IDOK);
  CHECK(WaitUntilGone(info));

  // A double click selects and opens Info; the close box ends it.
  ClickListItem(ModList(session.main), 0, true);
  info = WaitForWindow(session, "Conflict");
  REQUIRE(info);
  std::vector<std::string> conflictSorted = {"Meshes\\Conflict\\c.nif", "Textures\\shade.tga"};
  CHECK_EQ(conflictSorted, ListItems(GetDlgItem(info, IDC_INFO_FILES)));
  ClickCloseBox(info);
  CHECK(WaitUntilGone(info));
  CheckMainWindow(session.main, {"Conflict", "Tree Pack"}, 0, SizeText(conflict->totalSize),
                  "with Conflict selected");
}

// The loose plugin is recorded with what it names, less the sound the base
// master lists; the new mod is selected, with its size shown.
void ScanLoosePlugin(const Session& session, const std::string& settings, const GameFixture& game) {
  PostCommand(session.main, IDM_SCAN_PLUGIN);
  CHECK(ChooseInFileDialog(session, "Scan Plugin...", game.data + "Kel Lamps.esp", nullptr, "scan-dialog"));
  CHECK(WaitForJob(session, "Scanning Kel Lamps.esp", "scan-progress"));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Conflict", "Kel Lamps", "Tree Pack"}, 1,
                  SizeText(ScanSizeOf(game, KelLampsFiles())), "after scanning Kel Lamps");
  SavedSettings saved;
  CHECK(ReadSettings(settings, &saved));
  const SavedMod* mod = saved.Find("Kel Lamps");
  CHECK(mod != nullptr);
  if (!mod) return;
  CHECK_EQ(KelLampsFiles(), mod->files);
  CHECK_EQ(ScanSizeOf(game, KelLampsFiles()), mod->totalSize);

  // Scanned again, its name is taken; a plugin whose name leaves no room
  // in "Scanning NAME.esp" is refused too. Each is said, nothing changes.
  std::string beforeBytes = SettingsBytes(settings);
  const std::string tooLong = game.data + std::string(115, 'p') + ".esp";
  REQUIRE(WriteFileBytes(tooLong, "never read"));
  const struct {
    std::string path;
    const char* text;
    const char* shot;
  } cases[] = {{game.data + "Kel Lamps.esp", kTaken, "scan-taken"}, {tooLong, kFileNameTooLong, nullptr}};
  for (const auto& c : cases) {
    PostCommand(session.main, IDM_SCAN_PLUGIN);
    CHECK(ChooseInFileDialog(session, "Scan Plugin...", c.path));
    CHECK(AnswerMessageBox(session, "Error", c.text, IDOK, c.shot));
    CHECK(WaitUntilSettled(session));
    CheckMainWindow(session.main, {"Conflict", "Kel Lamps", "Tree Pack"}, 1, SizeText(mod->totalSize),
                    "after scanning under a refused name");
    CHECK(beforeBytes == SettingsBytes(settings));
  }
}

// Removing the mod that replaced a loose file gives the file's own bytes
// back. Kel Lamps lists the file too, so the store keeps that version for
// the removal that would otherwise delete it.
void RemovePutsBackWhatReplaceTook(const Session& session, const std::string& settings, const GameFixture& game,
                                   const std::string& shadeBefore) {
  REQUIRE(SelectByName(session.main, "Conflict"));
  PressButton(session.main, IDC_REMOVE);
  CHECK(AnswerMessageBox(session, "Remove", "Are you sure you want to remove the selected plugin?", IDYES));
  CHECK(WaitUntilSettled(session));
  CheckMainWindow(session.main, {"Kel Lamps", "Tree Pack"}, -1, "", "after removing Conflict");
  CHECK_EQ(shadeBefore, Bytes(game.data + "Textures\\shade.tga"));
  CHECK(!FileThere(game.data + "Meshes\\Conflict\\c.nif"));
  CHECK(FolderThere(settings + "\\Kelva.store"));
}

}  // namespace

void InstallScenario() {
  std::string work = PrepareScenario("install");
  GameFixture game;
  REQUIRE(MakeGame(work + "\\Game\\", &game));
  std::string settings = work + "\\settings";
  MakeFolders(settings);
  REQUIRE(WriteSettings(settings, game, true));
  Session session;
  REQUIRE(StartToMainWindow(settings, &session));
  CheckMainWindow(session.main, {}, -1, "", "at the start");
  std::string shadeBefore = Bytes(game.data + "Textures\\shade.tga");
  InstallTreePack(session, settings, game);
  InstallUnderRefusedNames(session, settings, game);
  InstallWithConflicts(session, settings, game);
  InstallWhatCannotBeRead(session, settings, game);
  InstallSevenZipAndRar(session, settings, game);
  InstallWhatCannotBeKeptOrHoldsNothing(session, settings, game);
  InfoDialogs(session, settings);
  ScanLoosePlugin(session, settings, game);
  CheckMenuItemsEnabled(session);
  RemovePutsBackWhatReplaceTook(session, settings, game, shadeBefore);
  std::string before = SettingsBytes(settings);
  PostCommand(session.main, IDM_EXIT);
  DWORD code = 1234;
  CHECK(WaitForExit(session, 8000, &code));
  CHECK_EQ(0ul, code);
  CHECK(before == SettingsBytes(settings));
  StopKelva(session);
}
