#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A moment as the windows show it: the system's short date and long time.
inline QString LocalDateTimeText(const QDateTime& when)
{
    const QLocale locale;
    return locale.toString(when, locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                                     + locale.timeFormat(QLocale::LongFormat));
}
