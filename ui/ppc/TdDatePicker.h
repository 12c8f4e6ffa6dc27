#pragma once

#include "base/TfBase.h"
#include "model/TBaseProject.h"

class QComboBox;
class QGroupBox;
class QPushButton;

// "Date Picker": one check of a project, or a range of two. The caller sets
// the mode and hands over the checks that have results (newest first); the
// first is chosen, so the default range is the newest check alone. OK keeps
// the dialog open and tells why while the choice is not usable.
class TdDatePicker : public TfBase
{
    Q_OBJECT
public:
    enum Mode { SingleDate = 0, TwoDates = 1 };

    explicit TdDatePicker(QWidget* parent = nullptr);

    void SetMode(int mode);
    Mode CurrentMode() const { return m_mode; }
    // Fills every drop-down with the checks and selects the first.
    void SetDates(const TSearchDates& dates);

    // Read after OK.
    int FromDateId = 0;
    int ToDateId = 0;
    int DateId = 0;

private:
    void btnOKClick();
    // Empty when the choice is usable.
    QString CheckChoice();

    Mode m_mode = SingleDate;
    QGroupBox* pTwoDates = nullptr;
    QGroupBox* pSingleDate = nullptr;
    QComboBox* cbFromDate = nullptr;
    QComboBox* cbToDate = nullptr;
    QComboBox* cbDates = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
