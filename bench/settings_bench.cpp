// Load and save of a large settings file (300 mods, 200,000 file names),
// each beside a plain transfer of the same bytes: a whole-file read for the
// load, and a read + write + flush to the disk for the save, which flushes
// too.
//
//   settings_bench [FOLDER]    FOLDER defaults to a new one under $TMPDIR
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/work_folder.h"
#include "platform/files.h"
#include "platform/name_list.h"
#include "settings/settings_file.h"

namespace {

// The file names do not divide evenly among the mods: 200,000 / 300 is 666 with 200 left over,
// which BuildFile spreads over the first mods.
const int kMods = 300;
const int kFiles = 200000;
const int kRounds = 15;

// Lowest byte first whatever the host's byte order: 0x15000 goes out as 00 50 01 00.
void PutInt32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}
// The length goes before the text and no terminator follows, so an empty string takes just four
// bytes.
void PutString(std::string* out, const std::string& text) {
  PutInt32(out, static_cast<uint32_t>(text.size()));
  *out += text;
}

// A file as the system writes it, with names shaped like real mods' files.
std::string BuildFile() {
  // Each format takes two strings and then a number, so one snprintf call serves all four; a new
  // kind must keep that order.
  static const char* const kKinds[] = {"Meshes\\%s\\%s_%06d.nif", "Textures\\%s\\tx_%s_%06d.dds",
                                       "Icons\\%s\\%s_%06d.tga", "Sound\\%s\\%s_%06d.wav"};
  // main compares the saved file with these bytes one for one, so the fields, their order and the
  // zero padding must stay exactly what SaveSettings writes.
  std::string out("KLVA", 4);
  PutInt32(&out, 0x15000);
  out.append(1, '\1');
  out.append(127, '\0');
  PutString(&out, "C:\\Program Files\\Bethesda Softworks\\Morrowind\\");
  PutString(&out, "D:\\Downloads\\Morrowind Mods\\");
  PutInt32(&out, kMods);
  int file = 0;
  for (int m = 0; m < kMods; ++m) {
    char mod[64];
    snprintf(mod, sizeof mod, "Mod number %03d", m);
    // With 666 and a remainder of 200, mods 0 to 199 get 667 names and mods 200 to 299 get 666:
    // 133,400 + 66,600 = 200,000.
    int count = kFiles / kMods + (m < kFiles % kMods ? 1 : 0);
    PutString(&out, mod);
    PutInt32(&out, 123456u * static_cast<uint32_t>(m));
    PutInt32(&out, static_cast<uint32_t>(count));
    out.append(32, '\0');
    char folder[16];
    snprintf(folder, sizeof folder, "m%03d", m);
    // `file` runs on across mods while `f` restarts, so no number repeats. Mod 1 begins at file
    // 667, and 667 % 4 = 3 gives Sound\m001\m001_000667.wav.
    for (int f = 0; f < count; ++f, ++file) {
      char name[128];
      snprintf(name, sizeof name, kKinds[file % 4], folder, folder, file);
      PutString(&out, name);
    }
  }
  return out;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The median time of `step`, each round after an untimed `setup`.
template <typename Setup, typename Step>
double Median(Setup setup, Step step) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    setup();
    auto start = std::chrono::steady_clock::now();
    // A failed step ends the program, so the time of a load or save that broke off early never
    // enters the median.
    if (!step()) {
      fprintf(stderr, "settings_bench: a step failed\n");
      exit(1);
    }
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  // With 15 rounds this is index 7, the middle one, with seven times on either side.
  return times[times.size() / 2];
}

bool PlainRead(const std::string& path) {
  unsigned char* bytes;
  size_t length;
  if (!ReadWholeFile(path.c_str(), &bytes, &length)) return false;
  free(bytes);
  return true;
}

