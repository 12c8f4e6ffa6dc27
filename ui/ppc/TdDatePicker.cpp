/*
 * Lets the user choose one check, or a start and an end check, from drop-down lists. SetMode
 * decides which group of lists shows and which rules CheckChoice applies; SetDates fills the lists
 * of both groups, so the two may be called in either order. OK runs CheckChoice, which stores the
 * chosen ids in the public fields, and accepts the dialog only when no problem comes back.
 */
#include "ppc/TdDatePicker.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* dateList(const QString& hint, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setMaxVisibleItems(12);
    list->setToolTip(hint);
    // Narrow enough for the label beside it in the fixed-width window; the
    // open list shows whole dates.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    return list;
}

QLabel* boldNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

// The check id of the chosen entry; -1 when none is chosen.
int chosenId(const QComboBox* list)
{
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

} // namespace

TdDatePicker::TdDatePicker(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdDatePicker"));
    setWindowTitle(QStringLiteral("Date Picker"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);

    pTwoDates = new QGroupBox(this);
    auto* two = new QFormLayout(pTwoDates);
    two->addRow(boldNote(QStringLiteral("Filter the data between these dates"), pTwoDates));
    cbFromDate = dateList(QStringLiteral("Date range from"), pTwoDates);
    cbToDate = dateList(QStringLiteral("Date range to"), pTwoDates);
    two->addRow(QStringLiteral("Start from:"), cbFromDate);
    two->addRow(QStringLiteral("End at:"), cbToDate);
    layout->addWidget(pTwoDates);

    // The single-date group takes the same place; one of the two shows.
    pSingleDate = new QGroupBox(this);
    auto* single = new QVBoxLayout(pSingleDate);
    single->addWidget(boldNote(QStringLiteral("Select and date and time to be used"), pSingleDate));
    cbDates = dateList(QStringLiteral("Dates checks occured on"), pSingleDate);
    single->addWidget(cbDates);
    layout->addWidget(pSingleDate);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TdDatePicker::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QV_NAME_WIDGETS(pTwoDates, pSingleDate, cbFromDate, cbToDate, cbDates, btnOK, btnCancel);

    // Hides one of the two groups from the start, even if no caller sets a mode.
    SetMode(SingleDate);
    setFixedWidth(324);
}

void TdDatePicker::SetMode(int mode)
{
    // Any value other than TwoDates falls back to SingleDate, so 7 would show the single list.
    m_mode = mode == TwoDates ? TwoDates : SingleDate;
    pTwoDates->setVisible(m_mode == TwoDates);
    pSingleDate->setVisible(m_mode == SingleDate);
    // Fits the height to the group that now shows.
    adjustSize();
}

void TdDatePicker::SetDates(const TSearchDates& dates)
{
    for (QComboBox* list : {cbFromDate, cbToDate, cbDates}) {
        list->clear();
        // The id travels as the item's data, where chosenId reads it; the text is for display
        // only.
        for (const TSearchDate& d : dates)
            list->addItem(d.Text, d.Id);
        // With no checks the index stays at -1, which CheckChoice refuses.
        list->setCurrentIndex(dates.isEmpty() ? -1 : 0);
    }
}

// Writes the ids as it checks them, so after a refused range FromDateId and ToDateId hold the
// refused pair. The fields of the other mode keep their old values.
QString TdDatePicker::CheckChoice()
{
    if (m_mode == TwoDates) {
        if (cbFromDate->currentIndex() < 0 || cbToDate->currentIndex() < 0)
            return QStringLiteral("You need to select START and END dates");
        FromDateId = chosenId(cbFromDate);
        ToDateId = chosenId(cbToDate);
        // Compares ids, not dates, which relies on a later check having a greater id. From 8 to 5
        // is refused; 5 to 5 passes as a range of one check.
        if (ToDateId < FromDateId)
            return QStringLiteral("Your start date is newer than the end date");
        return {};
    }
    if (cbDates->currentIndex() < 0)
        return QStringLiteral("You need to select a date to use");
    DateId = chosenId(cbDates);
    return {};
}

void TdDatePicker::btnOKClick()
{
    const QString problem = CheckChoice();
    if (!problem.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Problem with your dates"), problem);
        return;
    }
    accept();
}
