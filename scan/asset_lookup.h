// Finding under the Data Files folder the asset files a game file names,
// and the sub-scan of each mesh found for the textures it names, recorded
// into the workspace's current mod. Names come from ExtractReferenceName,
// in a buffer of kPathCapacity bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafiles/workspace.h"

// A texture named in a mesh, looked up as Textures\<stem>.dds, .bmp, .tga
// in that order. On success the name becomes 'Textures\<stem>.<found>'.
int32_t FindTexture(const Workspace& workspace, char* name);

// A name found in a plugin, looked up under Sound, BookArt then Icons, or
// Meshes by its last byte; a mesh found is scanned for its textures before
// this returns. On success the name becomes '<folder>\<name>'.
int32_t FindAsset(const Workspace& workspace, char* name);

// Records into the current mod every texture the mesh at `path` names and
// FindTexture finds.
void ScanMesh(const Workspace& workspace, const char* path);

// The same sub-scan over a mesh already in memory.
void ScanMeshBytes(const Workspace& workspace, const unsigned char* bytes, size_t length);
