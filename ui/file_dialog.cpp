// The open and save dialogs: filter, initial folder, extension, and the results read back.
#include "ui/file_dialog.h"

#include <cstring>

namespace {

// The text at `from`, bounded by the `available` bytes left in the file
// name buffer, in case the platform left no terminator there.
void AppendBounded(TextBuffer& to, const char* from, size_t available) {
  char text[kPathCapacity];
  size_t length = strnlen(from, available < sizeof text ? available : sizeof text - 1);
  memcpy(text, from, length);
  text[length] = '\0';
  to.Append(text);
}

}  // namespace

FileDialog::FileDialog() : fileName(), defaultExtension(), ofn(), resultCount(0), resultIndex(0) {
  initialFolder.Assign(".");
  ofn.lStructSize = kOpenFileNameSize;
  ofn.lpstrFile = fileName;
  ofn.nMaxFile = sizeof fileName;
}

const char* FileDialog::SetInitialFolder(const char* folder) {
  initialFolder.Assign(folder);
  ofn.lpstrInitialDir = initialFolder.Data();
  return initialFolder.Data();
}

void FileDialog::SetDefaultExtension(const char* extension) {
  if (extension[0] == '.') ++extension;
  size_t length = strnlen(extension, sizeof defaultExtension - 1);
  memcpy(defaultExtension, extension, length);
  defaultExtension[length] = '\0';
  ofn.lpstrDefExt = defaultExtension;
}

const char* FileDialog::SetFilter(const char* commaSeparated) {
  filterText.Assign(commaSeparated);
  // The space only makes room for the second terminator.
  filterText.AppendChar(' ');
  int32_t length = static_cast<int32_t>(strlen(commaSeparated));
  if (filterText.Length() != length + 1) {
    // No memory for the converted form: offer no filter rather than a list
    // without its final terminator.
    ofn.lpstrFilter = nullptr;
    return filterText.Data();
  }
  char* bytes = filterText.Data();
  for (int32_t i = 0; i <= length; ++i) {
    if (i == length || bytes[i] == ',') bytes[i] = '\0';
  }
  bytes[length + 1] = '\0';
  ofn.lpstrFilter = bytes;
  return bytes;
}

bool FileDialog::Run(HINSTANCE instance, HWND owner, const char* title, DWORD flags, int mode) {
  ofn.hInstance = instance;
  ofn.Flags = flags;
  ofn.hwndOwner = owner;
  ofn.lpstrTitle = title;
  BOOL confirmed;
  if (mode == 0) {
    confirmed = GetOpenFileNameA(&ofn);
  } else if (mode == 1) {
    confirmed = GetSaveFileNameA(&ofn);
  } else {
    return false;
  }
  if (!confirmed) return false;
  fileName[sizeof fileName - 1] = '\0';
  FirstResult();
  return true;
}

const char* FileDialog::FileNamePart() const {
  const char* path = resultPath.Data();
  for (const char* p = path + strlen(path); p > path; --p) {
    if (p[-1] == '\\') return p;
  }
  return path;
}

bool FileDialog::FirstResult() {
  resultCount = 0;
  size_t offset = ofn.nFileOffset;
  // A single path has its file name right after a separator; a
  // multi-selection block has the NUL that ends the folder there. An offset
  // of 0 or beyond the buffer cannot be a block.
  if (offset == 0 || offset >= sizeof fileName || fileName[offset - 1] != '\0') {
    resultCount = 1;
    resultIndex = 0;
    resultPath.Assign("");
    AppendBounded(resultPath, fileName, sizeof fileName);
    return true;
  }
  for (size_t i = offset; i + 1 < sizeof fileName; ++i) {
    if (fileName[i] == '\0') {
      ++resultCount;
      if (fileName[i + 1] == '\0') break;
    }
  }
  resultIndex = -1;
  return NextResult();
}

bool FileDialog::NextResult() {
  if (resultIndex >= resultCount - 1) return false;
  ++resultIndex;
  resultPath.Assign("");
  AppendBounded(resultPath, fileName, sizeof fileName);
  resultPath.AppendChar('\\');
  size_t position = ofn.nFileOffset;
  for (int32_t skipped = 0; skipped < resultIndex && position < sizeof fileName - 1; ++position) {
    if (fileName[position] == '\0') ++skipped;
  }
  AppendBounded(resultPath, fileName + position, sizeof fileName - position);
  return true;
}
