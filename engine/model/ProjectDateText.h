#pragma once

#include <QDateTime>
#include <QString>

// How the projects write the time of a check: the locale's short date, a
// blank and its long time (without a time-zone name), e.g. "1/15/26 12:00:00 PM",
// with plain spaces only.
QString CheckDateText(const QDateTime& when);

// The format CheckDateText writes with, to read such a text back.
QString CheckDateFormat();

// The date of a graph point: "MM/dd/yy hh:mm:ss" on the 12-hour clock,
// followed at once by the locale's AM/PM marker, e.g. "01/15/26 01:05:09PM".
QString GraphDateText(const QDateTime& when);
