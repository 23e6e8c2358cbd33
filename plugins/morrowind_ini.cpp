// The Morrowind.ini reader: one pass over the lines, finding the first
// [Game Files] section and its GameFile entries. Names and keys match
// without regard to ASCII case, as the profile functions match them.
#include "plugins/morrowind_ini.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/ascii_case.h"

// Turns the bytes of Morrowind.ini into entries in two stages. ReadMorrowindIni splits the text at
// '\n', trims each line and records the byte range of every GameFile line in the section, so that
// a rewrite can cut those out and copy the rest. ListPlugins then sorts pointers to the entries by
// number and decides which of them count. Those pointers lead into ini.gameFiles, so the
// MorrowindIni must outlive the list and keep its entries unchanged.
const char kMorrowindIniName[] = "Morrowind.ini";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line's text without its line end and without the blanks around it.
void Trim(const std::string& bytes, size_t* begin, size_t* end) {
  while (*begin < *end && IsBlank(bytes[*begin])) ++*begin;
  while (*end > *begin && (IsBlank(bytes[*end - 1]) || bytes[*end - 1] == '\r')) --*end;
}

// "[name]": true with the name's bounds, without blanks.
bool SectionName(const std::string& bytes, size_t begin, size_t end, size_t* nameBegin, size_t* nameEnd) {
  if (begin >= end || bytes[begin] != '[') return false;
  // The search may run on into later lines; a ']' found there lies past `end` and does not count.
  // Text after the first ']' is ignored, so "[Game Files] x" still opens the section.
  size_t close = bytes.find(']', begin);
  if (close == std::string::npos || close >= end) return false;
  *nameBegin = begin + 1;
  *nameEnd = close;
  Trim(bytes, nameBegin, nameEnd);
  return true;
}

bool IsGameFilesSection(const std::string& bytes, size_t begin, size_t end) {
  const char kName[] = "Game Files";
  return end - begin == sizeof kName - 1 && EqualsNoCaseN(bytes.data() + begin, kName, sizeof kName - 1);
}

// "GameFile<digits> = value": the number and the value's bounds.
bool GameFileEntry(const std::string& bytes, size_t begin, size_t end, uint32_t* number, size_t* valueBegin,
                   size_t* valueEnd) {
  const char kKey[] = "GameFile";
  const size_t keyLength = sizeof kKey - 1;
  if (end - begin <= keyLength || !EqualsNoCaseN(bytes.data() + begin, kKey, keyLength)) return false;
  size_t at = begin + keyLength;
  uint64_t value = 0;
  size_t digits = 0;
  for (; at < end && bytes[at] >= '0' && bytes[at] <= '9'; ++at, ++digits) {
    // Capping at each digit keeps the 64-bit sum from overflowing, however many digits follow.
    // Leading zeros are harmless: "GameFile007" gives 7.
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(bytes[at] - '0'), UINT32_MAX);
  }
  // A key without digits, such as "GameFile=", is no entry and is kept like other lines.
  if (digits == 0) return false;
  while (at < end && IsBlank(bytes[at])) ++at;
  if (at >= end || bytes[at] != '=') return false;
  *number = static_cast<uint32_t>(value);
  *valueBegin = at + 1;
  *valueEnd = end;
  Trim(bytes, valueBegin, valueEnd);
  return true;
}

}  // namespace

void ReadMorrowindIni(const unsigned char* bytes, size_t length, MorrowindIni* ini) {
  *ini = MorrowindIni();
  ini->bytes.assign(reinterpret_cast<const char*>(bytes), length);
  const std::string& text = ini->bytes;
  // A single "\r\n" anywhere is enough to keep the default.
  if (text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos) ini->newline = "\n";
  // 0: before the section, 1: in it, 2: after it.
  int where = 0;
  for (size_t begin = 0; begin < text.size();) {
    size_t lineEnd = text.find('\n', begin);
    size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    size_t first = begin, last = lineEnd == std::string::npos ? text.size() : lineEnd;
    // A byte-order mark before the first line is no part of its text.
    if (begin == 0 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) first = 3;
    Trim(text, &first, &last);
    size_t nameBegin, nameEnd;
    if (SectionName(text, first, last, &nameBegin, &nameEnd)) {
      if (where == 1) {
        ini->sectionEnd = begin;
        where = 2;
      } else if (where == 0 && IsGameFilesSection(text, nameBegin, nameEnd)) {
        where = 1;
        ini->hasSection = true;
        // Starting at the header's end puts a new list right below it when the section holds
        // nothing else.
        ini->sectionHeaderEnd = ini->sectionContentEnd = next;
      }
    } else if (where == 1) {
      IniGameFile entry;
      size_t valueBegin, valueEnd;
      if (GameFileEntry(text, first, last, &entry.number, &valueBegin, &valueEnd)) {
        entry.name = text.substr(valueBegin, valueEnd - valueBegin);
        // The untrimmed start, so that blanks before the key go with the line when it is replaced.
        entry.begin = begin;
        entry.end = next;
        ini->gameFiles.push_back(entry);
      } else if (first < last) {
        // Blank lines do not move this on, so a list put here stands above the gap before the next
        // section.
        ini->sectionContentEnd = next;
      }
    }
    begin = next;
  }
  if (where == 1) ini->sectionEnd = text.size();
}

std::vector<ListedPlugin> ListPlugins(const MorrowindIni& ini, bool* gaps) {
  std::vector<const IniGameFile*> byNumber;
  for (const IniGameFile& entry : ini.gameFiles) byNumber.push_back(&entry);
  // The sort must be stable: among equal numbers the line that comes first in the file has to stay
  // first, as the comparison with the neighbour below lets that one win.
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [](const IniGameFile* a, const IniGameFile* b) { return a->number < b->number; });
  std::vector<ListedPlugin> listed;
  std::unordered_set<std::string> names;  // folded, of the entries that count
  bool gap = false;
  uint32_t expected = 0;
  for (size_t i = 0; i < byNumber.size(); ++i) {
    const IniGameFile* entry = byNumber[i];
    ListedAs as = kListedActive;
    // Numbers 0, 1, 1, 3: the second 1 is taken and leaves `expected` at 2, so 3 sets the gap. The
    // name of a taken entry is not remembered, so a later number can still make that plugin
    // active.
    if (i > 0 && byNumber[i - 1]->number == entry->number) {
      as = kListedNumberTaken;
    } else {
      if (entry->number != expected) gap = true;
      // Empty and repeated entries use up their number too and leave no gap. After UINT32_MAX this
      // wraps to 0, but no higher number can follow.
      expected = entry->number + 1;
      std::string folded = FoldedText(entry->name);
      if (entry->name.empty()) {
        as = kListedEmpty;
      } else if (!names.insert(folded).second) {
        as = kListedTwice;
      }
    }
    listed.push_back(ListedPlugin{entry, as});
  }
  if (gaps) *gaps = gap;
  return listed;
}
