// Finding the asset files a game file names, without parsing it: the name
// that ends at a known extension, and the lookup of that name under the
// Data Files folder. Names live in the caller's 256-byte name buffer.
#pragma once

#include <cstddef>
#include <cstdint>

const size_t kNameBufferSize = 256;

// Printable ASCII up to '}' except '"', ',', '/' and '|'.
inline bool IsNameByte(unsigned char c) {
  return c >= 0x20 && c <= 0x7D && c != '"' && c != ',' && c != '/' && c != '|';
}

// Cuts out the name that ends at the extension whose '.' is bytes[dot]:
// the run of name bytes before it, then the four bytes from the '.' on
// (fewer when a NUL or the end of the block comes first). Nothing outside
// bytes[0, length) is read. False, with an empty name, when the name would
// not fit the 256-byte buffer; the caller skips such a match.
bool ExtractReferenceName(const unsigned char* bytes, size_t length, size_t dot, char* name);

// The file's length plus one, or 0 when it cannot be opened for binary
// reading or its length cannot be taken (or would not fit the size).
int32_t ProbeFileSize(const char* path);

// A texture named in a mesh, looked up as Textures\<stem>.dds, .bmp, .tga
// in that order. On success the name becomes 'Textures\<stem>.<found>'.
int32_t FindTexture(char* name);

// A name found in a plugin, looked up under Sound, BookArt then Icons, or
// Meshes by its last byte; a mesh found is scanned for its textures before
// this returns. On success the name becomes '<folder>\<name>'.
int32_t FindAsset(char* name);

// Records into the current mod every texture the mesh at `path` names and
// FindTexture finds.
void ScanMesh(const char* path);

// The same sub-scan over a mesh already in memory.
void ScanMeshBytes(const unsigned char* bytes, size_t length);
