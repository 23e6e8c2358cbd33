// The mesh sub-scan over arbitrary bytes, against a small Data Files tree:
// never a read beyond the mesh or a buffer, and every name it records is a
// texture under Textures, counted once with its size.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "platform/text.h"
#include "platform/paths.h"
#include "scan/asset_lookup.h"
#include "scan/lookup_cache.h"
#include "scan/size_probe.h"

namespace {

void Write(const std::string& path, const char* content) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) abort();
  fputs(content, file);
  fclose(file);
}

// Textures the fuzzer can find: a.dds, B.bmp, c.tga (names differ in case
// from what the seeds name), and one in a nested folder.
void MakeDataFiles() {
  char folder[] = "/tmp/kelvane-fuzz-mesh-XXXXXX";
  if (!mkdtemp(folder)) abort();
  std::string data = std::string(folder) + "/Data Files/";
  std::string textures = data + "textures/";
  mkdir(data.c_str(), 0777);
  mkdir(textures.c_str(), 0777);
  mkdir((textures + "Sub").c_str(), 0777);
  Write(textures + "a.dds", "aaaa");
  Write(textures + "B.bmp", "bb");
  Write(textures + "c.tga", "");
  Write(textures + "Sub/d.DDS", "ddd");
  snprintf(app.dataFolder, sizeof app.dataFolder, "%s/Data Files\\", folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    MakeDataFiles();
    ready = true;
  }
  app.settings.registry.Clear();
  if (!app.settings.registry.AddMod("Fuzz")) abort();
  // Half the runs look up through the scan's cache.
  bool cached = size > 0 && (data[0] & 1);
  if (cached) OpenLookupCache();
  ScanMeshBytes(AppWorkspace(), data, size);
  if (cached) CloseLookupCache();

  const ModRecord* record = app.settings.registry.Current();
  uint32_t total = 0;
  for (int32_t i = 0; i < record->fileCount; ++i) {
    const char* name = record->files[i];
    if (strlen(name) >= kPathCapacity || !EqualsNoCaseN(name, "Textures\\", 9)) __builtin_trap();
    for (int32_t j = 0; j < i; ++j) {
      if (EqualsNoCase(record->files[j], name)) __builtin_trap();
    }
    char path[512];
    snprintf(path, sizeof path, "%s%s", app.dataFolder, name);
    int32_t found = ProbeFileSize(path);
    if (found <= 0) __builtin_trap();
    total += static_cast<uint32_t>(found);
  }
  if (total != record->totalSize) __builtin_trap();
  return 0;
}
