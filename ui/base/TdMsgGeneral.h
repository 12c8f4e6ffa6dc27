#pragma once

#include "base/TdMessageBase.h"

class QPushButton;

// Which picture the general message dialog shows.
enum TMessageKind { mkGeneral = 0, mkInformation = 1, mkStop = 2 };

// A message with one "OK" button (the default, focused when shown).
class TdMsgGeneral : public TdMessageBase
{
    Q_OBJECT
public:
    explicit TdMsgGeneral(QWidget* parent = nullptr);

    // Shows the picture of `kind`; any other value shows none.
    void ShowPicture(int kind);

protected:
    QWidget* FocusButton() const override;

private:
    QLabel* iGeneralImage = nullptr;
    QLabel* iInformationImage = nullptr;
    QLabel* iStopImage = nullptr;
    QPushButton* btnOK = nullptr;
};
