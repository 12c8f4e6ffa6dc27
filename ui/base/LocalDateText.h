#pragma once

#include "model/ProjectDateText.h"

#include <QDateTime>
#include <QString>

// A moment as the windows show it: the style of every list of check times
// (the short date and the long time, with no time-zone name).
inline QString LocalDateTimeText(const QDateTime& when)
{
    return CheckDateText(when);
}
