// The lookups of the plugin and mesh scans, and the mesh sub-scan.
#include "scan/asset_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "registry/mod_registry.h"
#include "scan/extensions.h"
#include "scan/lookup_cache.h"
#include "scan/reference_name.h"

namespace {

// "%s<folder>\%s" with dataFolder and the name; false when it would not
// fit the path buffer.
bool ComposeLookupPath(const char* dataFolder, char* path, const char* folder, const char* name) {
  int written = snprintf(path, kPathCapacity, "%s%s\\%s", dataFolder, folder, name);
  return written > 0 && static_cast<size_t>(written) < kPathCapacity;
}

// The found path minus its leading dataFolder goes back into the name. It
// is never longer than the path, so it fits the name buffer.
void TakeRelativeName(const char* dataFolder, char* name, const char* path) {
  size_t prefix = strlen(dataFolder);
  memmove(name, path + prefix, strlen(path + prefix) + 1);
}

unsigned char LastByteFolded(const char* name) {
  size_t length = strlen(name);
  return length ? FoldAscii(static_cast<unsigned char>(name[length - 1])) : 0;
}

}  // namespace

int32_t FindTexture(const Workspace& workspace, char* name) {
  unsigned char last = LastByteFolded(name);
  if (last != 'a' && last != 'p' && last != 's') return 0;
  char path[kPathCapacity];
  if (strlen(name) < 3 || !ComposeLookupPath(workspace.dataFolder, path, "Textures", name)) return 0;
  char* extension = path + strlen(path) - 3;
  static const char* const kFormats[] = {"dds", "bmp", "tga"};
  for (const char* format : kFormats) {
    memcpy(extension, format, 3);
    int32_t size = ProbeCached(path);
    if (size > 0) {
      TakeRelativeName(workspace.dataFolder, name, path);
      return size;
    }
  }
  return 0;
}

int32_t FindAsset(const Workspace& workspace, char* name) {
  static const char* const kSound[] = {"Sound", nullptr};
  static const char* const kImage[] = {"BookArt", "Icons", nullptr};
  static const char* const kMesh[] = {"Meshes", nullptr};
  const char* const* folders = nullptr;
  switch (LastByteFolded(name)) {
    case '3':
    case 'v':
      folders = kSound;
      break;
    case 'a':
    case 'p':
    case 's':
      folders = kImage;
      break;
    case 'f':
      folders = kMesh;
      break;
    default:
      return 0;
  }
  bool isMesh = folders == kMesh;
  char path[kPathCapacity];
  for (; *folders; ++folders) {
    if (!ComposeLookupPath(workspace.dataFolder, path, *folders, name)) continue;
    int32_t size = ProbeCached(path);
    if (size <= 0) continue;
    // The textures go in before the mesh that names them.
    if (isMesh) ScanMesh(workspace, path);
    TakeRelativeName(workspace.dataFolder, name, path);
    return size;
  }
  return 0;
}

void ScanMesh(const Workspace& workspace, const char* path) {
  if (!FirstScanOfMesh(path)) return;
  unsigned char* bytes;
  size_t length;
  // A mesh that cannot be read whole names no textures; it is still found.
  if (!ReadCached(path, &bytes, &length)) return;
  ScanMeshBytes(workspace, bytes, length);
  free(bytes);
}

void ScanMeshBytes(const Workspace& workspace, const unsigned char* bytes, size_t length) {
  ModRegistry& registry = *workspace.registry;
  if (length < 4) return;
  char name[kPathCapacity];
  const unsigned char* end = bytes + length - 3;  // one past the last position with four bytes
  for (const unsigned char* p = bytes; p < end; ++p) {
    p = static_cast<const unsigned char*>(memchr(p, '.', static_cast<size_t>(end - p)));
    if (!p) break;
    if (!IsTextureExtension(p) && !IsAnimationExtension(p)) continue;
    if (!ExtractReferenceName(bytes, length, static_cast<size_t>(p - bytes), name)) continue;
    int32_t size = FindTexture(workspace, name);
    if (size > 0 && registry.AddFileToCurrent(name)) {
      registry.Current()->totalSize += static_cast<uint32_t>(size);
    }
  }
}
