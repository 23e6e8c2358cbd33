// One folder of many files, whole kelvactl commands against the least work
// the system must do for the same files, each pair in the same run:
//   - install of a mod whose N files all lie in one folder (Textures), for
//     N from 1,000 to 64,000, against unzip -o -q of the same archive (made
//     by zip -6);
//   - the removal of that mod against xargs rm -f of the same files,
//     followed by a durable copy of the record the removal leaves (written
//     anew, synced, its folder synced);
// with the time per file, so that growth out of proportion shows. With
// --wine, the same for 4,000 files under Wine: kelvactl.exe against
// least_files.exe of the Windows build (CreateFileA with CREATE_NEW,
// WriteFile and CloseHandle of each file; DeleteFileA of each), both under
// the same Wine and wineserver.
//
//   folder_bench [--sizes N,...] [--rounds N] [--limit S] [--wine BUILD] [--wine-files N]
//                [--kelvactl PATH] [--keep] [FOLDER]
//     --sizes       the file counts (default 1000,2000,4000,8000,16000,32000,64000)
//     --rounds N    rounds per figure (default 3)
//     --limit S     no larger count once a command took longer than S seconds
//     --wine BUILD  the Windows build folder (-DKELVANE_BENCH=ON) for the Wine pair
//     --wine-files  files of the Wine pair (default 4000)
//     --kelvactl    the native program to time (default: the one built beside this)
//     --keep        leave the generated data in FOLDER
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/generated_data.h"
#include "bench/whole_process.h"
#include "bench/work_folder.h"

namespace {

struct Figures {
  int files = 0;
  std::vector<double> install, unzip, remove, rm;
  long installPeakKb = 0, removePeakKb = 0;
};

struct Bench {
  std::vector<int> sizes = {1000, 2000, 4000, 8000, 16000, 32000, 64000};
  int rounds = 3;
  double limit = 0;
  std::string kelvactl = KELVACTL_PATH;
  std::string wineBuild;
  int wineFiles = 4000;
  std::string work;
  std::vector<std::string> names;  // relative to Data Files, with '/'
  std::vector<uint32_t> lengths;

  std::string At(const std::string& relative) const { return work + relative; }

  // Mixed-case names, as texture packs have them, all in Textures.
  void Generate(int most) {
    printf("generating %d files in %s ...\n", most, work.c_str());
    MakeFolders(At("source/Data Files/Textures"));
    std::string bytes;
    for (int i = 0; i < most; ++i) {
      char name[64];
      snprintf(name, sizeof name, i % 2 ? "Textures/TX_Bark_%05d.dds" : "Textures/tx_stone_%05d.dds", i);
      uint32_t length = static_cast<uint32_t>(200 + NextMixed() % 3800);
      FillContent(&bytes, length, i % 2 == 0);
      FILE* out = fopen(At(std::string("source/Data Files/") + name).c_str(), "wb");
      fwrite(bytes.data(), 1, bytes.size(), out);
      fclose(out);
      names.push_back(name);
      lengths.push_back(length);
    }
  }

  // files.zip of the first `files` names, made by zip -6 from the source
  // tree, and the list of the same files unzipped, for xargs.
  void MakeArchive(int files) {
    std::string list = At("zip.list");
    FILE* out = fopen(list.c_str(), "w");
    for (int i = 0; i < files; ++i) fprintf(out, "Data Files/%s\n", names[static_cast<size_t>(i)].c_str());
    fclose(out);
    std::string zip = At(std::to_string(files) + ".zip");
    unlink(zip.c_str());
    Shell("cd " + Quoted(At("source")) + " && zip -q -6 " + Quoted(zip) + " -@ < " + Quoted(list));
    out = fopen(At("unzipped.list").c_str(), "w");
    for (int i = 0; i < files; ++i) {
      fprintf(out, "%s%c", At("unzipped/Data Files/" + names[static_cast<size_t>(i)]).c_str(), 0);
    }
    fclose(out);
  }

  // A settings folder whose game folder is `game`, and a copy of its
  // record from before any command to restore between rounds.
  void MakeSettings(const std::string& settings, const std::string& game) {
    MakeFolders(At(settings));
    MakeFolders(At(game + "/Data Files"));
    RunProgram({kelvactl, "--settings-dir", At(settings), "settings", "--game-folder", At(game)});
    CopyWholeFile(At(settings + "/Kelva.cfg"), At(settings + "/Kelva.empty"));
  }

  std::vector<std::string> Kelvactl(std::vector<std::string> words) {
    words.insert(words.begin(), {kelvactl, "--settings-dir", At("settings")});
    return words;
  }

