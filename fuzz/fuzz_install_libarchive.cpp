// Installing arbitrary bytes that begin as a .7z or a .rar does, so that
// they go through the libarchive reader, into a scratch Data Files folder:
// never a crash, a hang or a read past a buffer, nothing written beside the
// Data Files folder, and the mod records only files that are there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
  fs::path root;
  fs::path game;
  fs::path zip;
  Scratch() {
    root = fs::temp_directory_path() / ("kelvane-fuzz-install-libarchive-" + std::to_string(getpid()));
    game = root / "game";
    zip = root / "input.7z";
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs without either signature go to minizip: fuzz_install's ground.
  if (size < 6 || (memcmp(data, "7z\xBC\xAF\x27\x1C", 6) != 0 && memcmp(data, "Rar!\x1A\x07", 6) != 0)) return 0;
  Scratch& scratch = TheScratch();
  std::error_code error;
  fs::remove_all(scratch.root, error);
  fs::create_directories(scratch.game / "Data Files");
  if (FILE* out = fopen(scratch.zip.c_str(), "wb")) {
    fwrite(data, 1, size, out);
    fclose(out);
  }
  std::string dataFolder = (scratch.game / "Data Files").string() + "\\";
  if (dataFolder.size() >= sizeof app.dataFolder) return 0;
  strcpy(app.dataFolder, dataFolder.c_str());

  app.registry.Clear();
  app.registry.AddMod("Fuzz");
  InstallJob job = {scratch.zip.c_str(), InstallReport()};
  InstallArchiveWorker(&job);

  // Beside the Data Files folder the game folder holds nothing new.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.game)) {
    if (entry.path().filename() != "Data Files") __builtin_trap();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.root)) {
    if (entry.path() != scratch.game && entry.path() != scratch.zip) __builtin_trap();
  }
  // Every recorded name that fits a path is on disk, unless the file system
  // refused it (a file where a folder is needed, or a folder where the file
  // goes): nothing is recorded that was not read in full.
  const ModRecord* record = app.registry.Current();
  for (int32_t i = 0; record && i < record->fileCount; ++i) {
    std::string path = dataFolder + record->files[i];
    if (path.size() > 255 || FileExists(path.c_str())) continue;
    bool refused = fs::is_directory(HostPath(path.c_str()), error);
    for (size_t cut = dataFolder.size(); cut < path.size(); ++cut) {
      if ((path[cut] == '\\' || path[cut] == '/') && FileExists(path.substr(0, cut).c_str())) refused = true;
    }
    if (!refused) __builtin_trap();
  }
  app.registry.Clear();
  return 0;
}
