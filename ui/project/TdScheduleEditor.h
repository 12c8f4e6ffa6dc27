#pragma once

#include "base/TfBase.h"

#include <QDateTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
class TSchedule;
class TScheduledEvents;

// "Schedule Editor": when a project's update runs. Edits the schedule of one
// scheduled event in place; the navigator starts, keeps or drops the event
// by the way the dialog closed (OK, Cancel, or DeleteResult).
class TdScheduleEditor : public TfBase
{
    Q_OBJECT
public:
    // The result of "Delete": the navigator removes the event.
    static constexpr int DeleteResult = 2;
    static inline const QString kNoTime = QStringLiteral("--------");

    explicit TdScheduleEditor(QWidget* parent = nullptr);

    // The schedule being edited; shared with its event, never freed here.
    TSchedule* Schedule = nullptr;

    void SetSchedule(TSchedule* schedule);
    // Lists the events that `taskName` names (empty: not listed) with their
    // next due time.
    void ListScheduledTasks(const TScheduledEvents& events,
                            const std::function<QString(const QString& eventName)>& taskName);
    // "Job Last Ran" and "Due to be Run"; an invalid time keeps its dashes.
    void ShowTimes(const QDateTime& lastRan, const QDateTime& due);
    // Raises ESchedule for an index kind beyond the enumeration.
    void ReadSchedule(const TSchedule& schedule);
    // False (and the schedule untouched) when a number box holds no whole number.
    bool WriteSchedule(TSchedule& schedule);
    // Writes the controls into Schedule, like "OK".
    bool Init();
    // Which controls show and which are enabled, from the choices made.
    void AppEventsIdle();

private:
    QLabel* lblScheduleType = nullptr;
    QRadioButton* rbSingleShot = nullptr;
    QRadioButton* rbDaily = nullptr;
    QRadioButton* rbWeekly = nullptr;
    QRadioButton* rbMonthly = nullptr;
    QRadioButton* rbYearly = nullptr;
    QGroupBox* pnlDailySchedule = nullptr;
    QRadioButton* rbDailyEveryWeekDay = nullptr;
    QRadioButton* rbDailyInterval = nullptr;
    QSpinBox* edDailyInterval = nullptr;
    QGroupBox* pnlWeeklySchedule = nullptr;
    QSpinBox* edWeeklyInterval = nullptr;
    QCheckBox* cbWeeklyMon = nullptr;
    QCheckBox* cbWeeklyTue = nullptr;
    QCheckBox* cbWeeklyWed = nullptr;
    QCheckBox* cbWeeklyThu = nullptr;
    QCheckBox* cbWeeklyFri = nullptr;
    QCheckBox* cbWeeklySat = nullptr;
    QCheckBox* cbWeeklySun = nullptr;
    QGroupBox* pnlMonthlySchedule = nullptr;
    QRadioButton* rbMonthlyDay = nullptr;
    QSpinBox* edMonthlyDay = nullptr;
    QSpinBox* edMonthlyEveryMonth = nullptr;
    QRadioButton* rbMonthlyEveryIndex = nullptr;
    QComboBox* cbMonthlyIndexValue = nullptr;
    QComboBox* cbMonthlyIndexType = nullptr;
    QSpinBox* edMonthlyIndexInterval = nullptr;
    QGroupBox* pnlYearlySchedule = nullptr;
    QRadioButton* rbYearlyDate = nullptr;
    QSpinBox* edYearlyDateDay = nullptr;
    QComboBox* cbYearlyDateMonth = nullptr;
    QSpinBox* edYearlyDateInterval = nullptr;
    QRadioButton* rbYearlyIndex = nullptr;
    QComboBox* cbYearlyIndexValue = nullptr;
    QComboBox* cbYearlyIndexKind = nullptr;
    QComboBox* cbYearlyIndexMonth = nullptr;
    QSpinBox* edYearlyIndexInterval = nullptr;
    QGroupBox* pnlDailyFreq = nullptr;
    QTimeEdit* dtpDayFreqOneshot = nullptr;
    QRadioButton* rbFreqOneshot = nullptr;
    QRadioButton* rbFreqInterval = nullptr;
    QSpinBox* edFreqInterval = nullptr;
    QComboBox* cbFreqIntervalUnit = nullptr;
    QTimeEdit* dtpFreqFrom = nullptr;
    QTimeEdit* dtpFreqTo = nullptr;
    QGroupBox* pnlStartInfo = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QGroupBox* pnlEndInfo = nullptr;
    QRadioButton* rbInfinite = nullptr;
    QRadioButton* rbTriggerCount = nullptr;
    QSpinBox* edEventCount = nullptr;
    QRadioButton* rbDayCount = nullptr;
    QSpinBox* edDayCount = nullptr;
    QRadioButton* rbDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QTimeEdit* dtpEndTime = nullptr;
    QLabel* lbLastRun = nullptr;
    QLabel* lbLastRan = nullptr;
    QLabel* lbDue = nullptr;
    QLabel* lbDueRun = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QLabel* lbScheduledHeader = nullptr;
    QTreeWidget* lvScheduledTasks = nullptr;

    void FormCreate();
    void btnOkClick(int result);
};
