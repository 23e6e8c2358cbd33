// Whole kelvactl commands against the plain tools doing the same transfer,
// each pair in the same run, on generated data, with a registry of 300 mods
// and 200,000 recorded names behind every command:
//   - masters --yes over an 80 MB master        against cat of the master;
//   - remove --yes of a 3,000-file mod           against xargs rm -f of its files;
//   - archive of a 3,000-file, 580 MB mod        against zip -q -r -6 of its tree;
//   - install of that archive (made by zip -6)   against unzip -o -q of it.
// Every figure is the median of several rounds of the whole process, start
// to exit, with untimed set-up (files put back, settings file restored)
// between rounds. The table gives the ratio, the command's CPU time (user
// and system) and peak memory, and the cores the process may use (run
// under `taskset -c 0` for one core).
//
//   command_bench [--small] [--rounds N] [--kelvactl PATH] [--keep] [FOLDER]
//     --small     a tenth of every size
//     --rounds N  rounds per figure (default 5)
//     --kelvactl  the program to time (default: the one built beside this)
//     --keep      leave the generated data in FOLDER
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/generated_data.h"
#include "bench/work_folder.h"
#include "platform/files.h"
#include "settings/settings_file.h"

namespace {

struct Sizes {
  int mods;
  int names;
  size_t master;
  int masterReferences;
  int modFiles;
  uint32_t largest;
  uint32_t shrink;
  int removalFiles;
};
const Sizes kFull = {300, 200000, size_t{80} << 20, 20000, 3000, 12u << 20, 1, 3000};
const Sizes kSmall = {30, 20000, size_t{8} << 20, 2000, 300, 12u << 17, 10, 300};

struct Run {
  double seconds;
  double cpuSeconds;  // user and system time
  long peakKb;
};

// Runs the program to its end with stdout and stderr to /dev/null and
// stdin from `input` (or /dev/null); exits the benchmark when it fails.
Run RunProgram(const std::vector<std::string>& words, const std::string& input = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  double start = Now();
  pid_t child = fork();
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& word : words) line += word + " ";
    fprintf(stderr, "command_bench: failed: %s\n", line.c_str());
    exit(1);
  }
  double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {Now() - start, cpu, usage.ru_maxrss};
}

void CopyFile(const std::string& from, const std::string& to) {
  unsigned char* bytes;
  size_t length;
  if (!ReadWholeFile(from.c_str(), &bytes, &length)) {
    fprintf(stderr, "command_bench: cannot read %s\n", from.c_str());
    exit(1);
  }
  FILE* out = fopen(to.c_str(), "wb");
  if (!out || fwrite(bytes, 1, length, out) != length || fclose(out) != 0) {
    fprintf(stderr, "command_bench: cannot write %s\n", to.c_str());
    exit(1);
  }
  free(bytes);
}

