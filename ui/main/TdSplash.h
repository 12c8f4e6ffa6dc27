#pragma once

#include "base/TfBase.h"

class QLabel;

// The window shown while the program starts: the product picture and, in a
// strip at the bottom, a status line (used by the start-up update check).
class TdSplash : public TfBase
{
    Q_OBJECT
public:
    explicit TdSplash(QWidget* parent = nullptr);

    // Shows the status line with `text`.
    void SetStatus(const QString& text);

private:
    QLabel* lbStatus = nullptr;
};
