// Whole kelvactl commands against the work they cannot avoid, each pair in
// the same run, on generated data, with a registry of 300 mods and 200,000
// recorded names behind every command:
//   - masters --yes over an 80 MB master        against cat of the master,
//     then a durable copy of the record the command leaves;
//   - remove --yes of a 3,000-file mod           against xargs rm -f of its
//     files, then a durable copy of the record the command leaves;
//   - archive of a 3,000-file, 580 MB mod        against zip -q -r -6 of its tree;
//   - install of that archive (made by zip -6)   against unzip -o -q of it;
//   - archive of a mod whose one file is 1.3 GB,
//     half of it compressible                    against zip -q -6 of that file.
// A durable copy is the record written to a new file, synced, and its
// folder synced: what a command that must rewrite the record pays at the
// least. Every figure is the median of several rounds of the whole
// process, start to exit, with untimed set-up (files put back, settings
// file restored) between rounds. The table gives the ratio, the command's
// CPU time (user and system), the peak memory of both, and the cores the
// process may use (run under `taskset -c 0` for one core).
//
//   command_bench [--small] [--rounds N] [--only NAME,...] [--kelvactl PATH] [--keep] [FOLDER]
//     --small     a tenth of every size
//     --rounds N  rounds per figure (default 5)
//     --only      some of masters, remove, archive, install, large
//     --kelvactl  the program to time (default: the one built beside this)
//     --keep      leave the generated data in FOLDER
#include <sys/stat.h>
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
#include "bench/whole_process.h"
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
  uint64_t largeFile;
};
const Sizes kFull = {300, 200000, size_t{80} << 20, 20000, 3000, 12u << 20, 1, 3000, uint64_t{1300} << 20};
const Sizes kSmall = {30, 20000, size_t{8} << 20, 2000, 300, 12u << 17, 10, 300, uint64_t{130} << 20};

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
  const char* tool = "";
  std::vector<double> ours, oursCpu, tools;
  long peakKb = 0, toolPeakKb = 0;
  void Add(const Run& run) {
    ours.push_back(run.seconds);
    oursCpu.push_back(run.cpuSeconds);
    peakKb = std::max(peakKb, run.peakKb);
  }
  void AddTool(const Run& run, double extraSeconds = 0) {
    tools.push_back(run.seconds + extraSeconds);
    toolPeakKb = std::max(toolPeakKb, run.peakKb);
  }
};

struct Bench {
  Sizes sizes;
  int rounds = 5;
  std::string kelvactl;
  std::string work;
  std::vector<std::string> removalNames;
  std::vector<std::string> modNames;
  std::string only;  // the pairs to run, by name, "" for all

  bool Wants(const char* pair) const {
    if (only.empty()) return true;
    std::string list = "," + only + ",";
    return list.find(std::string(",") + pair + ",") != std::string::npos;
  }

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
    app.settings.registry.AddMod("Large Mod");
    app.settings.registry.AddFileToCurrent("Textures\\huge.dds");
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
    if (Wants("large")) MakeLargeFile();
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
    WriteSettings("large", "large", false);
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

  // The record a command left, copied durably: the second half of the
  // reference for a command that must rewrite it.
  double CopyRecordDurably(const std::string& settings) {
    return DurableCopy(At("settings/" + settings + "/Kelva.cfg"), At("record.copy"));
  }

  Pair Masters() {
    Pair pair;
    pair.name = "masters --yes";
    pair.tool = "cat + record";
    std::string master = At("game/masters/Data Files/Morrowind.esm");
    for (int r = 0; r < rounds; ++r) {
      RestoreSettings("masters");
      Run run = RunProgram(Kelvactl("masters", {"masters", "--yes"}));
      pair.Add(run);
      Run cat = RunProgram({"cat", master});
      pair.AddTool(cat, CopyRecordDurably("masters"));
    }
    return pair;
  }

  Pair Remove() {
    Pair pair;
    pair.name = "remove --yes";
    pair.tool = "rm + record";
    for (int r = 0; r < rounds; ++r) {
      MakeRemovalFiles();
      RestoreSettings("remove");
      Shell("sync");
      Run run = RunProgram(Kelvactl("remove", {"remove", "Big Mod", "--yes"}));
      pair.Add(run);
      MakeRemovalFiles();
      Shell("sync");
      Run rm = RunProgram({"xargs", "-0", "rm", "-f"}, At("removal.list"));
      pair.AddTool(rm, CopyRecordDurably("remove"));
    }
    return pair;
  }

  Pair Archive() {
    Pair pair;
    pair.name = "archive";
    pair.tool = "zip -q -r -6";
    std::string zip = At("zip6.zip"), ours = At("ours.zip");
    for (int r = 0; r < rounds; ++r) {
      unlink(zip.c_str());
      Shell("sync");
      // zip names the entries as given: run it from the game folder.
      pair.AddTool(RunProgram({"zip", "-q", "-r", "-6", zip, "Data Files"}, "/dev/null", At("game/archive")));
      Shell("sync");
      Run run = RunProgram(Kelvactl("archive", {"archive", "Archive Mod", ours}));
      pair.Add(run);
    }
    return pair;
  }

