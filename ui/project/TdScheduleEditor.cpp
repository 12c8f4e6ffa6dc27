/*
 * Shows a TSchedule as a form and writes the form back. FormCreate builds all widgets and their
 * defaults once; SetSchedule keeps a pointer to the caller's schedule and ReadSchedule fills the
 * form from it. Each radio button that changes runs AppEventsIdle, which shows the panel of the
 * chosen type and enables the fields that count. OK and Delete both go through WriteSchedule,
 * which fills a copy and replaces the schedule only when all values could be read; Cancel writes
 * nothing. Hidden widgets take part too: they hold the parts of a schedule the user can't edit
 * here.
 */
#include "project/TdScheduleEditor.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/TTimeEdit.h"
#include "schedule/TScheduledEvents.h"
#include "base/LocalDateText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The position gives the stored value: entries 0 to 3 stand for 1 to 4, and entry 4, "Last", for
// -1. readIndexValue and showIndexValue both rely on this order.
const QStringList kIndexValues{QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                               QStringLiteral("4th"), QStringLiteral("Last")};
// A TScheduleIndexKind is the position here plus one, so "monday" at position 3 is kind 4. The
// order must follow the enum.
const QStringList kDayKinds{QStringLiteral("day"),      QStringLiteral("weekday"),  QStringLiteral("weekendday"),
                            QStringLiteral("monday"),   QStringLiteral("tuesday"),  QStringLiteral("wednesday"),
                            QStringLiteral("thursday"), QStringLiteral("friday"),   QStringLiteral("saturday"),
                            QStringLiteral("sunday")};