  Figures Native(int files) {
    Figures figures;
    figures.files = files;
    MakeArchive(files);
    std::string zip = At(std::to_string(files) + ".zip");
    std::string data = At("game/Data Files");
    for (int r = 0; r < rounds; ++r) {
      Shell("rm -rf " + Quoted(At("unzipped")) + " && mkdir -p " + Quoted(At("unzipped")) + " && sync");
      figures.unzip.push_back(RunProgram({"unzip", "-o", "-q", zip, "-d", At("unzipped")}).seconds);

      Shell("rm -rf " + Quoted(data) + " && mkdir -p " + Quoted(data));
      CopyWholeFile(At("settings/Kelva.empty"), At("settings/Kelva.cfg"));
      Shell("sync");
      Run install = RunProgram(Kelvactl({"install", zip, "--name", "Folder Mod", "--replace"}));
      figures.install.push_back(install.seconds);
      figures.installPeakKb = std::max(figures.installPeakKb, install.peakKb);
      if (r == 0) Shell("diff -r -q " + Quoted(At("unzipped/Data Files")) + " " + Quoted(data));

      Shell("sync");
      Run remove = RunProgram(Kelvactl({"remove", "Folder Mod", "--yes"}));
      figures.remove.push_back(remove.seconds);
      figures.removePeakKb = std::max(figures.removePeakKb, remove.peakKb);
      // Everything went, the folder too.
      Shell("test -z \"$(ls -A " + Quoted(data) + ")\"");

      Shell("sync");
      double rm = RunProgram({"xargs", "-0", "rm", "-f"}, At("unzipped.list")).seconds;
      figures.rm.push_back(rm + DurableCopy(At("settings/Kelva.cfg"), At("record.copy")));
    }
    return figures;
  }

  // --- Under Wine -------------------------------------------------------

  static std::string WindowsPath(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows) {
      if (c == '/') c = '\\';
    }
    return windows;
  }

  std::vector<std::string> Wine(std::vector<std::string> words) {
    words.insert(words.begin(), "wine");
    return words;
  }

  std::string kelvactlExe() const { return wineBuild + "/kelvactl/kelvactl.exe"; }
  std::string leastExe() const { return wineBuild + "/bench/least_files.exe"; }

