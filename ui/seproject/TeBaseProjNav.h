#pragma once

#include "schedule/TScheduledEvent.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TDBClass;
class TScheduledEvents;

// The bar above a group of project pages: the drop-down of stored projects,
// its buttons, and the binding of a project to its scheduled event. Each
// kind of project has its own navigator deriving from this one.
class TeBaseProjNav : public QWidget
{
    Q_OBJECT
public:
    // `eventPrefix` names the scheduled events of this kind of project
    // ("SE_project" followed by the id).
    TeBaseProjNav(const QString& eventPrefix, QWidget* parent = nullptr);
    ~TeBaseProjNav() override;

    QAction* aLoad = nullptr;
    QAction* aAddProject = nullptr;
    QAction* aEditProject = nullptr;
    QAction* aDeleteProject = nullptr;
    QAction* aScheduler = nullptr;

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

    // The scheduled events this navigator works on: the main window's, or
    // the one a test hands in.
    TScheduledEvents* Scheduler() const;
    void SetScheduler(TScheduledEvents* scheduler) { m_scheduler = scheduler; }
    void SaveSchedule() const;
    int FindSchedule(const QString& eventName) const;
    void DeleteSchedule(const QString& eventName);
    // The schedule editor for the event; OK binds `callback` and starts it.
    void EditSchedule(const QString& eventName, const TScheduledEvent::Callback& callback);

    virtual void LoadProject(int id, bool force) = 0;

    // The live navigator whose events carry the prefix; nullptr when none.
    static TeBaseProjNav* NavigatorFor(const QString& eventPrefix);

protected:
    // The form's widgets; tests find them by object name.
    QLabel* Label1 = nullptr;
    QComboBox* cbProjects = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnScheduler = nullptr;


private:
    QString m_eventPrefix;
    TScheduledEvents* m_scheduler = nullptr;
};