// Months are stored from 1, so the position plus one is the month: "march" at position 2 is month
// 3.
const QStringList kMonths{QStringLiteral("januari"), QStringLiteral("february"), QStringLiteral("march"),
                          QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
                          QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
                          QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
const QStringList kUnits{QStringLiteral("Milliseconds"), QStringLiteral("Seconds"), QStringLiteral("Minutes"),
                         QStringLiteral("Hours")};
// Runs parallel to kUnits and must ascend, since ReadSchedule searches from the end for the
// largest unit that divides an interval. The first entry, 1, divides every whole number, so that
// search can't fail.
constexpr int kUnitMs[] = {1, 1000, 60'000, 3'600'000};

QSpinBox* numberBox(QWidget* parent, int value, int minimum = 1, int maximum = 9999)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value because the box pulls any value into its range. Later calls
    // of setValue are held to it too, so a box for 1 to 31 given 40 shows 31.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setMaximumWidth(70);
    return box;
}

QComboBox* listBox(QWidget* parent, const QStringList& items, bool editable = false)
{
    auto* box = new QComboBox(parent);
    // Has to come before setValidator, which needs the line edit that an editable box has.
    box->setEditable(editable);
    box->addItems(items);
    if (editable) {
        box->setValidator(new QIntValidator(-99, 99, box));
        // Typed text must not become an entry, because the positions carry the stored values.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    return box;
}

QLabel* text(QWidget* parent, const QString& caption)
{
    return new QLabel(caption, parent);
}

// The index value of an editable "1st".."Last" drop-down: the chosen entry,
// or the typed number when no entry is chosen.
bool readIndexValue(const QComboBox* box, int& value)
{
    const int entry = kIndexValues.indexOf(box->currentText());
    if (entry >= 0) {
        value = entry == 4 ? -1 : entry + 1;
        return true;
    }
    bool ok = false;
    // A typed 7 gives 7. Empty text fails and leaves 0 in value, so callers must go by the result.
    value = box->currentText().trimmed().toInt(&ok);
    return ok;
}

// Auto-exclusive radio buttons count every radio button below their parent,
// those of the hidden end panel included, so a click on the chosen type could
// clear it; each set of choices gets a group of its own.
void choiceSet(QWidget* owner, std::initializer_list<QRadioButton*> buttons)
{
    // A button group is exclusive by default and belongs to owner, which deletes it.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* b : buttons)
        group->addButton(b);
}

// The reverse of readIndexValue: 3 selects "3rd", -1 selects "Last", and a number without an
// entry, such as 7, is put in as text.
void showIndexValue(QComboBox* box, int value)
{
    if (value >= 1 && value <= 4) {
        box->setCurrentIndex(value - 1);
    } else if (value == -1) {
        box->setCurrentIndex(4);
    } else {
        // Clearing the choice also clears the text, so it must come before setEditText.
        box->setCurrentIndex(-1);
        box->setEditText(QString::number(value));
    }
}

// Kinds start at 1 and entries at 0. Callers deal with sikNone first, as it has no entry.
void showIndexKind(QComboBox* box, TScheduleIndexKind kind)
{
    // A kind past the last entry can't be shown; the exception leaves through ReadSchedule and
    // SetSchedule to whoever set the schedule.
    if (kind > sikSunday)
        throw ESchedule("Invalid schedule settings found.");
    box->setCurrentIndex(static_cast<int>(kind) - 1);
}

} // namespace

TdScheduleEditor::TdScheduleEditor(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
}

// Works in a fixed order: widgets and layouts, names, default values, button sets, radio button
// signals, then one pass of AppEventsIdle and the size rule. The radio signals come after the
// defaults so that setting up doesn't trigger passes over widgets that don't exist yet.
void TdScheduleEditor::FormCreate()
{
    TfBase::FormCreate();
    setObjectName(QStringLiteral("TdScheduleEditor"));
    setWindowTitle(QStringLiteral("Schedule Editor"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    // Kind of recurrence.
    auto* types = new QVBoxLayout;
    lblScheduleType = text(this, QStringLiteral("Schedule type"));
    rbSingleShot = new QRadioButton(QStringLiteral("One-shot"), this);
    rbDaily = new QRadioButton(QStringLiteral("Daily"), this);
    rbWeekly = new QRadioButton(QStringLiteral("Weekly"), this);
    rbMonthly = new QRadioButton(QStringLiteral("Monthly"), this);
    rbYearly = new QRadioButton(QStringLiteral("Yearly"), this);
    // Stays as a hidden choice because it still carries a state: ReadSchedule checks it for a
    // one-shot schedule, and WriteSchedule counts it as kind 0.
    rbSingleShot->hide();
    rbSingleShot->setEnabled(false);
    rbDaily->setChecked(true);
    types->addWidget(lblScheduleType);
    for (QRadioButton* b : {rbSingleShot, rbDaily, rbWeekly, rbMonthly, rbYearly})
        types->addWidget(b);
    types->addStretch(1);
    top->addLayout(types);

    auto* panels = new QVBoxLayout;
    top->addLayout(panels, 1);

    pnlDailySchedule = new QGroupBox(QStringLiteral("Daily"), this);
    {
        auto* g = new QGridLayout(pnlDailySchedule);
        rbDailyEveryWeekDay = new QRadioButton(QStringLiteral("Every weekday"), pnlDailySchedule);
        rbDailyInterval = new QRadioButton(QStringLiteral("Every"), pnlDailySchedule);
        edDailyInterval = numberBox(pnlDailySchedule, 1);
        rbDailyEveryWeekDay->setChecked(true);
        g->addWidget(rbDailyEveryWeekDay, 0, 0, 1, 3);
        g->addWidget(rbDailyInterval, 1, 0);
        g->addWidget(edDailyInterval, 1, 1);
        g->addWidget(text(pnlDailySchedule, QStringLiteral("day(s)")), 1, 2);
        g->setColumnStretch(3, 1);
    }
    pnlWeeklySchedule = new QGroupBox(QStringLiteral("Weekly"), this);
    {
        auto* g = new QGridLayout(pnlWeeklySchedule);
        edWeeklyInterval = numberBox(pnlWeeklySchedule, 1);
        g->addWidget(text(pnlWeeklySchedule, QStringLiteral("Every")), 0, 0);
        g->addWidget(edWeeklyInterval, 0, 1);
        g->addWidget(text(pnlWeeklySchedule, QStringLiteral("week(s) on:")), 0, 2, 1, 2);
        // Pointers to the members, so one loop creates all seven. Monday comes first, as in the
        // loops of ReadSchedule and WriteSchedule that turn a position into a TScheduleWeekDay.
        QCheckBox** boxes[] = {&cbWeeklyMon, &cbWeeklyTue, &cbWeeklyWed, &cbWeeklyThu,
                               &cbWeeklyFri, &cbWeeklySat, &cbWeeklySun};
        const char* names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int i = 0; i < 7; ++i) {
            *boxes[i] = new QCheckBox(QString::fromLatin1(names[i]), pnlWeeklySchedule);
            // Row 0 holds the interval, and the days fill four columns below it: Thursday, i = 3,
            // lands in row 1, column 3, and Friday, i = 4, in row 2, column 0.
            g->addWidget(*boxes[i], 1 + i / 4, i % 4);
        }
        cbWeeklyMon->setChecked(true);
    }
    pnlMonthlySchedule = new QGroupBox(QStringLiteral("Monthly"), this);
    {
        auto* g = new QGridLayout(pnlMonthlySchedule);
        rbMonthlyDay = new QRadioButton(QStringLiteral("Day"), pnlMonthlySchedule);
        rbMonthlyDay->setChecked(true);
        edMonthlyDay = numberBox(pnlMonthlySchedule, 1, 1, 31);
        edMonthlyEveryMonth = numberBox(pnlMonthlySchedule, 1);
        rbMonthlyEveryIndex = new QRadioButton(QStringLiteral("The"), pnlMonthlySchedule);
        // Editable, so that an index other than the five entries can be shown and typed.
        cbMonthlyIndexValue = listBox(pnlMonthlySchedule, kIndexValues, true);
        cbMonthlyIndexType = listBox(pnlMonthlySchedule, kDayKinds);
        edMonthlyIndexInterval = numberBox(pnlMonthlySchedule, 1);
        g->addWidget(rbMonthlyDay, 0, 0);
        g->addWidget(edMonthlyDay, 0, 1);
        g->addWidget(text(pnlMonthlySchedule, QStringLiteral("of every")), 0, 2);
        g->addWidget(edMonthlyEveryMonth, 0, 3);
        g->addWidget(text(pnlMonthlySchedule, QStringLiteral("month(s)")), 0, 4);
        g->addWidget(rbMonthlyEveryIndex, 1, 0);
        g->addWidget(cbMonthlyIndexValue, 1, 1);
        g->addWidget(cbMonthlyIndexType, 1, 2);
        g->addWidget(text(pnlMonthlySchedule, QStringLiteral("of every")), 1, 3);
        g->addWidget(edMonthlyIndexInterval, 1, 4);
        g->addWidget(text(pnlMonthlySchedule, QStringLiteral("month(s)")), 1, 5);
    }
    pnlYearlySchedule = new QGroupBox(QStringLiteral("Yearly"), this);
    {
        auto* g = new QGridLayout(pnlYearlySchedule);
        rbYearlyDate = new QRadioButton(QStringLiteral("On"), pnlYearlySchedule);
        rbYearlyDate->setChecked(true);
        edYearlyDateDay = numberBox(pnlYearlySchedule, 1, 1, 31);
        cbYearlyDateMonth = listBox(pnlYearlySchedule, kMonths);
        edYearlyDateInterval = numberBox(pnlYearlySchedule, 1);
        rbYearlyIndex = new QRadioButton(QStringLiteral("The"), pnlYearlySchedule);
        cbYearlyIndexValue = listBox(pnlYearlySchedule, kIndexValues, true);
        cbYearlyIndexKind = listBox(pnlYearlySchedule, kDayKinds);
        cbYearlyIndexMonth = listBox(pnlYearlySchedule, kMonths);
        edYearlyIndexInterval = numberBox(pnlYearlySchedule, 1);
        g->addWidget(rbYearlyDate, 0, 0);
        g->addWidget(edYearlyDateDay, 0, 1);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("of")), 0, 2);
        g->addWidget(cbYearlyDateMonth, 0, 3);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("of every")), 0, 4);
        g->addWidget(edYearlyDateInterval, 0, 5);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("year(s)")), 0, 6);
        g->addWidget(rbYearlyIndex, 1, 0);
        g->addWidget(cbYearlyIndexValue, 1, 1);
        g->addWidget(cbYearlyIndexKind, 1, 2);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("of")), 1, 3);
        g->addWidget(cbYearlyIndexMonth, 1, 4);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("of every")), 1, 5);
        g->addWidget(edYearlyIndexInterval, 1, 6);
        g->addWidget(text(pnlYearlySchedule, QStringLiteral("year(s)")), 1, 7);
    }
    // All four panels share one column; AppEventsIdle leaves at most one of them visible.
    for (QGroupBox* p : {pnlDailySchedule, pnlWeeklySchedule, pnlMonthlySchedule, pnlYearlySchedule})
        panels->addWidget(p);

    pnlDailyFreq = new QGroupBox(QStringLiteral("Daily frequency"), this);
    {
        auto* v = new QVBoxLayout(pnlDailyFreq);
        auto* row = new QHBoxLayout;
        dtpDayFreqOneshot = new TTimeEdit(QTime(0, 0, 0), pnlDailyFreq);
        row->addWidget(text(pnlDailyFreq, QStringLiteral("Occurs once at")));
        row->addWidget(dtpDayFreqOneshot);
        row->addStretch(1);
        v->addLayout(row);
        v->addWidget(text(pnlDailyFreq, QStringLiteral("Enter the hour:minute:second that you want this project to run")));
        v->addWidget(text(pnlDailyFreq,
                          QStringLiteral("Make sure to leave enough time between scheduled projects so they don't overlap.")));
        // Never shown: they carry an interval frequency through unchanged.
        auto* hidden = new QWidget(pnlDailyFreq);
        hidden->hide();
        rbFreqOneshot = new QRadioButton(QStringLiteral("Occurs once at"), hidden);
        rbFreqOneshot->setChecked(true);
        rbFreqInterval = new QRadioButton(QStringLiteral("Occurs every"), hidden);
        // The upper limit is 24 hours in milliseconds, the smallest unit: 24 x 3,600,000.
        edFreqInterval = numberBox(hidden, 1, 1, 86'400'000);
        cbFreqIntervalUnit = listBox(hidden, kUnits);
        dtpFreqFrom = new TTimeEdit(QTime(0, 0, 0), hidden);
        dtpFreqTo = new TTimeEdit(QTime(23, 59, 59), hidden);
    }
    panels->addWidget(pnlDailyFreq);

    // Never shown: start and end of the schedule pass through unchanged.
    pnlStartInfo = new QGroupBox(QStringLiteral("Start"), this);
    dtpStartDate = new QDateEdit(pnlStartInfo);
    dtpStartTime = new TTimeEdit(QTime(0, 0, 0), pnlStartInfo);
    pnlStartInfo->hide();
    pnlEndInfo = new QGroupBox(QStringLiteral("End"), this);
    rbInfinite = new QRadioButton(QStringLiteral("Never"), pnlEndInfo);
    rbInfinite->setChecked(true);
    rbTriggerCount = new QRadioButton(QStringLiteral("Event count"), pnlEndInfo);
    edEventCount = numberBox(pnlEndInfo, 1, 1, 1'000'000);
    rbDayCount = new QRadioButton(QStringLiteral("Day count"), pnlEndInfo);
    edDayCount = numberBox(pnlEndInfo, 1, 1, 1'000'000);
    rbDate = new QRadioButton(QStringLiteral("Date:"), pnlEndInfo);
    dtpEndDate = new QDateEdit(pnlEndInfo);
    dtpEndTime = new TTimeEdit(QTime(23, 59, 59), pnlEndInfo);
    // AppEventsIdle calls setVisible on the end panel, so hiding the panel itself wouldn't last. A
    // hidden parent keeps it off the screen whatever its own flag says.
    auto* endHolder = new QWidget(this);
    endHolder->hide();
    pnlEndInfo->setParent(endHolder);

    auto* times = new QGridLayout;
    lbLastRun = text(this, QStringLiteral("Job Last Ran:"));
    lbLastRan = text(this, kNoTime);
    lbDue = text(this, QStringLiteral("Due to be Run:"));
    // kNoTime is also a marker: as long as the due label holds it, AppEventsIdle hides Delete.
    lbDueRun = text(this, kNoTime);
    times->addWidget(lbLastRun, 0, 0);
    times->addWidget(lbLastRan, 0, 1);
    times->addWidget(lbDue, 1, 0);
    times->addWidget(lbDueRun, 1, 1);
    times->setColumnStretch(2, 1);
    outer->addLayout(times);

    lbScheduledHeader = text(this, QStringLiteral("Scheduled Tasks"));
    lvScheduledTasks = new QTreeWidget(this);
    lvScheduledTasks->setHeaderLabels({QStringLiteral("Task Name"), QStringLiteral("Next Due")});
    lvScheduledTasks->setRootIsDecorated(false);
    lvScheduledTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvScheduledTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvScheduledTasks->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvScheduledTasks->setMaximumHeight(130);
    outer->addWidget(lbScheduledHeader);
    outer->addWidget(lvScheduledTasks);

    auto* buttons = new QHBoxLayout;
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOkClick(QDialog::Accepted); });
    // Delete takes the same path as OK, including the write, and differs only in the result the
    // caller gets.
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnOkClick(DeleteResult); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QV_NAME_WIDGETS(lblScheduleType, rbSingleShot, rbDaily, rbWeekly, rbMonthly, rbYearly, pnlDailySchedule,
                    rbDailyEveryWeekDay, rbDailyInterval, edDailyInterval, pnlWeeklySchedule, edWeeklyInterval,
                    cbWeeklyMon, cbWeeklyTue, cbWeeklyWed, cbWeeklyThu, cbWeeklyFri, cbWeeklySat, cbWeeklySun,
                    pnlMonthlySchedule, rbMonthlyDay, edMonthlyDay, edMonthlyEveryMonth, rbMonthlyEveryIndex,
                    cbMonthlyIndexValue, cbMonthlyIndexType, edMonthlyIndexInterval, pnlYearlySchedule,
                    rbYearlyDate, edYearlyDateDay, cbYearlyDateMonth, edYearlyDateInterval, rbYearlyIndex,
                    cbYearlyIndexValue, cbYearlyIndexKind, cbYearlyIndexMonth, edYearlyIndexInterval,
                    pnlDailyFreq, dtpDayFreqOneshot, rbFreqOneshot, rbFreqInterval, edFreqInterval,
                    cbFreqIntervalUnit, dtpFreqFrom, dtpFreqTo, pnlStartInfo, dtpStartDate, dtpStartTime,
                    pnlEndInfo, rbInfinite, rbTriggerCount, edEventCount, rbDayCount, edDayCount, rbDate,
                    dtpEndDate, dtpEndTime, lbLastRun, lbLastRan, lbDue, lbDueRun, btnOK, btnCancel, btnDelete,
                    lbScheduledHeader, lvScheduledTasks);

    dtpStartDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtpEndDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    for (QTimeEdit* t : {dtpStartTime, dtpEndTime, dtpDayFreqOneshot, dtpFreqFrom, dtpFreqTo})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtpStartDate->setDate(QDate::currentDate());
    dtpEndDate->setDate(QDate::currentDate());
    cbMonthlyIndexValue->setCurrentIndex(0);
    cbYearlyIndexValue->setCurrentIndex(0);
    cbMonthlyIndexType->setCurrentIndex(1);
    cbYearlyIndexKind->setCurrentIndex(1);
    cbYearlyDateMonth->setCurrentIndex(0);
    cbYearlyIndexMonth->setCurrentIndex(0);
    cbFreqIntervalUnit->setCurrentIndex(2);

    // Each radio button of the form belongs to one of these sets. The last two hold hidden
    // buttons, which need their own sets as much as the visible ones, since ReadSchedule switches
    // them.
    choiceSet(this, {rbSingleShot, rbDaily, rbWeekly, rbMonthly, rbYearly});
    choiceSet(this, {rbDailyEveryWeekDay, rbDailyInterval});
    choiceSet(this, {rbMonthlyDay, rbMonthlyEveryIndex});
    choiceSet(this, {rbYearlyDate, rbYearlyIndex});
    choiceSet(this, {rbFreqOneshot, rbFreqInterval});
    choiceSet(this, {rbInfinite, rbTriggerCount, rbDayCount, rbDate});

    // What the idle pass did: refresh whenever a choice changes.
    for (QRadioButton* b : findChildren<QRadioButton*>())
        connect(b, &QRadioButton::toggled, this, &TdScheduleEditor::AppEventsIdle);
    // The defaults were set before the signals were connected, so the first pass has to be run by
    // hand.
    AppEventsIdle();
    // The editor takes the size its content asks for as the program's style
    // measures it, and again whenever another kind of schedule shows its
    // panel: a size fixed here would be the unstyled size of the first panel,
    // and the yearly panel's lists would be squeezed below their texts.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // In a vertical layout a strut sets a least width, so the window keeps at least 560 pixels
    // across whichever panel shows.
    outer->addStrut(560);
}

