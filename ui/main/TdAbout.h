/*
 * A dialog that names the program and its version until it is closed.
 */
#pragma once

#include "base/TfBase.h"

class QLabel;
class QPushButton;

class TdAbout : public TfBase
{
    Q_OBJECT
public:
    explicit TdAbout(QWidget* parent = nullptr);

private:

    QLabel* lbVersion = nullptr;
    QPushButton* btnClose = nullptr;
};
