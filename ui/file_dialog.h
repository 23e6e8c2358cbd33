// The platform's open and save dialogs around one reusable object that
// keeps the filter, initial folder, default extension and file name from
// one run to the next, and parses what the user chose.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstdint>

#include "platform/paths.h"
#include "ui/ansi_path.h"
#include "ui/text_buffer.h"

struct FileDialog {
  TextBuffer filterText;         // pairs of NUL-terminated strings, then a NUL
  TextBuffer initialFolder;      // "." until SetInitialFolder
  char fileName[kPathCapacity];  // initial name in, chosen path out
  char defaultExtension[4];
  // The record as the callers set it up and read it back, in its 76-byte
  // form (lStructSize); Run hands the platform its Unicode twin of the same
  // size, and the members beyond it are never read.
  OPENFILENAMEA ofn;
  int32_t resultCount;
  int32_t resultIndex;
  TextBuffer resultPath;
  // How the last choice came through the ANSI code page: the dialog runs
  // in Unicode, so that every name shows and comes back whole, and the
  // path is then what the ANSI functions open (ui/ansi_path.h).
  AnsiPathForm resultForm;
  TextBuffer resultName;  // the chosen file's own name, for a shortened path
  bool resultNameWritable;
  // The last choice as the dialog gave it, offered again next time in
  // place of its ANSI form while `fileName` still holds that.
  WCHAR lastChosen[kPathCapacity];
  char lastTaken[kPathCapacity];

  FileDialog();
  FileDialog(const FileDialog&) = delete;  // ofn points into the object
  FileDialog& operator=(const FileDialog&) = delete;

  const char* SetInitialFolder(const char* folder);
  void SetDefaultExtension(const char* extension);
  const char* SetFilter(const char* commaSeparated);

  // mode 0: open, 1: save; any other mode fails without showing anything.
  // True when the user confirmed a choice; the result is then in
  // CurrentPath.
  bool Run(HINSTANCE instance, HWND owner, const char* title, DWORD flags, int mode);

  const char* CurrentPath() const { return resultPath.Data(); }
  const char* FileNamePart() const;
  // The chosen file's own name, which a shortened CurrentPath does not
  // show, and whether the code page holds it (a mod can be named after it).
  const char* ChosenFileName() const;
  bool ChosenNameWritable() const { return resultNameWritable; }
  bool FirstResult();
  bool NextResult();
};

// OPENFILENAME_SIZE_VERSION_400A: the record up to lpTemplateName.
const DWORD kOpenFileNameSize = 76;
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == kOpenFileNameSize,
              "the dialogs are given the 76-byte record");

const DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;   // 0x1004
const DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;  // 0x0006
