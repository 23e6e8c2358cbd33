// Rewriting [Game Files]: the bytes outside the section's GameFile lines
// are copied through; the new list takes the place of the first of them.
#include "plugins/game_files_rewrite.h"

#include <cstdio>

#include "plugins/morrowind_ini.h"

namespace {

bool EndsLine(const std::string& text) { return !text.empty() && text.back() == '\n'; }

std::string ListLines(const std::vector<std::string>& active, const char* newline) {
  std::string lines;
  for (size_t i = 0; i < active.size(); ++i) {
    char key[32];
    snprintf(key, sizeof key, "GameFile%u=", static_cast<unsigned>(i));
    lines += key;
    lines += active[i];
    lines += newline;
  }
  return lines;
}

// The line end a line written at `at` uses: that of the GameFile line it
// replaces when there is one, else the file's own.
const char* NewlineAt(const MorrowindIni& ini, const IniGameFile* replaced) {
  if (replaced && replaced->end >= 2 && ini.bytes.compare(replaced->end - 2, 2, "\r\n") == 0) return "\r\n";
  if (replaced && replaced->end >= 1 && ini.bytes[replaced->end - 1] == '\n') return "\n";
  return ini.newline;
}

}  // namespace

std::string RewriteGameFiles(const MorrowindIni& ini, const std::vector<std::string>& active) {
  const std::string& bytes = ini.bytes;
  if (!ini.hasSection) {
    std::string out = bytes;
    if (!out.empty() && !EndsLine(out)) out += ini.newline;
    out += "[Game Files]";
    out += ini.newline;
    return out + ListLines(active, ini.newline);
  }
  const IniGameFile* first = ini.gameFiles.empty() ? nullptr : &ini.gameFiles.front();
  size_t insertAt = first ? first->begin : ini.sectionContentEnd;
  const char* newline = NewlineAt(ini, first);
  std::string out;
  out.reserve(bytes.size() + active.size() * 40);
  size_t copied = 0;
  auto copyTo = [&](size_t at) {
    out.append(bytes, copied, at - copied);
    copied = at;
  };
  bool inserted = false;
  size_t listEnd = 0;
  auto insert = [&]() {
    // A line before the list that reaches the end of the file without a
    // line end gets one, or the list would run on from it.
    if (!out.empty() && !EndsLine(out)) out += newline;
    out += ListLines(active, newline);
    listEnd = out.size();
    inserted = true;
  };
  for (const IniGameFile& entry : ini.gameFiles) {
    copyTo(entry.begin);
    if (!inserted) insert();
    copied = entry.end;
  }
  copyTo(insertAt > copied ? insertAt : copied);
  if (!inserted) insert();
  copyTo(bytes.size());
  // A file whose last line had no line end keeps it so when the list is
  // now its last line.
  if (out.size() == listEnd && !active.empty() && !EndsLine(bytes)) {
    out.resize(out.size() - (out.compare(out.size() - 2, 2, "\r\n") == 0 ? 2 : 1));
  }
  return out;
}
