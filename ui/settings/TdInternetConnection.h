#pragma once

#include "base/TfBase.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedLayout;

// Walks the user through a failed connection test: first the common causes
// and "Retry", then, when the retry fails too, how to send us the log.
class TdInternetConnection : public TfBase
{
    Q_OBJECT
public:
    // Dialog results.
    enum Result { rCancel = 0, rSaveLog = 1, rRetry = 2 };

    explicit TdInternetConnection(QWidget* parent = nullptr);

    // The first step (causes, "Retry") or the second (log, "Save Log").
    void ShowSecondStep(bool second);
    // Why the test failed, shown under the heading (hidden while empty).
    void ShowReason(const QString& reason);

private:
    QLabel* lbSubHeading = nullptr;
    QLabel* lbReason = nullptr;
    QGroupBox* pStep1 = nullptr;
    QGroupBox* pStep2 = nullptr;
    QPushButton* btnSaveLog = nullptr;
    QPushButton* btnRetry = nullptr;
    QPushButton* btnClose = nullptr;
    QStackedLayout* m_steps = nullptr;
};