  // A copy of the prepared prefix of its own, and one wineserver kept
  // running for the whole pair so that no run pays for starting it.
  void StartWine() {
    std::string prefix = At("wineprefix");
    Shell("cp -a " + Quoted(std::string(KELVANE_SOURCE_DIR) + "/.cache/wineprefix") + " " + Quoted(prefix));
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("WINEARCH", "win32", 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
    Shell("wineserver -p");
    Shell("wine " + Quoted(kelvactlExe()) + " --help > /dev/null 2>&1");
  }

  Figures UnderWine() {
    int files = wineFiles;
    Figures figures;
    figures.files = files;
    MakeArchive(files);
    StartWine();
    std::string zip = WindowsPath(At(std::to_string(files) + ".zip"));
    FILE* out = fopen(At("least.list").c_str(), "w");
    for (int i = 0; i < files; ++i) {
      std::string name = names[static_cast<size_t>(i)];
      for (char& c : name) {
        if (c == '/') c = '\\';
      }
      fprintf(out, "%u %s\n", lengths[static_cast<size_t>(i)], name.c_str());
    }
    fclose(out);
    std::string list = WindowsPath(At("least.list"));
    std::string least = At("least"), data = At("wgame/Data Files");
    std::vector<std::string> kelvactlWords = {kelvactlExe(), "--settings-dir", WindowsPath(At("wsettings"))};
    MakeFolders(At("wsettings"));
    MakeFolders(data);
    RunProgram(Wine({kelvactlExe(), "--settings-dir", WindowsPath(At("wsettings")), "settings", "--game-folder",
                     WindowsPath(At("wgame"))}));
    CopyWholeFile(At("wsettings/Kelva.cfg"), At("wsettings/Kelva.empty"));
    for (int r = 0; r < rounds; ++r) {
      Shell("rm -rf " + Quoted(least) + " && mkdir -p " + Quoted(least) + " && sync");
      figures.unzip.push_back(RunProgram(Wine({leastExe(), "create", list, WindowsPath(least)})).seconds);

      Shell("rm -rf " + Quoted(data) + " && mkdir -p " + Quoted(data));
      CopyWholeFile(At("wsettings/Kelva.empty"), At("wsettings/Kelva.cfg"));
      Shell("sync");
      std::vector<std::string> install = kelvactlWords;
      install.insert(install.end(), {"install", zip, "--name", "Folder Mod", "--replace"});
      figures.install.push_back(RunProgram(Wine(install)).seconds);
      Shell("test \"$(ls " + Quoted(data + "/Textures") + " | wc -l)\" -eq " + std::to_string(files));

      Shell("sync");
      std::vector<std::string> remove = kelvactlWords;
      remove.insert(remove.end(), {"remove", "Folder Mod", "--yes"});
      figures.remove.push_back(RunProgram(Wine(remove)).seconds);
      Shell("test -z \"$(ls -A " + Quoted(data) + ")\"");

      Shell("sync");
      figures.rm.push_back(RunProgram(Wine({leastExe(), "delete", list, WindowsPath(least)})).seconds);
    }
    Shell("wineserver -k");
    return figures;
  }
};

std::vector<int> ParseSizes(const char* text) {
  std::vector<int> sizes;
  for (const char* p = text; *p;) {
    int n = atoi(p);
    if (n > 0) sizes.push_back(n);
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return sizes;
}

void PrintNative(const std::vector<Figures>& all) {
  printf("| %6s | %9s | %9s | %6s | %8s | %8s | %9s | %12s | %6s | %8s | %8s | %7s | %7s |\n", "files",
         "install s", "unzip s", "ratio", "us/file", "unzip us", "remove s", "rm+record s", "ratio", "us/file",
         "rm us", "inst MB", "rem MB");
  printf("|--------|-----------|-----------|--------|----------|----------|-----------|--------------|--------|"
         "----------|----------|---------|---------|\n");
  for (const Figures& f : all) {
    double install = Median(f.install), unzip = Median(f.unzip), remove = Median(f.remove), rm = Median(f.rm);
    double n = f.files / 1e6;
    printf("| %6d | %9.3f | %9.3f | %6.2f | %8.1f | %8.1f | %9.3f | %12.3f | %6.2f | %8.1f | %8.1f | %7.1f | %7.1f |\n",
           f.files, install, unzip, install / unzip, install / n, unzip / n, remove, rm, remove / rm, remove / n,
           rm / n, f.installPeakKb / 1024.0, f.removePeakKb / 1024.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int measured;
  if (IsMeasuredRun(argc, argv, &measured)) return measured;
  Bench bench;
  bool keep = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      bench.sizes = ParseSizes(argv[++i]);
    } else if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && atoi(argv[i + 1]) > 0) {
      bench.rounds = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
      bench.limit = atof(argv[++i]);
    } else if (strcmp(argv[i], "--wine") == 0 && i + 1 < argc) {
      bench.wineBuild = argv[++i];
    } else if (strcmp(argv[i], "--wine-files") == 0 && i + 1 < argc && atoi(argv[i + 1]) > 0) {
      bench.wineFiles = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--kelvactl") == 0 && i + 1 < argc) {
      bench.kelvactl = argv[++i];
    } else if (argv[i][0] != '-' && rest.size() == 1) {
      rest.push_back(argv[i]);
    } else {
      fprintf(stderr,
              "usage: folder_bench [--sizes N,...] [--rounds N] [--limit S] [--wine BUILD] [--wine-files N]\n"
              "                    [--kelvactl PATH] [--keep] [FOLDER]\n"
              "  kelvactl install and remove of N files in one folder beside unzip -o -q and xargs rm -f\n");
      return strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (bench.sizes.empty() && bench.wineBuild.empty()) return 2;
  if (!ChooseWorkFolder(static_cast<int>(rest.size()), rest.data(), &bench.work)) return 1;
  if (!bench.wineBuild.empty() && bench.wineBuild[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here)) bench.wineBuild = std::string(here) + "/" + bench.wineBuild;
  }
  int most = bench.wineBuild.empty() ? 0 : bench.wineFiles;
  for (int n : bench.sizes) most = std::max(most, n);
  bench.Generate(most);
  bench.MakeSettings("settings", "game");

  std::vector<Figures> native;
  for (int n : bench.sizes) {
    native.push_back(bench.Native(n));
    const Figures& f = native.back();
    printf("%d files: install %.3f s (unzip %.3f s), remove %.3f s (rm + record %.3f s)\n", n, Median(f.install),
           Median(f.unzip), Median(f.remove), Median(f.rm));
    fflush(stdout);
    if (bench.limit > 0 && (Median(f.install) > bench.limit || Median(f.remove) > bench.limit)) break;
  }
  printf("\none folder, native; median of %d rounds; %d cores usable; %s\n", bench.rounds, UsableCores(),
         bench.kelvactl.c_str());
  PrintNative(native);

  if (!bench.wineBuild.empty()) {
    Figures wine = bench.UnderWine();
    double install = Median(wine.install), least = Median(wine.unzip), remove = Median(wine.remove),
           del = Median(wine.rm);
    printf("\none folder of %d files under Wine; median of %d rounds\n", wine.files, bench.rounds);
    printf("| %-32s | %8s | %-34s | %8s | %6s |\n", "kelvactl.exe", "s", "least program", "s", "ratio");
    printf("|----------------------------------|----------|------------------------------------|----------|--------|\n");
    printf("| %-32s | %8.3f | %-34s | %8.3f | %6.2f |\n", "install", install, "CreateFileA CREATE_NEW, WriteFile",
           least, install / least);
    printf("| %-32s | %8.3f | %-34s | %8.3f | %6.2f |\n", "remove --yes", remove, "DeleteFileA", del, remove / del);
  }
  if (!keep) Shell("rm -rf " + Quoted(bench.work));
  return 0;
}
