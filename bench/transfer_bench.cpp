// Install, archive and removal against the system's own tools, side by
// side in one run:
//   - install of a generated mod archive (about 3,000 files and 600 MB,
//     compressible and incompressible data mixed) against `unzip -o -q` of
//     the same archive into an empty folder, with the install's peak memory
//     beside the size of the largest entry;
//   - archive of the same mod against `zip -q -r -6` of the same tree;
//   - removal of a 20,000-file mod from a registry of 300 mods and 200,000
//     file names against `rm` of the same files.
// The install worker is timed directly; the archive through ArchiveMod,
// whose wait ends as soon as the job does (job_bench shows the wait).
//
//   transfer_bench [--small] [--keep] [FOLDER]
//     --small  a tenth of every size
//     --keep   leave the generated data in FOLDER for a second look
//     FOLDER   defaults to a new one in $TMPDIR
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "datafiles/remove.h"
#include "archive/archive_mod.h"
#include "archive/install_archive.h"
#include "bench/generated_data.h"
#include "platform/files.h"

namespace {

struct Sizes {
  int files;
  uint32_t largest;
  int removalFiles;
  int mods;
  int registryNames;
};
const Sizes kFull = {3000, 12u << 20, 20000, 300, 200000};
const Sizes kSmall = {300, 12u << 17, 2000, 30, 20000};
const int kRounds = 3;

void SetDataFolder(const std::string& folder) { snprintf(app.dataFolder, sizeof app.dataFolder, "%s/", folder.c_str()); }

std::string selfPath;

// The install in a child process of its own, so that its peak resident
// memory (VmHWM, which starts afresh at exec) is the install's alone. The
// child times the worker itself and prints "seconds peak-kB".
double InstallInChild(const std::string& zip, const std::string& dataFolder, long* peakKb, int readAhead = -1) {
  std::string command = Quoted(selfPath) + " --install-child " + Quoted(zip) + " " + Quoted(dataFolder) + " " +
                        std::to_string(readAhead);
  FILE* child = popen(command.c_str(), "r");
  double seconds = 0;
  if (!child || fscanf(child, "%lf %ld", &seconds, peakKb) != 2 || pclose(child) != 0) {
    fprintf(stderr, "install child failed\n");
    exit(1);
  }
  return seconds;
}

long PeakKb() {
  FILE* status = fopen("/proc/self/status", "r");
  char line[256];
  long kb = 0;
  while (status && fgets(line, sizeof line, status)) {
    if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
  }
  if (status) fclose(status);
  return kb;
}

int InstallChild(const char* zip, const char* dataFolder, bool install, int readAhead = -1) {
  SetDataFolder(dataFolder);
  app.settings.registry.AddMod("Bench");
  double start = Now();
  InstallJob job;
  job.workspace = AppWorkspace();
  job.path = zip;
  job.readAheadThreads = readAhead;
  if (install) InstallArchiveWorker(&job);
  printf("%.6f %ld\n", Now() - start, PeakKb());
  return !install || app.settings.registry.Current()->fileCount > 0 ? 0 : 1;
}

void BenchInstallAndArchive(const std::string& work, const Sizes& sizes) {
  std::string source = work + "/source/Data Files";
  Shell("mkdir -p " + Quoted(source));
  printf("generating %d files...\n", sizes.files);
  ModTree tree = MakeModTree(source, sizes.files, sizes.largest, sizes.files == kSmall.files ? 10 : 1);
  std::string zip = work + "/mod.zip";
  printf("mod: %d files, %.1f MB, largest entry %.1f MB\n", sizes.files, tree.totalBytes / 1048576.0,
         tree.largest / 1048576.0);

  // The archive that both installs read, made by zip -6; its time is the
  // reference of the archive figure below.
  double zipTime = 1e9, archiveTime = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    Shell("rm -f " + Quoted(zip) + " && sync");
    zipTime = std::min(zipTime, TimeShell("cd " + Quoted(work + "/source") + " && zip -q -r -6 " + Quoted(zip) +
                                          " 'Data Files'"));
  }

