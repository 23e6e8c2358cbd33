// A command that changes the record, the store or Data Files, made as one
// transaction over the process's record: its journal begun before anything
// changes, the workspace the core is handed, and at the end the commit or
// the undo (settings/change_journal.h). The window and kelvactl both run
// their changes through here, after taking the record's lock.
#pragma once

#include <string>
#include <vector>

#include "datafiles/workspace.h"
#include "settings/change_journal.h"

struct Transaction {
  ChangeJournal journal;
  Workspace workspace;
};

// False when the journal could not be written: nothing may be changed.
bool BeginTransaction(Transaction* transaction, ChangeKind kind, const char* modName);
// Saves the record and completes the change, or undoes it when the save
// fails (the record is then read again, as the disk has it).
CommitOutcome CommitTransaction(Transaction* transaction, std::vector<std::string>* stayed = nullptr);
// Undoes what the command did (it failed, or it was refused half way), and
// reads the record again.
void AbandonTransaction(Transaction* transaction);
