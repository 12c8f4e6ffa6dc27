#pragma once

#include "base/TdMessageBase.h"

class QPushButton;

// A yes/no question: "Yes" is the default button, "No" has the focus when the
// dialog shows. Closed with Yes the dialog is Accepted; with No or the
// title-bar button, Rejected.
class TdMsgQuestion : public TdMessageBase
{
    Q_OBJECT
public:
    explicit TdMsgQuestion(QWidget* parent = nullptr);


protected:
    QWidget* FocusButton() const override;

private:
    QLabel* iImage = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
};