struct Pair {
  const char* name = "";
  std::vector<double> ours, oursCpu, tool;
  long peakKb = 0;
  void Add(const Run& run) {
    ours.push_back(run.seconds);
    oursCpu.push_back(run.cpuSeconds);
    peakKb = std::max(peakKb, run.peakKb);
  }
};

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Bench {
  Sizes sizes;
  int rounds = 5;
  std::string kelvactl;
  std::string work;
  std::vector<std::string> removalNames;
  std::vector<std::string> modNames;

  std::string At(const std::string& relative) const { return work + relative; }

  // The registry every command loads: other mods holding the bulk of the
  // names (not on disk), the archive's mod, the removal's mod. One in
  // twenty of the removal's files is listed by another mod in another
  // case as well, and is spared.
  void BuildRegistry() {
    app.settings.registry.Clear();
    int others = sizes.mods - 2;
    int perOther = (sizes.names - sizes.modFiles - sizes.removalFiles) / others;
    for (int m = 0; m < others; ++m) {
      char mod[32];
      snprintf(mod, sizeof mod, "Other %03d", m);
      app.settings.registry.AddMod(mod);
      for (int f = 0; f < perOther; ++f) {
        char name[128];
        snprintf(name, sizeof name, "Textures\\mod%03d\\tex%06d.dds", m, f);
        app.settings.registry.AddFileToCurrent(name);
      }
      if (m == 0) {
        for (size_t i = 0; i < removalNames.size(); i += 20) {
          std::string upper = removalNames[i];
          for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
          app.settings.registry.AddFileToCurrent(upper.c_str());
        }
      }
    }
    app.settings.registry.AddMod("Archive Mod");
    for (const std::string& name : modNames) app.settings.registry.AddFileToCurrent(name.c_str());
    app.settings.registry.AddMod("Big Mod");
    for (const std::string& name : removalNames) app.settings.registry.AddFileToCurrent(name.c_str());
  }

  // settings/<name>/Kelva.cfg for the game folder game/<game>/, and a
  // copy Kelva.orig to restore it from between rounds.
  void WriteSettings(const std::string& name, const std::string& game, bool mastersDue) {
    std::string folder = At("settings/" + name + "/");
    MakeFolders(folder);
    snprintf(app.settings.settingsFolder, sizeof app.settings.settingsFolder, "%s", folder.c_str());
    snprintf(app.settings.gameFolder, sizeof app.settings.gameFolder, "%s", At("game/" + game + "/").c_str());
    app.settings.header = DefaultSettingsHeader();
    app.settings.header.baseScanned = mastersDue ? 0 : 1;
    app.settings.header.tribunalScanned = 1;
    app.settings.header.bloodmoonScanned = 1;
    if (!SaveSettings(&app.settings)) {
      fprintf(stderr, "command_bench: cannot write the settings in %s\n", folder.c_str());
      exit(1);
    }
    CopyFile(folder + "Kelva.cfg", folder + "Kelva.orig");
  }
  void RestoreSettings(const std::string& name) {
    std::string folder = At("settings/" + name + "/");
    CopyFile(folder + "Kelva.orig", folder + "Kelva.cfg");
  }
  std::vector<std::string> Kelvactl(const std::string& settings, std::vector<std::string> words) {
    words.insert(words.begin(), {kelvactl, "--settings-dir", At("settings/" + settings)});
    return words;
  }

  void MakeRemovalFiles() {
    std::string data = At("game/remove/Data Files/");
    for (size_t i = 0; i < removalNames.size(); ++i) {
      std::string path = data + removalNames[i];
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      if (i % 100 == 0) MakeFolders(path.substr(0, path.rfind('/')));
      FILE* out = fopen(path.c_str(), "wb");
      fputs("x", out);
      fclose(out);
    }
  }

  void Generate() {
    printf("generating in %s ...\n", work.c_str());
    for (int i = 0; i < sizes.removalFiles; ++i) {
      char name[128];
      snprintf(name, sizeof name, "Meshes\\set%02d\\group%03d\\piece%05d.nif", i / 2000, (i / 100) % 20, i);
      removalNames.push_back(name);
    }
    ModTree tree = MakeModTree(At("game/archive/Data Files"), sizes.modFiles, sizes.largest, sizes.shrink);
    modNames = tree.names;
    printf("mod: %d files, %.1f MB, largest %.1f MB\n", sizes.modFiles, tree.totalBytes / 1048576.0,
           tree.largest / 1048576.0);
    MakeFolders(At("game/masters/Data Files"));
    std::string master = BuildMaster(sizes.master, sizes.masterReferences, sizes.masterReferences * 3 / 10);
    FILE* out = fopen(At("game/masters/Data Files/Morrowind.esm").c_str(), "wb");
    fwrite(master.data(), 1, master.size(), out);
    fclose(out);
    MakeFolders(At("game/remove/Data Files"));
    MakeFolders(At("game/install/Data Files"));
    BuildRegistry();
    WriteSettings("masters", "masters", true);
    WriteSettings("remove", "remove", false);
    WriteSettings("archive", "archive", false);
    WriteSettings("install", "install", false);
    // Each file list ready for xargs, without the spared files.
    FILE* list = fopen(At("removal.list").c_str(), "w");
    for (size_t i = 0; i < removalNames.size(); ++i) {
      if (i % 20 == 0) continue;
      std::string path = At("game/remove/Data Files/") + removalNames[i];
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      fprintf(list, "%s%c", path.c_str(), 0);
    }
    fclose(list);
  }

  Pair Masters() {
    Pair pair;
    pair.name = "masters --yes";
    std::string master = At("game/masters/Data Files/Morrowind.esm");
    for (int r = 0; r < rounds; ++r) {
      pair.tool.push_back(RunProgram({"cat", master}).seconds);
      RestoreSettings("masters");
      Run run = RunProgram(Kelvactl("masters", {"masters", "--yes"}));
      pair.Add(run);
    }
    return pair;
  }

  Pair Remove() {
    Pair pair;
    pair.name = "remove --yes";
    for (int r = 0; r < rounds; ++r) {
      MakeRemovalFiles();
      Shell("sync");
      pair.tool.push_back(RunProgram({"xargs", "-0", "rm", "-f"}, At("removal.list")).seconds);
      MakeRemovalFiles();
      RestoreSettings("remove");
      Shell("sync");
      Run run = RunProgram(Kelvactl("remove", {"remove", "Big Mod", "--yes"}));
      pair.Add(run);
    }
    return pair;
  }

  Pair Archive() {
    Pair pair;
    pair.name = "archive";
    std::string zip = At("zip6.zip"), ours = At("ours.zip");
    for (int r = 0; r < rounds; ++r) {
      unlink(zip.c_str());
      Shell("sync");
      // zip names the entries as given: run it from the game folder.
      pair.tool.push_back(
          TimeShell("cd " + Quoted(At("game/archive")) + " && zip -q -r -6 " + Quoted(zip) + " 'Data Files'"));
      Shell("sync");
      Run run = RunProgram(Kelvactl("archive", {"archive", "Archive Mod", ours}));
      pair.Add(run);
    }
    return pair;
  }

  Pair Install() {
    Pair pair;
    pair.name = "install";
    std::string zip = At("zip6.zip");
    std::string data = At("game/install/Data Files");
    for (int r = 0; r < rounds; ++r) {
      Shell("rm -rf " + Quoted(At("unzipped")) + " && mkdir -p " + Quoted(At("unzipped")) + " && sync");
      pair.tool.push_back(RunProgram({"unzip", "-o", "-q", zip, "-d", At("unzipped")}).seconds);
      Shell("rm -rf " + Quoted(data) + " && mkdir -p " + Quoted(data) + " && sync");
      RestoreSettings("install");
      Run run = RunProgram(Kelvactl("install", {"install", zip, "--name", "New Mod", "--replace"}));
      pair.Add(run);
    }
    Shell("diff -r -q " + Quoted(At("unzipped/Data Files")) + " " + Quoted(data));
    return pair;
  }
};