// Derives what is visible and enabled from the radio buttons and the due label alone, so it may
// run again as often as needed. One click on a new choice toggles two buttons and so causes two
// passes.
void TdScheduleEditor::AppEventsIdle()
{
    pnlDailySchedule->setVisible(rbDaily->isChecked());
    pnlWeeklySchedule->setVisible(rbWeekly->isChecked());
    pnlMonthlySchedule->setVisible(rbMonthly->isChecked());
    pnlYearlySchedule->setVisible(rbYearly->isChecked());
    // Only the fields of the visible panel are updated; choosing another type toggles a button and
    // brings a pass for its panel.
    if (rbDaily->isChecked()) {
        edDailyInterval->setEnabled(rbDailyInterval->isChecked());
    } else if (rbMonthly->isChecked()) {
        const bool day = rbMonthlyDay->isChecked();
        edMonthlyDay->setEnabled(day);
        edMonthlyEveryMonth->setEnabled(day);
        cbMonthlyIndexValue->setEnabled(!day && rbMonthlyEveryIndex->isChecked());
        cbMonthlyIndexType->setEnabled(!day && rbMonthlyEveryIndex->isChecked());
        edMonthlyIndexInterval->setEnabled(!day && rbMonthlyEveryIndex->isChecked());
    } else if (rbYearly->isChecked()) {
        const bool on = rbYearlyDate->isChecked();
        const bool the = rbYearlyIndex->isChecked();
        edYearlyDateDay->setEnabled(on);
        cbYearlyDateMonth->setEnabled(on);
        edYearlyDateInterval->setEnabled(on);
        cbYearlyIndexValue->setEnabled(the);
        cbYearlyIndexKind->setEnabled(the);
        cbYearlyIndexMonth->setEnabled(the);
        edYearlyIndexInterval->setEnabled(the);
    }
    const bool oneShot = rbSingleShot->isChecked();
    pnlDailyFreq->setVisible(!oneShot);
    pnlEndInfo->setVisible(!oneShot);
    dtpDayFreqOneshot->setEnabled(rbFreqOneshot->isChecked());
    // The list type is spelled out because the pointers are of different classes and the loop
    // couldn't deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{edFreqInterval, cbFreqIntervalUnit, dtpFreqFrom, dtpFreqTo})
        w->setEnabled(rbFreqInterval->isChecked());
    edEventCount->setEnabled(rbTriggerCount->isChecked());
    edDayCount->setEnabled(rbDayCount->isChecked());
    dtpEndDate->setEnabled(rbDate->isChecked());
    dtpEndTime->setEnabled(rbDate->isChecked());
    btnDelete->setVisible(lbDueRun->text() != kNoTime);
}

