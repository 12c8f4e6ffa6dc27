#pragma once

#include "base/PageInterfaces.h"

#include <QString>

#include <functional>

class QWidget;
class TfMain;

// The main window's pages, by their fixed place on the main pager.
enum class TMainPage {
    Home = 0,
    Keywords = 1,
    SE = 2,
    PPC = 3,
    PageAnalysis = 4,
    Settings = 5,
    Help = 6,
    SeoAnalysis = 7,
    UsefulResources = 8,
    ProBonuses = 9
};

// One tool page (or navigator strip) of the main window. The main window
// builds the pages of this list in order; a section of the pager appears only
// when at least one of its pages exists. Adding a tool page is one entry in
// ToolPages.cpp.
struct TToolPage
{
    TMainPage Section = TMainPage::Home;
    // Position on the section's sub-pager; -1 for a section's only frame.
    int SubIndex = -1;
    // Caption of its tab on the sub-pager.
    QString Caption{};
    // Builds the frame; the main window parents and places it.
    std::function<QWidget*(TfMain& main)> Create{};
    // The close rule's message while the page IsBusy() (IBusyPage); empty: never asked.
    QString BusyMessage{};
    // A link on the home page: its tag (1..11, 16) and caption; 0: none.
    int HomeTag = 0;
    QString HomeCaption{};
    // A navigator strip shown above the section's sub-pager instead of a tab.
    bool Navigator = false;
    // For navigators (IScheduledCheck): scheduled events whose names contain
    // this text are theirs; "*" takes the events no other navigator claims.
    QString ScheduleNames{};
};

namespace ToolPages {

// Every registered page, in the order the main window builds them.
const QList<TToolPage>& All();
// Adds a page (before the main window is created).
void Add(const TToolPage& page);
// Removes every page added by Add (tests).
void ResetToBuiltIn();
// Removes every page, built-in ones included (tests of the main window alone).
void Clear();

} // namespace ToolPages

// The close rule's messages for the two kinds of project update.
inline const QString kPositionsBusyMessage = QStringLiteral(
    "Woah, you want to quit Quorvane but you are still running search engine position update...<br><br>Be nice and "
    "abort that job first.");
inline const QString kPPCBusyMessage = QStringLiteral(
    "Woah, you want to quit Quorvane but you are still running ppc analysis update...<br><br>Be nice and abort that "
    "job first.");
