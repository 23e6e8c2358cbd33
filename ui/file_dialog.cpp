// The open and save dialogs: filter, initial folder, extension, and the
// results read back, run in Unicode and handed on in the ANSI code page.
#include "ui/file_dialog.h"

#include <cstring>
#include <string>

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

std::wstring Wide(const char* text) {
  if (!text) return std::wstring();
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// A filter list (pairs of strings, then an empty one) in Unicode, with
// every terminator.
std::wstring WideBlock(const char* block) {
  std::wstring wide;
  if (!block) return wide;
  for (const char* piece = block; *piece; piece += strlen(piece) + 1) wide += Wide(piece) + L'\0';
  wide += L'\0';
  return wide;
}

// The wide result laid into `fileName` as the ANSI dialog leaves it: a
// single path through AnsiPathOf, a multi-selection block piece by piece.
AnsiPath TakeWideResult(FileDialog* dialog, const WCHAR* chosen, WORD wideOffset) {
  char* fileName = dialog->fileName;
  OPENFILENAMEA& ofn = dialog->ofn;
  AnsiPath taken;
  memset(fileName, 0, sizeof dialog->fileName);
  bool block = wideOffset > 0 && wideOffset < kPathCapacity && chosen[wideOffset - 1] == L'\0';
  if (!block) {
    taken = AnsiPathOf(chosen);
    size_t length = taken.path.size() < kPathCapacity ? taken.path.size() : kPathCapacity - 1;
    memcpy(fileName, taken.path.data(), length);
    const char* separator = strrchr(fileName, '\\');
    ofn.nFileOffset = static_cast<WORD>(separator ? separator - fileName + 1 : 0);
    const char* dot = strrchr(fileName + ofn.nFileOffset, '.');
    ofn.nFileExtension = static_cast<WORD>(dot ? dot - fileName + 1 : 0);
    return taken;
  }
  size_t at = 0;
  const WCHAR* end = chosen + kPathCapacity;  // its last character is a NUL
  for (const WCHAR* piece = chosen; piece < end && *piece && at < kPathCapacity - 1; piece += wcslen(piece) + 1) {
    AnsiPath part = AnsiPathOf(piece);
    if (piece == chosen) ofn.nFileOffset = static_cast<WORD>(part.path.size() + 1);
    size_t room = kPathCapacity - 1 - at;
    size_t length = part.path.size() < room ? part.path.size() : room;
    memcpy(fileName + at, part.path.data(), length);
    at += length + 1;
  }
  return taken;
}

}  // namespace

FileDialog::FileDialog()
    : fileName(), defaultExtension(), ofn(), resultCount(0), resultIndex(0), resultForm(kPathAsChosen),
      resultNameWritable(true), lastChosen(), lastTaken() {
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
  if (mode != 0 && mode != 1) return false;
  // The record is handed over in its Unicode form, the same 76 bytes.
  std::wstring filter = WideBlock(ofn.lpstrFilter);
  std::wstring folder = Wide(ofn.lpstrInitialDir);
  std::wstring caption = Wide(title);
  std::wstring extension = Wide(ofn.lpstrDefExt);
  WCHAR chosen[kPathCapacity] = {};
  if (lastChosen[0] && strcmp(fileName, lastTaken) == 0) {
    memcpy(chosen, lastChosen, sizeof chosen);
  } else {
    std::wstring initial = Wide(fileName);
    if (initial.size() < kPathCapacity) initial.copy(chosen, initial.size());
  }
  OPENFILENAMEW wide = {};
  wide.lStructSize = kOpenFileNameSize;
  wide.hwndOwner = owner;
  wide.hInstance = instance;
  wide.lpstrFilter = ofn.lpstrFilter ? filter.c_str() : nullptr;
  wide.nFilterIndex = ofn.nFilterIndex;
  wide.lpstrFile = chosen;
  wide.nMaxFile = kPathCapacity;
  wide.lpstrInitialDir = ofn.lpstrInitialDir ? folder.c_str() : nullptr;
  wide.lpstrTitle = title ? caption.c_str() : nullptr;
  wide.Flags = flags;
  wide.lpstrDefExt = ofn.lpstrDefExt ? extension.c_str() : nullptr;
  BOOL confirmed = mode == 0 ? GetOpenFileNameW(&wide) : GetSaveFileNameW(&wide);
  if (!confirmed) return false;
  ofn.nFilterIndex = wide.nFilterIndex;
  chosen[kPathCapacity - 1] = L'\0';
  memcpy(lastChosen, chosen, sizeof lastChosen);
  AnsiPath taken = TakeWideResult(this, chosen, wide.nFileOffset);
  memcpy(lastTaken, fileName, sizeof lastTaken);
  FirstResult();
  if (resultCount == 1) {
    resultForm = taken.form;
    resultName.Assign(taken.name.c_str());
    resultNameWritable = taken.nameWritable;
  }
  return true;
}

const char* FileDialog::FileNamePart() const {
  const char* path = resultPath.Data();
  for (const char* p = path + strlen(path); p > path; --p) {
    if (p[-1] == '\\') return p;
  }
  return path;
}

const char* FileDialog::ChosenFileName() const {
  return resultForm == kPathShortened ? resultName.Data() : FileNamePart();
}

bool FileDialog::FirstResult() {
  resultCount = 0;
  resultForm = kPathAsChosen;
  resultNameWritable = true;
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
