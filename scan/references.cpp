// Reference extraction and the lookups of the plugin and mesh scans.
#include "scan/references.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/text.h"
#include "platform/files.h"
#include "scan/extensions.h"
#include "scan/lookup_cache.h"

bool ExtractReferenceName(const unsigned char* bytes, size_t length, size_t dot, char* name) {
  name[0] = '\0';
  if (dot >= length) return false;
  // A stem longer than this cannot fit with its extension, so the walk
  // back never needs to go further; it also keeps long runs of name bytes
  // from being walked again at every '.' inside them.
  const size_t kMaxStem = kNameBufferSize - 1;
  size_t limit = dot > kMaxStem ? dot - kMaxStem : 0;
  size_t start = dot;
  while (start > limit && IsNameByte(bytes[start - 1])) --start;
  if (start == limit && limit > 0 && IsNameByte(bytes[start - 1])) return false;
  size_t tail = 0;
  while (tail < 4 && dot + tail < length && bytes[dot + tail] != 0) ++tail;
  size_t stem = dot - start;
  if (stem + tail > kNameBufferSize - 1) return false;
  memcpy(name, bytes + start, stem + tail);
  name[stem + tail] = '\0';
  return true;
}

int32_t ProbeFileSize(const char* path) {
  FILE* stream = OpenFileStream(path, "rb");
  if (!stream) return 0;
  return ProbeStreamSize(stream);
}

namespace {

// "%s<folder>\%s" with dataFolder and the name; false when it would not
// fit in 255 bytes.
bool ComposeLookupPath(char* path, const char* folder, const char* name) {
  int written = snprintf(path, kNameBufferSize, "%s%s\\%s", app.dataFolder, folder, name);
  return written > 0 && static_cast<size_t>(written) < kNameBufferSize;
}

// The found path minus its leading dataFolder goes back into the name. It
// is never longer than the path, so it fits the name buffer.
void TakeRelativeName(char* name, const char* path) {
  size_t prefix = strlen(app.dataFolder);
  memmove(name, path + prefix, strlen(path + prefix) + 1);
}

unsigned char LastByteFolded(const char* name) {
  size_t length = strlen(name);
  return length ? FoldAscii(static_cast<unsigned char>(name[length - 1])) : 0;
}

}  // namespace

int32_t FindTexture(char* name) {
  unsigned char last = LastByteFolded(name);
  if (last != 'a' && last != 'p' && last != 's') return 0;
  char path[kNameBufferSize];
  if (strlen(name) < 3 || !ComposeLookupPath(path, "Textures", name)) return 0;
  char* extension = path + strlen(path) - 3;
  static const char* const kFormats[] = {"dds", "bmp", "tga"};
  for (const char* format : kFormats) {
    memcpy(extension, format, 3);
    int32_t size = ProbeCached(path);
    if (size > 0) {
      TakeRelativeName(name, path);
      return size;
    }
  }
  return 0;
}

int32_t FindAsset(char* name) {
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
  char path[kNameBufferSize];
  for (; *folders; ++folders) {
    if (!ComposeLookupPath(path, *folders, name)) continue;
    int32_t size = ProbeCached(path);
    if (size <= 0) continue;
    // The textures go in before the mesh that names them.
    if (isMesh) ScanMesh(path);
    TakeRelativeName(name, path);
    return size;
  }
  return 0;
}

void ScanMesh(const char* path) {
  if (!FirstScanOfMesh(path)) return;
  unsigned char* bytes;
  size_t length;
  // A mesh that cannot be read whole names no textures; it is still found.
  if (!ReadCached(path, &bytes, &length)) return;
  ScanMeshBytes(bytes, length);
  free(bytes);
}

void ScanMeshBytes(const unsigned char* bytes, size_t length) {
  if (length < 4) return;
  char name[kNameBufferSize];
  const unsigned char* end = bytes + length - 3;  // one past the last position with four bytes
  for (const unsigned char* p = bytes; p < end; ++p) {
    p = static_cast<const unsigned char*>(memchr(p, '.', static_cast<size_t>(end - p)));
    if (!p) break;
    if (!IsTextureExtension(p) && !IsAnimationExtension(p)) continue;
    if (!ExtractReferenceName(bytes, length, static_cast<size_t>(p - bytes), name)) continue;
    int32_t size = FindTexture(name);
    if (size > 0 && app.registry.AddFileToCurrent(name)) {
      app.registry.Current()->totalSize += static_cast<uint32_t>(size);
    }
  }
}
