// The two scans over generated game files, each beside a plain read of the
// same file (`cat FILE > /dev/null`, run in the same process's run):
//   - the master scan over an 80 MB master naming about 20,000 sounds;
//   - the plugin scan of a 5 MB plugin over a Data Files tree whose names
//     on disk differ in case from the references, beside a per-byte pass
//     with one uncached lookup per reference (the straightforward scan),
//     which must record exactly the same files.
// Times are the scans' own work: reading, the pass and the recording. The
// progress window's first tick (250 ms) is not counted.
//
//   scan_bench [FOLDER]    FOLDER defaults to a new one under $TMPDIR
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/text.h"
#include "bench/generated_data.h"
#include "bench/work_folder.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "scan/asset_lookup.h"
#include "scan/master_scan.h"
#include "scan/plugin_scan.h"
#include "scan/reference_name.h"
#include "scan/scan_job.h"
#include "scan/scan_pass.h"

namespace {

// --- Generated files --------------------------------------------------------

struct Tree {
  std::vector<std::string> pluginNames;  // as a plugin names them
};

bool WriteFile(const std::string& path, const std::string& content) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(content.data(), 1, content.size(), file) == content.size();
  return fclose(file) == 0 && ok;
}

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0777); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// A Data Files tree: meshes in 30 folders that name their textures, one
// flat Textures folder, sounds, icons and book art. Folder and file names on
// disk are spelt in another case than the plugin uses.
Tree BuildTree(const std::string& data) {
  Random random;
  Tree tree;
  MakeFolder(data);
  for (const char* folder : {"meshes", "TEXTURES", "sound", "sound/FX", "icons", "BOOKART"}) MakeFolder(data + folder);
  const int kTextures = 2000, kMeshes = 1500, kSounds = 600, kIcons = 600, kBookArt = 200;
  for (int t = 0; t < kTextures; ++t) {
    char name[64];
    snprintf(name, sizeof name, "TX_Wall_%04d.%s", t, t % 4 ? "DDS" : "tga");
    WriteFile(data + "TEXTURES/" + name, Binary(random, 200 + random.Below(800)));
  }
  for (int f = 0; f < 30; ++f) MakeFolder(data + "meshes/F" + std::to_string(f));
  for (int m = 0; m < kMeshes; ++m) {
    std::string mesh = "NetImmerse File Format, Version 4.0.0.2\n" + Binary(random, 300);
    for (int k = 0; k < 3; ++k) {
      char texture[64];
      snprintf(texture, sizeof texture, "tx_wall_%04d.tga", static_cast<int>(random.Below(kTextures + 200)));
      Le32(&mesh, static_cast<uint32_t>(strlen(texture)));
      mesh += texture;
      mesh += Binary(random, 100);
    }
    char name[64];
    snprintf(name, sizeof name, "Chair_%04d.NIF", m);
    WriteFile(data + "meshes/F" + std::to_string(m % 30) + "/" + name, mesh);
    snprintf(name, sizeof name, "f%d\\chair_%04d.nif", m % 30, m);
    tree.pluginNames.push_back(name);
  }
  for (int s = 0; s < kSounds; ++s) {
    char name[64];
    snprintf(name, sizeof name, "Bell_%04d.WAV", s);
    WriteFile(data + "sound/FX/" + name, Binary(random, 500));
    tree.pluginNames.push_back("fx\\" + Upper(name));
  }
  for (int i = 0; i < kIcons; ++i) {
    char name[64];
    snprintf(name, sizeof name, "Gold_%04d.tga", i);
    WriteFile(data + "icons/" + name, Binary(random, 100));
    tree.pluginNames.push_back(Upper(name));
  }
  for (int b = 0; b < kBookArt; ++b) {
    char name[64];
    snprintf(name, sizeof name, "page_%04d.BMP", b);
    WriteFile(data + "BOOKART/" + name, Binary(random, 100));
    tree.pluginNames.push_back(name);
  }
  // Names that exist nowhere.
  for (int x = 0; x < 400; ++x) tree.pluginNames.push_back("missing\\thing_" + std::to_string(x) + ".nif");
  return tree;
}

