// Transactions over the process's record.
#include "app/transaction.h"

#include <cstring>

#include "app/app_state.h"

namespace {

// The record and the store as the disk has them after an undo; the game
// and Data Files folders the process started with stay.
void ReloadAfterUndo() {
  char dataFolder[kPathCapacity];
  memcpy(dataFolder, app.dataFolder, sizeof dataFolder);
  LoadSettings(&app.settings, nullptr);
  memcpy(app.dataFolder, dataFolder, sizeof dataFolder);
}

}  // namespace

bool BeginTransaction(Transaction* transaction, ChangeKind kind, const char* modName) {
  transaction->workspace = AppWorkspace();
  switch (BeginChangeJournal(&transaction->journal, app.settings, kind, modName, app.dataFolder)) {
    case kJournalStarted:
      transaction->workspace.journal = &transaction->journal;
      return true;
    case kJournalNotNeeded:
      return true;
    case kJournalFailed:
      break;
  }
  return false;
}

CommitOutcome CommitTransaction(Transaction* transaction, std::vector<std::string>* stayed) {
  CommitOutcome outcome = CommitChange(&app.settings, &transaction->journal, stayed);
  if (outcome == kUndone) ReloadAfterUndo();
  return outcome;
}

void AbandonTransaction(Transaction* transaction) {
  AbandonChange(&app.settings, &transaction->journal);
  ReloadAfterUndo();
}
