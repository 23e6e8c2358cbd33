// File-system operations the core relies on. Paths are NUL-terminated ANSI
// byte strings. On Windows they go to the system as they are; elsewhere every
// component is matched without regard to ASCII case and both '\' and '/'
// separate components, as the game's own names need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// fopen with a binary mode ("rb", "wb", "r+b", ...).
FILE* OpenFileStream(const char* path, const char* mode);

// A new, empty file opened for binary writing ("wb"), made only when
// nothing exists at the path (CREATE_NEW, O_EXCL): an existing file is
// never truncated or replaced. Null when anything is there or it cannot
// be made.
FILE* CreateNewFileStream(const char* path);

// CreateDirectoryA with default security. False when it already exists or
// cannot be made.
bool MakeFolder(const char* path);
// MakeFolder for each folder `path` lies in that ends after its byte
// `from`, outermost first: the folders below a root that exists (the Data
// Files folder, whose own '\' lies before `from`), made where missing.
// What could not be made shows in the write that follows. `made` (when
// given) hears each folder this call made, as soon as it is made.
typedef void (*FolderMadeListener)(void* context, const char* folder);
void MakeParentFolders(const char* path, size_t from, FolderMadeListener made = nullptr, void* context = nullptr);
// DeleteFileA.
bool RemoveFileAt(const char* path);
// RemoveDirectoryA: fails, changing nothing, unless the folder is empty.
bool RemoveEmptyFolder(const char* path);
// GetCurrentDirectoryA with a limit of `capacity` bytes, without a trailing
// separator (except for a root).
bool ReadCurrentFolder(char* out, size_t capacity);

// Forces what was written to `stream` onto the disk (after fflush).
bool FlushStreamToDisk(FILE* stream);
// Moves `from` onto `to`, replacing `to` in one step: a reader sees either
// the old file whole or the new one whole.
bool ReplaceFileAtomically(const char* from, const char* to);
// Moves `from` to `to` in the same folder or volume, only while nothing is
// at `to` (on POSIX, nothing of any case): a file that appeared there
// meanwhile is never replaced. False when anything is there or the move
// cannot be made; `from` then stays as it was.
bool MoveFileNoReplace(const char* from, const char* to);
// The bytes this process may still write to the disk that holds `folder`
// (a folder that exists). False when that cannot be told.
bool FreeDiskSpace(const char* folder, uint64_t* bytes);

// The file that a save to `path` replaces: on POSIX a symbolic link is
// followed to its target, so that the link stays and its target gets the
// new content; on Windows the path itself.
std::string SaveTargetPath(const char* path);
// Gives the file just created behind `stream` the permission bits of the
// file at `path`, when that exists (POSIX; nothing to do on Windows).
void CopyFileMode(const char* path, FILE* stream);
// Cuts the file behind `stream` to `length` bytes (after a flush).
bool TruncateStream(FILE* stream, uint64_t length);
// Makes the file behind `stream` at least `length` bytes long with its
// space taken on the disk (posix_fallocate, or _chsize_s, which writes the
// new bytes), so that a disk without room fails here rather than during a
// later write. Bytes already there are not touched.
bool ExtendStream(FILE* stream, uint64_t length);
// Right after an open or creation failed: true when it was refused for
// permission (EACCES, EPERM, EROFS; on Windows ERROR_ACCESS_DENIED), as in
// a folder that takes no new file, rather than for any other reason.
bool OpenWasDenied();
// Right after an open or creation failed: true when it failed because a
// folder of the path is not there (ENOENT; ERROR_PATH_NOT_FOUND), so that
// making the folders may let it succeed.
bool OpenFoundNoFolder();

// Writes `bytes` as the whole new content of the file at `path`: into a
// file named `temporaryName` beside the file SaveTargetPath gives, flushed
// to the disk and then moved over it in one step, so that a failure leaves
// the old content whole. Only when the temporary file's creation is refused
// for permission (a folder that takes no new file) is the file written in
// place: first given the new length on the disk, then written, flushed and
// cut to length. A save that may be torn by a crash beats none.
bool WriteFileWhole(const char* path, const char* temporaryName, const void* bytes, size_t length);

// True when a file (not a folder) can be found at the path.
bool FileExists(const char* path);
// The length of the file (not a folder) at the path, without opening it.
bool FileLengthAt(const char* path, uint64_t* length);

// The length of an open stream, taken at its end in 64 bits (a 32-bit
// ftell cannot tell a file of 2 GB or more, and under Wine gives a file of
// 4 GB and more its length modulo 2^32), then back at its start. False
// when the length cannot be taken.
bool StreamLength(FILE* stream, uint64_t* length);

// Moves an open stream to byte `offset` from its start, in 64 bits.
bool SeekStreamTo(FILE* stream, uint64_t offset);

// Reads a whole file into a block from malloc; the caller frees it. False
// when the file cannot be opened, its length taken, the block allocated or
// every byte read.
bool ReadWholeFile(const char* path, unsigned char** bytes, size_t* length);
// What ReadWholeFileOrMissing found.
enum WholeFileRead {
  kWholeFileRead,     // every byte is in the block
  kWholeFileMissing,  // nothing is at the path (no such file or folder)
  kWholeFileUnread,   // it is there but could not be read: permission,
                      // sharing, memory, a read error
};
// ReadWholeFile, telling a file that is not there from one that cannot be
// read, so that a caller never takes the latter for an empty record.
WholeFileRead ReadWholeFileOrMissing(const char* path, unsigned char** bytes, size_t* length);
// The same for a stream opened for binary reading; the caller closes it.
bool ReadWholeStream(FILE* stream, unsigned char** bytes, size_t* length);

// The path as the host file system spells it: on Windows the path itself;
// elsewhere each existing component replaced by the name found on disk
// (the exact name when present, else the first case-blind match in byte
// order), and '\' turned into '/'. Components that do not exist are kept
// as given.
std::string HostPath(const char* path);

// A path the user gives for the record to keep (the game folder, the zip
// folder), in the form every program that shares the record reads: on
// Windows the path itself; on POSIX the path the Windows programs see under
// Wine, absolute (a relative one is taken from the current folder), with
// "." and ".." followed and '\' between components: /a/b is Z:\a\b, as
// Wine maps Z: to the root. A path with a drive letter stays as it is.
// Empty when the current folder cannot be read.
std::string WindowsFormOfPath(const char* path);

// Between Begin and the matching End (a command, say) HostPath remembers
// what it learnt of each folder, so that no folder is read more than once
// however many names, there or not, are looked up in it; files and folders
// made, removed and moved through these functions keep it right, and the
// results are those of uncached lookups as long as nothing else changes
// the folders meanwhile. Windows resolves nothing and keeps nothing.
void BeginFolderCache();
void EndFolderCache();
