#pragma once

#include <QString>

// Quorvane's data folder as Quorvane itself finds it: $XDG_DATA_HOME (or
// ~/.local/share when unset) + "/Brindlecott/Quorvanev3", no trailing '/'.
QString DataFolderPath();

// The data folder when it exists, otherwise an empty text.
QString LocateDataFolder();
