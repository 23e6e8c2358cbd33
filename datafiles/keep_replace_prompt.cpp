// The answer that stands for the rest of an install once the user chose
// "Keep All" or "Replace All", in front of the question of each platform.
#include "datafiles/keep_replace_prompt.h"

#include "platform/prompts.h"

namespace {

// kKeepFile while every file is asked about, else the "all" answer given.
// Only the install worker asks, one install at a time, and it resets this
// as it starts, so no lock is needed.
int standingAnswer = kKeepFile;

}  // namespace

void StartKeepOrReplaceQuestions() { standingAnswer = kKeepFile; }

int AskKeepOrReplace(const char* targetPath) {
  int answer = standingAnswer;
  if (answer == kKeepFile) {
    answer = AskKeepOrReplaceOnce(targetPath);
    if (answer == kKeepAllFiles || answer == kReplaceAllFiles) standingAnswer = answer;
  }
  return answer == kKeepFile || answer == kKeepAllFiles ? 0 : 1;
}
