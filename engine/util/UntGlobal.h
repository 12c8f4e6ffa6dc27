#pragma once

#include <QString>

#include <array>

// The per-user data folder and its sub-folders. Each is a full path ending in
// '/', set once by InitDataFolders() at start-up (before any window or task
// exists) and only read afterwards.
//
// DataFolder       $XDG_DATA_HOME (default ~/.local/share) + "/Brindlecott/Quorvanev3/";
//                  the current directory when that cannot be had
// TempFolder       DataFolder + "temp/"
// DatabasesFolder  DataFolder + "databases/"
// ReportsFolder    DataFolder + "reports/"
QString DataFolder();
QString TempFolder();
QString DatabasesFolder();
QString ReportsFolder();

// Forms the four folders and creates each with its missing parents. A folder
// that exists is left as it is; nothing is ever removed. Calling it again
// (tests that change XDG_DATA_HOME) forms the folders anew.
void InitDataFolders();

// Short names of the first-use tip topics, in the order of the main window's
// page tags 1 to 6. They also name the values of the settings group "FirstRun".
inline constexpr std::array<const char*, 6> FirstRunTopics{
    "keywordtools", "seotools", "ppcanalysistools", "pageanalysis", "SEOAnalysis", "settings"};