// Keeps the pointer without owning it; the schedule has to live until the dialog has closed,
// because btnOkClick writes to it. With null the form keeps what it shows and nothing will be
// written.
void TdScheduleEditor::SetSchedule(TSchedule* schedule)
{
    Schedule = schedule;
    if (Schedule)
        ReadSchedule(*Schedule);
    AppEventsIdle();
}

void TdScheduleEditor::ListScheduledTasks(const TScheduledEvents& events,
                                          const std::function<QString(const QString& eventName)>& taskName)
{
    lvScheduledTasks->clear();
    for (int i = events.Count() - 1; i >= 0; --i) {
        const TScheduledEvent& event = events.Event(i);
        const QString name = taskName ? taskName(event.Name) : QString();
        const QString nextDue = event.NextDue().isValid() ? LocalDateTimeText(event.NextDue()) : QString();
        // An event without a name or a valid due time is left out. With no taskName function every
        // name is empty, and the list stays empty.
        if (!name.isEmpty() && !nextDue.isEmpty())
            lvScheduledTasks->addTopLevelItem(new QTreeWidgetItem(QStringList{name, nextDue}));
    }
}

// An invalid time leaves its label as it was, which is kNoTime until a valid one has been shown.
void TdScheduleEditor::ShowTimes(const QDateTime& lastRan, const QDateTime& due)
{
    if (lastRan.isValid())
        lbLastRan->setText(LocalDateTimeText(lastRan));
    if (due.isValid())
        lbDueRun->setText(LocalDateTimeText(due));
    // The due label decides whether Delete shows, and changing a label sends no signal.
    AppEventsIdle();
}

