#include "ppc/TPPCReportPage.h"

#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TdDatePicker.h"
#include "ppc/TePPCProjectNav.h"
#include "base/DialogSeam.h"

#include <QCoreApplication>

TPPCReportPage::TPPCReportPage(TePPCProjectNav& navigator, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_project(navigator.Project())
{
    advProgress = new TCircularProgress(this);
    advProgress->setObjectName(QStringLiteral("advProgress"));
    ShowCircularProgress(advProgress, false);
    navigator.RegisterView(this);
    navigator.OnProjectChanged(this, [this](TPPCProject* project) {
        m_project = project;
        ActionsUpdate();
    });
    // The window goes before its pages: a query still running then must end
    // before the navigator frees the project it reads.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TPPCReportPage::WaitForQuery);
}

TPPCReportPage::~TPPCReportPage()
{
    WaitForQuery();
    if (m_nav)
        m_nav->UnregisterView(this);
}

void TPPCReportPage::WaitForQuery()
{
    if (!m_query)
        return;
    m_query->wait();
    delete m_query;
    m_query = nullptr;
    m_done = nullptr;
}

bool TPPCReportPage::RefuseWhileBusy() const
{
    if (m_nav && m_nav->IsBusy()) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return true;
    }
    return false;
}

bool TPPCReportPage::PickDates(TdDatePicker& picker, int mode)
{
    if (!m_project)
        return false;
    picker.SetMode(mode);
    picker.SetDates(m_project->SearchDates());
    return DialogSeam::Exec(picker) == QDialog::Accepted;
}

bool TPPCReportPage::Start(std::function<void(TPPCProject&)> work, std::function<void()> done)
{
    TPPCProject* project = m_project;
    if (!project || m_query)
        return false;
    m_failure.clear();
    m_done = std::move(done);
    m_query = QThread::create([this, project, work = std::move(work)] {
        try {
            work(*project);
        } catch (const std::exception& e) {
            m_failure = QString::fromUtf8(e.what());
        }
    });
    connect(m_query, &QThread::finished, this, &TPPCReportPage::Finished);
    ShowCircularProgress(advProgress, true);
    ActionsUpdate();
    m_query->start();
    return true;
}

void TPPCReportPage::Finished()
{
    if (!m_query)
        return;
    m_query->wait();
    m_query->deleteLater();
    m_query = nullptr;
    const std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    ShowCircularProgress(advProgress, false);
    if (m_failure.isEmpty()) {
        done();
    } else {
        qWarning("A PPC report query failed: %s", qUtf8Printable(m_failure));
        ShowStopMessageCaption(QStringLiteral("Unable to read the project"),
                               QStringLiteral("The project's records could not be read:<br>")
                                   + m_failure.toHtmlEscaped());
    }
    ActionsUpdate();
    emit queryFinished();
}