  app.settings.registry.Clear();
  app.settings.registry.AddMod("Bench");
  for (const std::string& name : tree.names) app.settings.registry.AddFileToCurrent(name.c_str());
  SetDataFolder(source);
  std::string ours = work + "/ours.zip";
  for (int round = 0; round < kRounds; ++round) {
    app.settings.registry.SelectMod("Bench");
    Shell("sync");
    double start = Now();
    ArchiveMod(AppWorkspace(), ours.c_str(), "Bench");
    archiveTime = std::min(archiveTime, Now() - start);
  }

  double unzipTime = 1e9, installTime = 1e9, plainTime = 1e9;
  long peakKb = 0, plainPeakKb = 0;
  for (int round = 0; round < kRounds; ++round) {
    Shell("rm -rf " + Quoted(work + "/unzipped") + " " + Quoted(work + "/installed"));
    Shell("mkdir -p " + Quoted(work + "/unzipped") + " " + Quoted(work + "/installed/Data Files") + " && sync");
    // Each starts with the disk's write-back settled, and they take turns
    // at going first.
    long peak = 0;
    if (round % 2) installTime = std::min(installTime, InstallInChild(zip, work + "/installed/Data Files", &peak));
    Shell("sync");
    unzipTime = std::min(unzipTime, TimeShell("unzip -o -q " + Quoted(zip) + " -d " + Quoted(work + "/unzipped")));
    Shell("sync");
    if (round % 2 == 0) installTime = std::min(installTime, InstallInChild(zip, work + "/installed/Data Files", &peak));
    peakKb = std::max(peakKb, peak);
    // Without reading ahead: the one-core path, for comparison.
    Shell("rm -rf " + Quoted(work + "/plain") + " && mkdir -p " + Quoted(work + "/plain/Data Files") + " && sync");
    long plainPeak = 0;
    plainTime = std::min(plainTime, InstallInChild(zip, work + "/plain/Data Files", &plainPeak, 0));
    plainPeakKb = std::max(plainPeakKb, plainPeak);
  }
  Shell("diff -r -q " + Quoted(work + "/unzipped/Data Files") + " " + Quoted(work + "/installed/Data Files"));
  long baselineKb = 0;
  {
    std::string command = Quoted(selfPath) + " --idle-child x " + Quoted(work);
    FILE* child = popen(command.c_str(), "r");
    double ignored;
    if (!child || fscanf(child, "%lf %ld", &ignored, &baselineKb) != 2) baselineKb = 0;
    if (child) pclose(child);
  }

  printf("\n%-34s %10s %10s %8s\n", "", "ours (s)", "tool (s)", "ratio");
  printf("%-34s %10.3f %10.3f %8.2f   (aim <= 0.60)\n", "install vs unzip -o -q", installTime, unzipTime,
         installTime / unzipTime);
  printf("%-34s %10.3f %10.3f %8.2f\n", "install, no read-ahead, vs unzip", plainTime, unzipTime,
         plainTime / unzipTime);
  printf("%-34s %10.3f %10.3f %8.2f   (aim <= 0.80)\n", "archive vs zip -q -r -6", archiveTime, zipTime,
         archiveTime / zipTime);
  printf("install peak memory: %.1f MB (a bare process: %.1f MB); largest entry %.1f MB;"
         " above the largest entry: %.1f MB (aim <= 64); without read-ahead %.1f MB\n",
         peakKb / 1024.0, baselineKb / 1024.0, tree.largest / 1048576.0,
         peakKb / 1024.0 - tree.largest / 1048576.0, plainPeakKb / 1024.0);
  struct stat ourStat, zipStat;
  stat(ours.c_str(), &ourStat);
  stat(zip.c_str(), &zipStat);
  printf("archive sizes: ours %.1f MB, zip -6 %.1f MB\n", ourStat.st_size / 1048576.0, zipStat.st_size / 1048576.0);
}