// Besides the start, fills only the fields that the schedule's kind, index and end type use; the
// others keep what they showed before, such as the defaults of FormCreate.
void TdScheduleEditor::ReadSchedule(const TSchedule& s)
{
    dtpStartDate->setDate(s.StartDate.date());
    dtpStartTime->setTime(s.StartDate.time());
    switch (s.RecurringType) {
    case srkOneShot:
        rbSingleShot->setChecked(true);
        break;
    case srkDaily:
        rbDaily->setChecked(true);
        if (s.Daily.EveryWeekDay) {
            rbDailyEveryWeekDay->setChecked(true);
        } else {
            rbDailyInterval->setChecked(true);
            edDailyInterval->setValue(s.Daily.Interval);
        }
        break;
    case srkWeekly: {
        rbWeekly->setChecked(true);
        QCheckBox* const boxes[] = {cbWeeklyMon, cbWeeklyTue, cbWeeklyWed, cbWeeklyThu,
                                    cbWeeklyFri, cbWeeklySat, cbWeeklySun};
        // Each box is set both ways, so the Monday ticked by default goes off when the schedule
        // doesn't have it.
        for (int d = 0; d < 7; ++d)
            boxes[d]->setChecked(s.Weekly.DaysOfWeek.contains(static_cast<TScheduleWeekDay>(d)));
        edWeeklyInterval->setValue(s.Weekly.Interval);
        break;
    }
    case srkMonthly:
        rbMonthly->setChecked(true);
        // sikNone means a plain day of the month: Day 15 with Interval 2 reads "Day 15 of every 2
        // month(s)".
        if (s.Monthly.IndexKind == sikNone) {
            rbMonthlyDay->setChecked(true);
            edMonthlyDay->setValue(s.Monthly.Day);
            edMonthlyEveryMonth->setValue(s.Monthly.Interval);
        } else {
            // Comes first because it can throw: the radio button then still stands at its old
            // choice.
            showIndexKind(cbMonthlyIndexType, s.Monthly.IndexKind);
            rbMonthlyEveryIndex->setChecked(true);
            showIndexValue(cbMonthlyIndexValue, s.Monthly.IndexValue);
            edMonthlyIndexInterval->setValue(s.Monthly.Interval);
        }
        break;
    case srkYearly:
        rbYearly->setChecked(true);
        if (s.Yearly.IndexKind == sikNone) {
            rbYearlyDate->setChecked(true);
            edYearlyDateDay->setValue(s.Yearly.Day);
            cbYearlyDateMonth->setCurrentIndex(s.Yearly.Month - 1);
            edYearlyDateInterval->setValue(s.Yearly.Interval);
        } else {
            showIndexKind(cbYearlyIndexKind, s.Yearly.IndexKind);
            rbYearlyIndex->setChecked(true);
            showIndexValue(cbYearlyIndexValue, s.Yearly.IndexValue);
            cbYearlyIndexMonth->setCurrentIndex(s.Yearly.Month - 1);
            edYearlyIndexInterval->setValue(s.Yearly.Interval);
        }
        break;
    }
    // The end fields are hidden, so their use is to keep the end until WriteSchedule reads it
    // back. EndCount serves both counts, and EndType tells which is meant.
    switch (s.EndType) {
    case sekNone:
        rbInfinite->setChecked(true);
        break;
    case sekDate:
        rbDate->setChecked(true);
        dtpEndDate->setDate(s.EndDate.date());
        dtpEndTime->setTime(s.EndDate.time());
        break;
    case sekTriggerCount:
        rbTriggerCount->setChecked(true);
        edEventCount->setValue(s.EndCount);
        break;
    case sekDayCount:
        rbDayCount->setChecked(true);
        edDayCount->setValue(s.EndCount);
        break;
    }
    // A one-shot schedule's frequency isn't read, so after the switch to daily below, the
    // frequency fields keep what they held.
    if (s.RecurringType != srkOneShot) {
        const TSchedule::TDayFrequency& f = s.DayFrequency;
        // Equal start and end times mean one run a day; WriteSchedule stores a single time in the
        // same form.
        if (f.StartTime == f.EndTime) {
            rbFreqOneshot->setChecked(true);
            dtpDayFreqOneshot->setTime(QTime::fromMSecsSinceStartOfDay(f.StartTime));
        } else {
            rbFreqInterval->setChecked(true);
            dtpFreqFrom->setTime(QTime::fromMSecsSinceStartOfDay(f.StartTime));
            dtpFreqTo->setTime(QTime::fromMSecsSinceStartOfDay(f.EndTime));
            int unit = 0;
            // Looks for the largest unit that gives a whole number. 5,400,000 ms isn't a multiple
            // of an hour but is one of a minute, so it shows as 90 Minutes; 90,500 ms fits only
            // Milliseconds.
            for (int u = 3; u >= 0; --u) {
                if (f.Interval % kUnitMs[u] == 0) {
                    unit = u;
                    break;
                }
            }
            cbFreqIntervalUnit->setCurrentIndex(unit);
            edFreqInterval->setValue(f.Interval / kUnitMs[unit]);
        }
    }
    // A new event arrives one-shot; one-shot schedules are not offered.
    if (rbSingleShot->isChecked())
        rbDaily->setChecked(true);
    // Covers a schedule whose buttons were all in place already: no toggle, no pass.
    AppEventsIdle();
}

