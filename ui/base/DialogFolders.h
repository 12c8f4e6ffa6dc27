#pragma once

#include <QString>

// The folder the program's file choosers (save, export, print to PDF, open)
// start in: the folder the user last chose a file in during this run, else
// the user's documents folder, else the home folder; never the process's
// working folder, which for a program started from a menu means nothing to
// the user.
namespace DialogFolders {

QString StartFolder();

// A suggested name placed in the start folder; a path that names its own
// folder stays as it is.
QString StartPath(const QString& suggested);

// The folder of a file the user chose becomes the next start folder.
void Remember(const QString& chosenFile);

// Forgets the remembered folder (tests).
void Forget();

} // namespace DialogFolders