// A plugin of about `size` bytes naming `references` of the tree's names.
std::string BuildPlugin(const Tree& tree, size_t size, int references) {
  Random random;
  std::string out;
  Record(&out, "TES3", std::string(300, '\0'));
  size_t perReference = size / static_cast<size_t>(references);
  for (int r = 0; r < references; ++r) {
    std::string body;
    Subrecord(&body, "NAME", "object_" + std::to_string(r) + '\0');
    Subrecord(&body, "FNAM", Sentences(random, perReference / 3) + '\0');
    Subrecord(&body, "DATA", Binary(random, perReference / 2));
    const std::string& name = tree.pluginNames[random.Below(static_cast<uint32_t>(tree.pluginNames.size()))];
    Subrecord(&body, "MODL", name + '\0');
    Record(&out, "STAT", body);
  }
  return out;
}

// --- The straightforward plugin scan, for comparison -------------------------

bool PerByteExtension(const unsigned char* p) {
  static const char* const kExtensions[] = {".nif", ".tga", ".bmp", ".dds", ".wav", ".mp3"};
  for (const char* extension : kExtensions) {
    bool same = true;
    for (int i = 0; i < 4 && same; ++i) same = FoldAscii(p[i]) == static_cast<unsigned char>(extension[i]);
    if (same) return true;
  }
  return false;
}

// Every position, six folded compares, and FindAsset with no cache open:
// every reference goes to the file system, every mesh is read again.
bool PerBytePluginScan(const char* path, const char* modName) {
  unsigned char* bytes;
  size_t length;
  if (!ReadWholeFile(path, &bytes, &length)) return false;
  if (!app.settings.registry.AddMod(modName)) return false;
  char recorded[128];
  snprintf(recorded, sizeof recorded, "%s.esp", modName);
  app.settings.registry.AddFileToCurrent(recorded);
  app.settings.registry.Current()->totalSize += static_cast<uint32_t>(length + 1);
  int32_t size = static_cast<int32_t>(length) + 1;
  char name[kPathCapacity];
  ProgressState progress;
  for (int32_t p = 0; p < size - 4; ++p) {
    SetPercent(progress, ScanPercent(p, size));
    if (!PerByteExtension(bytes + p)) continue;
    if (!ExtractReferenceName(bytes, length, static_cast<size_t>(p), name)) continue;
    int32_t found = FindAsset(AppWorkspace(), name);
    if (found > 0 && app.settings.registry.AddFileToCurrent(name)) app.settings.registry.Current()->totalSize += static_cast<uint32_t>(found);
  }
  free(bytes);
  return true;
}

// --- Timing ---------------------------------------------------------------------

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The median time of `step`, each round after an untimed `setup`.
template <typename Setup, typename Step>
double Median(int rounds, Setup setup, Step step) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    setup();
    auto start = std::chrono::steady_clock::now();
    if (!step()) {
      fprintf(stderr, "scan_bench: a step failed\n");
      exit(1);
    }
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool Cat(const std::string& path) {
  std::string command = "cat '" + path + "' > /dev/null";
  return system(command.c_str()) == 0;
}

// ScanMaster or ScanPlugin without the progress window's wait: the same
// preparation, then the worker on this thread.
bool ScanWithoutWindow(const char* path, const char* entry, const char* format, ThreadEntry worker) {
  ScanJob job;
  if (!OpenScanFile(path, &job)) return false;
  if (!app.settings.registry.AddMod(entry)) {
    CloseScanFile(&job);
    return false;
  }
  char recorded[128];
  snprintf(recorded, sizeof recorded, format, entry);
  app.settings.registry.AddFileToCurrent(recorded);
  app.settings.registry.Current()->totalSize += static_cast<uint32_t>(job.size);
  worker(&job);
  CloseScanFile(&job);
  return true;
}