bool PlainCopy(const std::string& from, const std::string& to) {
  unsigned char* bytes;
  size_t length;
  if (!ReadWholeFile(from.c_str(), &bytes, &length)) return false;
  FILE* out = fopen(to.c_str(), "wb");
  bool ok = out && fwrite(bytes, 1, length, out) == length;
  if (out) {
    // The call stands left of `&& ok` so that it runs even after a short write; the same order
    // below makes sure the stream is closed.
    ok = FlushStreamToDisk(out) && ok;
    ok = fclose(out) == 0 && ok;
  }
  free(bytes);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!ChooseWorkFolder(argc, argv, &folder)) return 1;
  // Keeps the strcpy below within the array, its terminator included, with some bytes to spare.
  if (folder.size() + 16 > sizeof app.settings.settingsFolder) {
    fprintf(stderr, "settings_bench: folder name too long\n");
    return 1;
  }
  strcpy(app.settings.settingsFolder, folder.c_str());
  // The names are joined on with no separator, so `folder` has to end in one already.
  const std::string cfg = folder + "Kelva.cfg", copy = folder + "copy.cfg";

  const std::string bytes = BuildFile();
  FILE* out = fopen(cfg.c_str(), "wb");
  // fclose is checked too, since buffered bytes may reach the file only then, and the loads below
  // read it back.
  if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
    fprintf(stderr, "settings_bench: cannot write %s\n", cfg.c_str());
    return 1;
  }

  // The first load meets a heap that no earlier registry has churned, as
  // at start-up; the rounds after it each begin with an empty registry.
  auto firstStart = std::chrono::steady_clock::now();
  NameList firstList;
  if (LoadSettings(&app.settings, &firstList) != kSettingsLoaded) return 1;
  double firstLoad = Milliseconds(std::chrono::steady_clock::now() - firstStart);
  // The registry is emptied before each round, outside the clock, and the count check makes a
  // round that did not load exactly 300 mods fail.
  double load = Median([] { app.settings.registry.Clear(); }, [] {
    NameList list;
    return LoadSettings(&app.settings, &list) == kSettingsLoaded && app.settings.registry.count == kMods;
  });
  // Clearing happens only before a load, so the last round's registry is still full here, for this
  // count and for the saves below.
  int32_t files = 0;
  for (int32_t i = 0; i < app.settings.registry.count; ++i) files += app.settings.registry.items[i].fileCount;
  auto nothing = [] {};
  double read = Median(nothing, [&] { return PlainRead(cfg); });
  double save = Median(nothing, [] { return SaveSettings(&app.settings); });
  // The copy goes to a file of its own, which leaves the settings file as it was for the
  // comparison below.
  double plainCopy = Median(nothing, [&] { return PlainCopy(cfg, copy); });

  unsigned char* saved;
  size_t savedLength;
  // Lengths are compared first, so memcmp never reads past the shorter buffer.
  bool same = ReadWholeFile(cfg.c_str(), &saved, &savedLength) && savedLength == bytes.size() &&
              memcmp(saved, bytes.data(), bytes.size()) == 0;
  if (same) free(saved);

  printf("settings file: %d mods, %d file names, %.1f MB, in %s (median of %d runs)\n", app.settings.registry.count, files,
         bytes.size() / 1048576.0, folder.c_str(), kRounds);
  printf("  load  LoadSettings %8.2f ms   plain read            %8.2f ms   ratio %5.2f\n", load, read, load / read);
  printf("        first load   %8.2f ms                                      ratio %5.2f\n", firstLoad,
         firstLoad / read);
  printf("  save  SaveSettings %8.2f ms   plain copy with fsync %8.2f ms   ratio %5.2f\n", save, plainCopy,
         save / plainCopy);
  printf("  the saved file %s the file loaded\n", same ? "equals" : "DIFFERS FROM");

  // Only a folder the program chose itself is removed; one named on the command line keeps its
  // files. rmdir takes only an empty folder, so both files go first.
  if (argc <= 1) {
    unlink(cfg.c_str());
    unlink(copy.c_str());
    rmdir(folder.c_str());
  }
  app.settings.registry.Clear();
  // A mismatch also fails the run through its exit code, so a script need not read the printed
  // text.
  return same ? 0 : 1;
}
