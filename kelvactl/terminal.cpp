// The terminal's answers to the core's questions, and the progress bar on stderr.
#include "kelvactl/terminal.h"

#include <cstdio>
#include <cstring>

#include "kelvactl/terminal_io.h"
#include "platform/ascii_case.h"
#include "platform/prompts.h"

namespace {

// Shared by the handlers below and replaced by InstallTerminalPrompts.
TerminalAnswers answers;
// True while the cursor stands at the end of an unfinished progress line.
bool barShown = false;

// False on end of input or a read error. The rest of a line longer than the buffer stays in stdin
// and is read as the next answer.
bool ReadAnswerLine(char* line, size_t capacity) {
  if (!fgets(line, static_cast<int>(capacity), stdin)) return false;
  line[strcspn(line, "\r\n")] = '\0';
  return true;
}

// Called before other text goes to stderr, so a question or message does not run on from the bar.
void EndProgressLine() {
  if (barShown) {
    fputc('\n', stderr);
    barShown = false;
  }
}

// The typed answers to the Keep/Replace question, compared without regard
// to case. Anything else asks again.
const struct {
  const char* typed;
  int answer;
} kKeepOrReplaceWords[] = {
    {"k", kKeepFile},         {"keep", kKeepFile},
    {"r", kReplaceFile},      {"replace", kReplaceFile},
    {"ka", kKeepAllFiles},    {"keep all", kKeepAllFiles},
    {"ra", kReplaceAllFiles}, {"replace all", kReplaceAllFiles},
};

// The whole line must match a word; otherwise *answer is left unset and the caller asks again.
bool ReadKeepOrReplace(const char* line, int* answer) {
  for (const auto& word : kKeepOrReplaceWords) {
    if (EqualsNoCase(line, word.typed)) {
      *answer = word.answer;
      return true;
    }
  }
  return false;
}

int KeepOrReplace(void*, const char* path) {
  if (answers.keepOrReplace == kAnswerYes) return kReplaceFile;
  // Without a terminal the existing file is kept, so nothing is overwritten unasked.
  if (answers.keepOrReplace == kAnswerNo || !CanAskOnTerminal()) return kKeepFile;
  EndProgressLine();
  fprintf(stderr,
          "The file:\n  %s\nalready exists, but the mod being installed contains a different version of this file.\n",
          path);
  for (;;) {
    fputs("Keep the existing file, or replace it with the new one?\n"
          "[k]eep, [r]eplace, [ka] keep all, [ra] replace all: ",
          stderr);
    char line[64];
    // End of input means Keep; asking again would loop forever.
    if (!ReadAnswerLine(line, sizeof line)) return kKeepFile;
    int answer;
    if (!ReadKeepOrReplace(line, &answer)) continue;
    // The choice is not stored here. It goes back in the return value, and the caller must apply
    // it to the remaining files.
    if (answer == kKeepAllFiles) fputs("Every other differing file of this install is kept.\n", stderr);
    if (answer == kReplaceAllFiles) fputs("Every other differing file of this install is replaced.\n", stderr);
    return answer;
  }
}

bool YesNo(void*, const char* text, const char* caption) {
  if (answers.yesNo != kAsk) return answers.yesNo == kAnswerYes;
  if (!CanAskOnTerminal()) return false;
  EndProgressLine();
  fprintf(stderr, "%s\n", caption);
  return AskOnTerminal(text);
}

void Message(void*, const char* text, const char* caption) {
  EndProgressLine();
  fprintf(stderr, "kelvactl: %s: %s\n", caption, text);
}

void Progress(void*, const char* title, int percent, bool done) {
  if (!IsTerminal(stderr)) return;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  const int width = 30;
  // Rounds down: 45 percent fills 13 of the 30 places. The clamping above keeps the result between
  // 0 and 30.
  int filled = percent * width / 100;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = '\0';
  // The carriage return redraws over the same line. Title and percentage have fixed widths, so a
  // shorter title leaves no remains of a longer one.
  fprintf(stderr, "\r%-40.40s [%s] %3d%%", title, bar, percent);
  barShown = true;
  if (done) EndProgressLine();
}

}  // namespace

// Questions go to stderr, so stdout may be redirected without losing the ability to ask.
bool CanAskOnTerminal() { return IsTerminal(stdin) && IsTerminal(stderr); }

bool AskOnTerminal(const char* question) {
  for (;;) {
    fprintf(stderr, "%s [y/n] ", question);
    char line[64];
    if (!ReadAnswerLine(line, sizeof line)) return false;
    // Only the first character counts, so "yes" works too; an empty line asks again.
    if (line[0] == 'y' || line[0] == 'Y') return true;
    if (line[0] == 'n' || line[0] == 'N') return false;
  }
}

void InstallTerminalPrompts(const TerminalAnswers& preset) {
  answers = preset;
  PromptHandlers handlers = {KeepOrReplace, YesNo, Message, Progress, nullptr};
  InstallPromptHandlers(&handlers);
}