  Pair Install() {
    Pair pair;
    pair.name = "install";
    pair.tool = "unzip -o -q";
    std::string zip = At("zip6.zip");
    std::string data = At("game/install/Data Files");
    struct stat made;
    if (stat(zip.c_str(), &made) != 0) RunProgram({"zip", "-q", "-r", "-6", zip, "Data Files"}, "/dev/null", At("game/archive"));
    for (int r = 0; r < rounds; ++r) {
      Shell("rm -rf " + Quoted(At("unzipped")) + " && mkdir -p " + Quoted(At("unzipped")) + " && sync");
      pair.AddTool(RunProgram({"unzip", "-o", "-q", zip, "-d", At("unzipped")}));
      Shell("rm -rf " + Quoted(data) + " && mkdir -p " + Quoted(data) + " && sync");
      RestoreSettings("install");
      Run run = RunProgram(Kelvactl("install", {"install", zip, "--name", "New Mod", "--replace"}));
      pair.Add(run);
    }
    Shell("diff -r -q " + Quoted(At("unzipped/Data Files")) + " " + Quoted(data));
    return pair;
  }

  // One file of sizes.largeFile bytes, in 1 MB pieces that alternate
  // between text-like bytes and random ones.
  void MakeLargeFile() {
    std::string folder = At("game/large/Data Files/Textures");
    MakeFolders(folder);
    FILE* out = fopen((folder + "/huge.dds").c_str(), "wb");
    std::string piece;
    for (uint64_t done = 0, i = 0; done < sizes.largeFile; ++i) {
      size_t size = static_cast<size_t>(std::min<uint64_t>(1 << 20, sizes.largeFile - done));
      FillContent(&piece, size, i % 2 == 0);
      fwrite(piece.data(), 1, piece.size(), out);
      done += size;
    }
    fclose(out);
  }

  Pair Large() {
    Pair pair;
    pair.name = "archive, 1 file";
    pair.tool = "zip -q -6";
    std::string zip = At("large6.zip"), ours = At("large-ours.zip");
    for (int r = 0; r < rounds; ++r) {
      unlink(zip.c_str());
      Shell("sync");
      pair.AddTool(RunProgram({"zip", "-q", "-6", zip, "Data Files/Textures/huge.dds"}, "/dev/null", At("game/large")));
      unlink(ours.c_str());
      Shell("sync");
      pair.Add(RunProgram(Kelvactl("large", {"archive", "Large Mod", ours})));
    }
    Shell("unzip -q -t " + Quoted(ours));
    return pair;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int measured;
  if (IsMeasuredRun(argc, argv, &measured)) return measured;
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
    } else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      bench.only = argv[++i];
    } else if (strcmp(argv[i], "--kelvactl") == 0 && i + 1 < argc) {
      bench.kelvactl = argv[++i];
    } else if (argv[i][0] != '-' && rest.size() == 1) {
      rest.push_back(argv[i]);
    } else {
      fprintf(stderr,
              "usage: command_bench [--small] [--rounds N] [--only NAME,...] [--kelvactl PATH] [--keep] [FOLDER]\n"
              "  whole kelvactl commands beside cat, xargs rm -f, zip -q -r -6, unzip -o -q and zip -q -6\n"
              "  (NAME: masters, remove, archive, install, large)\n");
      return strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (!ChooseWorkFolder(static_cast<int>(rest.size()), rest.data(), &bench.work)) return 1;
  bench.Generate();
  std::vector<Pair> pairs;
  if (bench.Wants("masters")) pairs.push_back(bench.Masters());
  if (bench.Wants("remove")) pairs.push_back(bench.Remove());
  if (bench.Wants("archive")) pairs.push_back(bench.Archive());
  if (bench.Wants("install")) pairs.push_back(bench.Install());
  if (bench.Wants("large")) pairs.push_back(bench.Large());

  printf("\n%d mods, %d recorded names; median of %d rounds; %d cores usable; %s\n", bench.sizes.mods,
         bench.sizes.names, bench.rounds, UsableCores(), bench.kelvactl.c_str());
  printf("| %-15s | %12s | %8s | %8s | %-13s | %10s | %8s | %6s |\n", "kelvactl", "kelvactl (s)", "CPU (s)",
         "peak MB", "tool", "tool (s)", "peak MB", "ratio");
  printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(17, '-').c_str(), std::string(14, '-').c_str(),
         std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(15, '-').c_str(),
         std::string(12, '-').c_str(), std::string(10, '-').c_str(), std::string(8, '-').c_str());
  for (const Pair& pair : pairs) {
    double ours = Median(pair.ours), tool = Median(pair.tools);
    printf("| %-15s | %12.3f | %8.3f | %8.1f | %-13s | %10.3f | %8.1f | %6.2f |\n", pair.name, ours,
           Median(pair.oursCpu), pair.peakKb / 1024.0, pair.tool, tool, pair.toolPeakKb / 1024.0, ours / tool);
  }
  printf("(the record copies: cat or rm, then the record the command left written anew and synced)\n");
  if (!keep) Shell("rm -rf " + Quoted(bench.work));
  return 0;
}