void BenchRemoval(const std::string& work, const Sizes& sizes) {
  std::string data = work + "/removal/Data Files";
  // The mod's files: 100 to a folder, two folders deep.
  std::vector<std::string> names;
  for (int i = 0; i < sizes.removalFiles; ++i) {
    char name[128];
    snprintf(name, sizeof name, "Meshes\\set%02d\\group%03d\\piece%05d.nif", i / 2000, (i / 100) % 20, i);
    names.push_back(name);
  }
  auto makeFiles = [&]() {
    std::string list = work + "/folders.txt";
    FILE* folders = fopen(list.c_str(), "w");
    for (int i = 0; i < sizes.removalFiles; i += 100) {
      std::string path = data + "/" + names[i];
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      fprintf(folders, "%s%c", path.substr(0, path.rfind('/')).c_str(), 0);
    }
    fclose(folders);
    Shell("xargs -0 mkdir -p < " + Quoted(list));
    for (const std::string& name : names) {
      std::string path = data + "/" + name;
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      FILE* out = fopen(path.c_str(), "wb");
      fputs("x", out);
      fclose(out);
    }
  };

  // The registry: the mod, and other mods sharing the rest of the names;
  // one in twenty of the mod's files is also listed by another mod in
  // another case, and is spared.
  app.settings.registry.Clear();
  int others = sizes.mods - 1;
  int perOther = (sizes.registryNames - sizes.removalFiles) / others;
  for (int m = 0; m < others; ++m) {
    char mod[32];
    snprintf(mod, sizeof mod, "Other %03d", m);
    app.settings.registry.AddMod(mod);
    for (int f = 0; f < perOther; ++f) {
      char name[128];
      snprintf(name, sizeof name, "Textures\\mod%03d\\tex%06d.dds", m, f);
      app.settings.registry.AddFileToCurrent(name);
    }
  }
  app.settings.registry.SelectMod("Other 000");
  int spared = 0;
  for (int i = 0; i < sizes.removalFiles; i += 20, ++spared) {
    std::string upper = names[i];
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    app.settings.registry.AddFileToCurrent(upper.c_str());
  }
  app.settings.registry.AddMod("Big Mod");
  for (const std::string& name : names) app.settings.registry.AddFileToCurrent(name.c_str());
  int total = 0;
  for (int32_t e = 0; e < app.settings.registry.count; ++e) total += app.settings.registry.items[e].fileCount;

  makeFiles();
  SetDataFolder(data);
  app.settings.registry.SelectMod("Big Mod");
  Shell("sync");
  double start = Now();
  RemoveCurrent(AppWorkspace());
  double removeTime = Now() - start;

  // rm of the same files, the spared ones left out, from a list.
  makeFiles();
  std::string list = work + "/files.txt";
  FILE* out = fopen(list.c_str(), "w");
  for (int i = 0; i < sizes.removalFiles; ++i) {
    if (i % 20 == 0) continue;
    std::string path = data + "/" + names[i];
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    fprintf(out, "%s%c", path.c_str(), 0);
  }
  fclose(out);
  Shell("sync");
  double rmTime = TimeShell("xargs -0 rm -f < " + Quoted(list));

  printf("%-34s %10.3f %10.3f %8.2f   (aim <= 1.50)\n", "removal vs rm (xargs -0 rm -f)", removeTime, rmTime,
         removeTime / rmTime);
  printf("removal: %d-file mod, %d entries, %d names in the registry, %d files spared\n", sizes.removalFiles,
         app.settings.registry.count + 1, total, spared);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "--install-child") == 0) return InstallChild(argv[2], argv[3], true, atoi(argv[4]));
  if (argc == 4 && strcmp(argv[1], "--idle-child") == 0) return InstallChild(argv[2], argv[3], false);
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  selfPath.assign(self, static_cast<size_t>(length));
  Sizes sizes = kFull;
  bool keep = false;
  std::string work;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--small") == 0) {
      sizes = kSmall;
    } else if (strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (argv[i][0] != '-' && work.empty()) {
      work = argv[i];
    } else {
      fprintf(stderr,
              "usage: transfer_bench [--small] [--keep] [WORK_FOLDER]\n"
              "  install and archive of a generated mod beside unzip and zip -6, removal beside rm;\n"
              "  --small takes a tenth of every size, --keep leaves the generated data behind\n");
      return strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (work.empty()) {
    const char* tmp = getenv("TMPDIR");
    work = std::string(tmp ? tmp : "/tmp") + "/kelvane-transfer-bench-" + std::to_string(getpid());
  }
  Shell("mkdir -p " + Quoted(work));
  BenchInstallAndArchive(work, sizes);
  BenchRemoval(work, sizes);
  if (!keep) Shell("rm -rf " + Quoted(work));
  return 0;
}
