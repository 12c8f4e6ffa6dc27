#include "main/ToolPages.h"

#include "main/TfMain.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/TfSEPositions.h"
#include "seproject/TfSEReport.h"

#include <QList>

namespace {

// The tool pages of this build. Each tool adds its entry here, e.g.
//   {.Section = TMainPage::SE, .SubIndex = 0, .Caption = QStringLiteral("Position / Ranking"),
//    .Create = [](TfMain& m) -> QWidget* { return SEPositions = new TfSEPositions(&m); },
//    .BusyMessage = kPositionsBusyMessage, .HomeTag = 3, .HomeCaption = QStringLiteral("Position / Ranking")},
QList<TToolPage> builtIn()
{
    QList<TToolPage> list;
    // Search-engine projects: the navigator first, so the pages find it.
    TToolPage nav;
    nav.Section = TMainPage::SE;
    nav.Navigator = true;
    nav.ScheduleNames = QStringLiteral("SE_p");
    nav.Create = [](TfMain& m) {
        auto* n = new TeSEProjectNav(&m);
        n->LoadProjectList();
        return static_cast<QWidget*>(n);
    };
    list.append(nav);
    TToolPage positions;
    positions.Section = TMainPage::SE;
    positions.SubIndex = 0;
    positions.Caption = QStringLiteral("Position / Ranking");
    positions.Create = [](TfMain& m) { return static_cast<QWidget*>(new TfSEPositions(&m)); };
    positions.BusyMessage = kPositionsBusyMessage;
    positions.HomeTag = 3;
    positions.HomeCaption = positions.Caption;
    list.append(positions);
    TToolPage report;
    report.Section = TMainPage::SE;
    report.SubIndex = 3;
    report.Caption = QStringLiteral("Project Report");
    report.Create = [](TfMain& m) { return static_cast<QWidget*>(new TfSEReport(&m)); };
    report.HomeTag = 6;
    report.HomeCaption = report.Caption;
    list.append(report);
    return list;
}

QList<TToolPage>& pages()
{
    static QList<TToolPage> list = builtIn();
    return list;
}

} // namespace

namespace ToolPages {

const QList<TToolPage>& All()
{
    return pages();
}

void Add(const TToolPage& page)
{
    pages().append(page);
}

void ResetToBuiltIn()
{
    pages() = builtIn();
}

void Clear()
{
    pages().clear();
}

} // namespace ToolPages