int UsableCores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  bench.sizes = kFull;
  bench.kelvactl = KELVACTL_PATH;
  bool keep = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--small") == 0) {
      bench.sizes = kSmall;
    } else if (strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && atoi(argv[i + 1]) > 0) {
      bench.rounds = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--kelvactl") == 0 && i + 1 < argc) {
      bench.kelvactl = argv[++i];
    } else if (argv[i][0] != '-' && rest.size() == 1) {
      rest.push_back(argv[i]);
    } else {
      fprintf(stderr,
              "usage: command_bench [--small] [--rounds N] [--kelvactl PATH] [--keep] [FOLDER]\n"
              "  whole kelvactl commands beside cat, xargs rm -f, zip -q -r -6 and unzip -o -q\n");
      return strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (!ChooseWorkFolder(static_cast<int>(rest.size()), rest.data(), &bench.work)) return 1;
  bench.Generate();
  std::vector<Pair> pairs;
  pairs.push_back(bench.Masters());
  pairs.push_back(bench.Remove());
  pairs.push_back(bench.Archive());
  pairs.push_back(bench.Install());

  printf("\n%d mods, %d recorded names; median of %d rounds; %d cores usable; %s\n", bench.sizes.mods,
         bench.sizes.names, bench.rounds, UsableCores(), bench.kelvactl.c_str());
  const char* const kTools[] = {"cat", "xargs rm -f", "zip -q -r -6", "unzip -o -q"};
  printf("| %-14s | %12s | %8s | %-13s | %10s | %6s | %8s |\n", "kelvactl", "kelvactl (s)", "CPU (s)", "tool",
         "tool (s)", "ratio", "peak MB");
  printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(16, '-').c_str(), std::string(14, '-').c_str(),
         std::string(10, '-').c_str(), std::string(15, '-').c_str(), std::string(12, '-').c_str(),
         std::string(8, '-').c_str(), std::string(10, '-').c_str());
  for (size_t i = 0; i < pairs.size(); ++i) {
    double ours = Median(pairs[i].ours), tool = Median(pairs[i].tool);
    printf("| %-14s | %12.3f | %8.3f | %-13s | %10.3f | %6.2f | %8.1f |\n", pairs[i].name, ours,
           Median(pairs[i].oursCpu), kTools[i], tool, ours / tool, pairs[i].peakKb / 1024.0);
  }
  if (!keep) Shell("rm -rf " + Quoted(bench.work));
  return 0;
}