// Turns the form into a schedule, the reverse of ReadSchedule. False means that an index box held
// neither an entry nor a whole number; that is the only way it fails.
bool TdScheduleEditor::WriteSchedule(TSchedule& schedule)
{
    // Everything is read into a copy first, so a box without a whole number
    // leaves the schedule exactly as it was.
    TSchedule s = schedule;
    // The order is that of TScheduleRecurringKind, since the position is cast to it: rbWeekly at 2
    // becomes srkWeekly.
    const QRadioButton* const kinds[] = {rbSingleShot, rbDaily, rbWeekly, rbMonthly, rbYearly};
    for (int i = 4; i >= 0; --i) {
        if (kinds[i]->isChecked()) {
            s.RecurringType = static_cast<TScheduleRecurringKind>(i);
            break;
        }
    }
    s.StartDate = QDateTime(dtpStartDate->date(), dtpStartTime->time());
    // Ordered as TScheduleEndKind, not as on the form: the date comes before the two counts.
    const QRadioButton* const ends[] = {rbInfinite, rbDate, rbTriggerCount, rbDayCount};
    for (int i = 3; i >= 0; --i) {
        if (ends[i]->isChecked()) {
            s.EndType = static_cast<TScheduleEndKind>(i);
            break;
        }
    }
    // Writes only the chosen kind's part; the parts of the other kinds keep their values from the
    // copy.
    switch (s.RecurringType) {
    case srkOneShot:
        break;
    case srkDaily:
        s.Daily.EveryWeekDay = rbDailyEveryWeekDay->isChecked();
        if (!s.Daily.EveryWeekDay)
            s.Daily.Interval = edDailyInterval->value();
        break;
    case srkWeekly: {
        TScheduleWeekDays days;
        const QCheckBox* const boxes[] = {cbWeeklyMon, cbWeeklyTue, cbWeeklyWed, cbWeeklyThu,
                                          cbWeeklyFri, cbWeeklySat, cbWeeklySun};
        for (int d = 0; d < 7; ++d)
            if (boxes[d]->isChecked())
                days.insert(static_cast<TScheduleWeekDay>(d));
        s.Weekly.DaysOfWeek = days;
        s.Weekly.Interval = edWeeklyInterval->value();
        break;
    }
    case srkMonthly:
        if (rbMonthlyDay->isChecked()) {
            s.Monthly.IndexKind = sikNone;
            s.Monthly.Day = edMonthlyDay->value();
            s.Monthly.Interval = edMonthlyEveryMonth->value();
        } else {
            // Entry 1, "weekday", becomes kind 2; showIndexKind subtracts the one again.
            s.Monthly.IndexKind = static_cast<TScheduleIndexKind>(cbMonthlyIndexType->currentIndex() + 1);
            if (!readIndexValue(cbMonthlyIndexValue, s.Monthly.IndexValue))
                return false;
            s.Monthly.Interval = edMonthlyIndexInterval->value();
        }
        break;
    case srkYearly:
        if (rbYearlyDate->isChecked()) {
            s.Yearly.IndexKind = sikNone;
            s.Yearly.Day = edYearlyDateDay->value();
            s.Yearly.Month = cbYearlyDateMonth->currentIndex() + 1;
            s.Yearly.Interval = edYearlyDateInterval->value();
        } else {
            s.Yearly.IndexKind = static_cast<TScheduleIndexKind>(cbYearlyIndexKind->currentIndex() + 1);
            if (!readIndexValue(cbYearlyIndexValue, s.Yearly.IndexValue))
                return false;
            s.Yearly.Month = cbYearlyIndexMonth->currentIndex() + 1;
            s.Yearly.Interval = edYearlyIndexInterval->value();
        }
        break;
    }
    if (rbFreqOneshot->isChecked()) {
        // 08:30:00 becomes 30,600,000 ms. Start and end are made equal because ReadSchedule tells
        // a single run by that.
        s.DayFrequency.StartTime = dtpDayFreqOneshot->time().msecsSinceStartOfDay();
        s.DayFrequency.EndTime = s.DayFrequency.StartTime;
        s.DayFrequency.Interval = 1;
    } else {
        s.DayFrequency.StartTime = dtpFreqFrom->time().msecsSinceStartOfDay();
        s.DayFrequency.EndTime = dtpFreqTo->time().msecsSinceStartOfDay();
        // An empty choice has index -1; max() turns it into 0 so the table isn't read before its
        // start.
        s.DayFrequency.Interval = edFreqInterval->value() * kUnitMs[std::max(0, cbFreqIntervalUnit->currentIndex())];
    }
    // With no end chosen, the old date and count stay in the copy, and EndType alone tells that
    // they don't apply.
    if (rbDate->isChecked())
        s.EndDate = QDateTime(dtpEndDate->date(), dtpEndTime->time());
    else if (rbTriggerCount->isChecked())
        s.EndCount = edEventCount->value();
    else if (rbDayCount->isChecked())
        s.EndCount = edDayCount->value();
    // Runs on the copy, so the caller's schedule is replaced in one step, already reset.
    s.Reset();
    schedule = s;
    return true;
}

// Writes the form without closing the dialog or showing a message. False can mean a bad index
// number or that no schedule is set.
bool TdScheduleEditor::Init()
{
    return Schedule && WriteSchedule(*Schedule);
}

void TdScheduleEditor::btnOkClick(int result)
{
    // Without a schedule there is nothing to write, and the dialog closes with the result just the
    // same.
    if (Schedule && !WriteSchedule(*Schedule)) {
        ShowStopMessageCaption(QStringLiteral("Unable to save schedule"),
                               QStringLiteral("Please enter a whole number for the day."));
        return;
    }
    // done() rather than accept(), so that DeleteResult reaches the caller as it is.
    done(result);
}
