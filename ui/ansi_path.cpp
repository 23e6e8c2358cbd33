// Chosen paths in the ANSI code page: the long form when it converts
// exactly (no best fit: a look-alike would name another file), else the
// short form Windows keeps for every name (Wine makes one for any name).
#include "ui/ansi_path.h"

#include <windows.h>

#include "platform/paths.h"

namespace {

bool Narrow(const std::wstring& wide, std::string* out) {
  out->clear();
  if (wide.empty()) return true;
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                   nullptr, 0, nullptr, &defaulted);
  if (length <= 0) return false;
  out->resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), &(*out)[0],
                      length, nullptr, nullptr);
  return !defaulted;
}

// The short form of an existing file or folder; empty when there is none.
std::wstring ShortForm(const std::wstring& wide) {
  DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (length == 0) return std::wstring();
  std::wstring shortened(length, L'\0');
  length = GetShortPathNameW(wide.c_str(), &shortened[0], length);
  if (length == 0 || length >= shortened.size()) return std::wstring();
  shortened.resize(length);
  return shortened;
}

bool Fits(const std::string& path) { return path.size() < kPathCapacity; }

}  // namespace

AnsiPath AnsiPathOf(const std::wstring& wide) {
  AnsiPath taken;
  size_t cut = wide.find_last_of(L"\\/");
  std::wstring name = cut == std::wstring::npos ? wide : wide.substr(cut + 1);
  taken.nameWritable = Narrow(name, &taken.name);
  if (Narrow(wide, &taken.path)) {
    taken.form = Fits(taken.path) ? kPathAsChosen : kPathUnwritable;
    return taken;
  }
  std::string shortened;
  // The whole path when the file is there; for a file still to be made
  // (a save), its folder's short form and its own name.
  std::wstring whole = ShortForm(wide);
  if (!whole.empty() && Narrow(whole, &shortened) && Fits(shortened)) {
    taken.form = kPathShortened;
    taken.path = shortened;
    return taken;
  }
  if (cut != std::wstring::npos && taken.nameWritable) {
    std::wstring folder = ShortForm(wide.substr(0, cut + 1));
    if (!folder.empty() && Narrow(folder, &shortened)) {
      if (shortened.back() != '\\') shortened += '\\';
      shortened += taken.name;
      if (Fits(shortened)) {
        taken.form = kPathShortened;
        taken.path = shortened;
        return taken;
      }
    }
  }
  taken.form = kPathUnwritable;
  return taken;
}
