// The texts both front ends show for the same outcome: the window in its
// message boxes, kelvactl on its terminal. Written once, here.
#pragma once

const char kNoNameMessage[] = "Please enter a name for the mod.";
const char kNameTakenMessage[] = "Name already in use.  Please use a unique mod name.";
const char kFileNameTooLongMessage[] = "The file name is too long for a mod name.";
const char kArchiveUnreadableMessage[] = "The archive could not be read.";
const char kArchiveNotWrittenMessage[] = "The archive could not be written.";
// An archive with no file for the game (empty, or only documents); the
// window's caption is "Install".
const char kNoFilesToInstallMessage[] = "The archive holds no files to install.";
// An archive whose files to install are all protected, or whose list is;
// the window's caption is "Error", as for an archive that cannot be read.
const char kArchiveProtectedMessage[] = "The archive is protected by a password.";
// The count of entries left out: EntriesNotInstalledText (counted_text.h).
const char kRemoveQuestion[] = "Are you sure you want to remove the selected plugin?";
const char kRemoveCaption[] = "Remove";
// A change whose record could not be saved was undone whole.
const char kNotSavedNothingChangedMessage[] = "The list of mods could not be saved, so nothing was changed.";