std::vector<std::string> FilesOfCurrent() {
  std::vector<std::string> files;
  const ModRecord* record = app.settings.registry.Current();
  for (int32_t i = 0; record && i < record->fileCount; ++i) files.push_back(record->files[i]);
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!ChooseWorkFolder(argc, argv, &folder)) return 1;
  const std::string data = folder + "Data Files/";
  snprintf(app.dataFolder, sizeof app.dataFolder, "%sData Files\\", folder.c_str());

  // The master.
  const int kMasterReferences = 20000;
  std::string master = BuildMaster(80u << 20, kMasterReferences, 6000);
  MakeFolder(data);
  const std::string masterPath = data + "Morrowind.esm";
  if (!WriteFile(masterPath, master)) {
    fprintf(stderr, "scan_bench: cannot write %s\n", masterPath.c_str());
    return 1;
  }
  master.clear();
  master.shrink_to_fit();
  Cat(masterPath);  // into the page cache
  const int kRounds = 9;
  double masterCat = Median(kRounds, [] {}, [&] { return Cat(masterPath); });
  size_t sounds = 0;
  auto clear = [] { app.settings.registry.Clear(); };
  double masterScan = Median(kRounds, clear, [&] {
    bool ok = ScanWithoutWindow(masterPath.c_str(), "Morrowind", "%s.esm", ScanMasterWorker);
    sounds = static_cast<size_t>(app.settings.registry.Current()->fileCount - 1);
    return ok;
  });
  printf("master scan: %.1f MB, %d references, %zu sounds recorded (median of %d runs)\n",
         (80u << 20) / 1048576.0, kMasterReferences, sounds, kRounds);
  printf("  ScanMaster's work %8.2f ms   cat FILE > /dev/null %8.2f ms   ratio %5.2f\n", masterScan, masterCat,
         masterScan / masterCat);
  app.settings.registry.Clear();

  // The plugin and its tree.
  Tree tree = BuildTree(data);
  const int kPluginReferences = 10000;
  std::string plugin = BuildPlugin(tree, 5u << 20, kPluginReferences);
  const std::string pluginPath = data + "Big Plugin.esp";
  if (!WriteFile(pluginPath, plugin)) return 1;
  Cat(pluginPath);
  double pluginCat = Median(kRounds, [] {}, [&] { return Cat(pluginPath); });
  std::vector<std::string> scanned;
  uint32_t scannedSize = 0;
  double pluginScan = Median(kRounds, clear, [&] {
    bool ok = ScanWithoutWindow(pluginPath.c_str(), "Big Plugin", "%s.esp", ScanPluginWorker);
    scanned = FilesOfCurrent();
    scannedSize = app.settings.registry.Current()->totalSize;
    return ok;
  });
  std::vector<std::string> straight;
  uint32_t straightSize = 0;
  double perByte = Median(3, clear, [&] {
    bool ok = PerBytePluginScan(pluginPath.c_str(), "Big Plugin");
    straight = FilesOfCurrent();
    straightSize = app.settings.registry.Current()->totalSize;
    return ok;
  });
  bool same = scanned == straight && scannedSize == straightSize;
  printf("plugin scan: %.1f MB, %d references, %zu files recorded (median of %d runs; per-byte of 3)\n",
         plugin.size() / 1048576.0, kPluginReferences, scanned.size(), kRounds);
  printf("  ScanPlugin's work %8.2f ms   cat FILE > /dev/null %8.2f ms   ratio %5.2f\n", pluginScan, pluginCat,
         pluginScan / pluginCat);
  printf("  per-byte scan     %8.2f ms   %.1f times the time of ScanPlugin's work\n", perByte, perByte / pluginScan);
  printf("  both record %s\n", same ? "the same files, in the same order, with the same size" : "DIFFERENT FILES");

  app.settings.registry.Clear();
  if (argc <= 1) {
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0) return 1;
  }
  return same ? 0 : 1;
}
