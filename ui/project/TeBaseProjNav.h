#pragma once

#include "base/PageInterfaces.h"
#include "schedule/TScheduledEvent.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TBaseProject;
class TBoss;
class TDBClass;
class TScheduledEvents;

// The bar above a group of project pages: the drop-down of stored projects,
// its buttons, and the binding of a project to its scheduled event. The
// navigator of both kinds of project, TeProjectNav, derives from this one. The owner
// hands it the scheduled events it works on.
class TeBaseProjNav : public QWidget, public IScheduledCheck
{
    Q_OBJECT
public:
    // `eventPrefix` names the scheduled events of this kind of project
    // ("SE_project" followed by the id).
    TeBaseProjNav(const QString& eventPrefix, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TeBaseProjNav() override;

    // The navigator's project catalogue; set by the derived constructor.
    std::unique_ptr<TDBClass> Catalog;

    const QString& EventPrefix() const { return m_eventPrefix; }

    void LoadProjectList();
    void aLoadExecute();
    // Appends (name, id) when no entry has the id, else renames that entry.
    void SetProjectItem(int id, const QString& name);
    int FindProjectItem(int id) const;
    // The text of the last entry with the id; empty when none.
    QString ProjectNameOf(int id) const;
    // Fills any drop-down with `list` and selects its first item.
    static void FillDropDown(QComboBox* dropDown, const QStringList& list);

    // The scheduled events this navigator works on.
    TScheduledEvents& Scheduler() const { return m_scheduler; }
    // How the schedule editor names the events of every kind of project;
    // without one it names only this navigator's own.
    void SetTaskNamer(const std::function<QString(const QString& eventName)>& namer) { m_taskNamer = namer; }
    void SaveSchedule() const;
    int FindSchedule(const QString& eventName) const;
    void DeleteSchedule(const QString& eventName);
    // The schedule editor for the event; OK binds `callback` and starts it.
    void EditSchedule(const QString& eventName, const TScheduledEvent::Callback& callback);

    virtual void LoadProject(int id, bool force) = 0;

    // A page holds the open project (a check, a graph, a report query...);
    // every page asks before it queries the project.
    virtual bool IsBusy() const = 0;
    // Calls `then` once no page holds the open project. A receiver waits for
    // one call: a later wait takes the place of its earlier one, and a wait
    // goes with its receiver. A page lets the project go without telling the
    // navigator, so the navigator looks again at short intervals while a
    // call waits.
    void WhenFree(QObject* receiver, std::function<void()> then);

    // The owner shows the add, edit, delete and scheduler buttons only on
    // the section's first page.
    void SetProjectButtonsShown(bool shown);

    // Scheduled checks are tracked, one per project at a time, until they end.
    bool IsScheduledRunning(int id) const { return m_scheduledRuns.count(id) > 0; }
    int ScheduledRunCount() const { return static_cast<int>(m_scheduledRuns.size()); }
    QStringList RunningChecks() const override;
    void StopRunningChecks(const std::function<void()>& ended) override;

signals:
    // A scheduled check ended (tests wait for it).
    void ScheduledRunEnded(int id);
    // The open project changed: the new one, or nullptr while none is open.
    // The navigator of each kind (TeProjectNav) hands it on typed.
    void projectChanged(TBaseProject* project);
    // A project was opened: its section of the window is to be shown.
    void showSectionRequested();

protected:
    // Keeps the started scheduled check of project `id` until it ends.
    void TrackScheduledRun(int id, std::unique_ptr<TBoss> boss, const QString& projectName);
    // The scheduled check of the project, or nullptr.
    TBoss* ScheduledRunOf(int id) const;
    // Stops the scheduled checks and waits for them to end; the derived
    // destructor calls it while its project still exists.
    void EndScheduledRuns();

    // Shows the buttons that apply now.
    virtual void ActionList1Update() = 0;
    bool ProjectButtonsShown() const { return m_projectButtonsShown; }

    // The form's actions and widgets; tests find them by object name.
    QAction* aLoad = nullptr;
    QAction* aAddProject = nullptr;
    QAction* aEditProject = nullptr;
    QAction* aDeleteProject = nullptr;
    QAction* aScheduler = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbProjects = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnScheduler = nullptr;


private:
    struct ScheduledRun
    {
        std::unique_ptr<TBoss> Boss;
        QString ProjectName;
    };
    void ScheduledRunFinished(int id);
    void CallWhenFree();

    std::map<int, ScheduledRun> m_scheduledRuns;
    // Told once the stopped scheduled checks have ended.
    QList<std::function<void()>> m_whenRunsEnded;
    QString m_eventPrefix;
    TScheduledEvents& m_scheduler;
    std::function<QString(const QString&)> m_taskNamer;
    bool m_projectButtonsShown = true;
    struct FreeWait
    {
        QPointer<QObject> Receiver;
        std::function<void()> Then;
    };
    QList<FreeWait> m_freeWaits;
    QTimer m_freeCheck;
};
