// The install fuzz targets' one run: the input written as an archive into a
// scratch folder and installed into its Data Files folder, then checked:
// nothing written beside the Data Files folder, and the mod records only
// files that are there. A failed check traps.
//
// The run is the product's own path under limits a real machine has: an
// allocation the sanitizer will not make comes back as NULL, as the C
// library's would (the 32-bit programs get no single block of a GB), and
// no file grows past 64 MB, as on a nearly full disk, so that an archive
// declaring gigabytes fails as it would for a user instead of stopping the
// fuzzer. Each target includes this header once.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "archive/install_archive.h"
#include "platform/files.h"
#include "platform/paths.h"

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }

// Writes past this size fail (EFBIG, the signal ignored), as on a full disk.
const rlim_t kLargestFileWritten = rlim_t{64} << 20;

inline void FuzzInstall(const uint8_t* data, size_t size, const char* scratchName, const char* archiveName) {
  namespace fs = std::filesystem;
  static bool limited = [] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kLargestFileWritten < limit.rlim_max ? kLargestFileWritten : limit.rlim_max;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }();
  (void)limited;
  struct Scratch {
    fs::path root, game, archive;
    ~Scratch() {
      std::error_code error;
      fs::remove_all(root, error);
    }
  };
  static Scratch scratch = [&] {
    Scratch made;
    made.root = fs::temp_directory_path() / (std::string(scratchName) + "-" + std::to_string(getpid()));
    made.game = made.root / "game";
    made.archive = made.root / archiveName;
    return made;
  }();

  std::error_code error;
  fs::remove_all(scratch.root, error);
  fs::create_directories(scratch.game / "Data Files");
  if (FILE* out = fopen(scratch.archive.c_str(), "wb")) {
    fwrite(data, 1, size, out);
    fclose(out);
  }
  std::string dataFolder = (scratch.game / "Data Files").string() + "\\";
  if (dataFolder.size() >= sizeof app.dataFolder) return;
  strcpy(app.dataFolder, dataFolder.c_str());

  app.settings.registry.Clear();
  app.settings.registry.AddMod("Fuzz");
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = scratch.archive.c_str();
  InstallArchiveWorker(&job);
  // An archive of options installs nothing until they are chosen: every
  // one of them then, the last first, so that later ones take places.
  if (!job.report.options.empty()) {
    std::vector<std::string> options = job.report.options;
    std::reverse(options.begin(), options.end());
    job.options = options;
    InstallArchiveWorker(&job);
  }

  // Beside the Data Files folder the game folder holds nothing new.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.game)) {
    if (entry.path().filename() != "Data Files") __builtin_trap();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.root)) {
    if (entry.path() != scratch.game && entry.path() != scratch.archive) __builtin_trap();
  }
  // Every recorded name that fits a path is on disk, unless the file system
  // refused it (a file where a folder is needed, or a folder where the file
  // goes): nothing is recorded that was not read in full.
  const ModRecord* record = app.settings.registry.Current();
  for (int32_t i = 0; record && i < record->fileCount; ++i) {
    std::string path = dataFolder + record->files[i];
    if (path.size() >= kPathCapacity || FileExists(path.c_str())) continue;
    bool refused = fs::is_directory(HostPath(path.c_str()), error);
    for (size_t cut = dataFolder.size(); cut < path.size(); ++cut) {
      if (IsSeparator(path[cut]) && FileExists(path.substr(0, cut).c_str())) refused = true;
    }
    if (!refused) __builtin_trap();
  }
  app.settings.registry.Clear();
}
