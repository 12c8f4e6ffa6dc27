#include "model/ProjectDateText.h"

#include <QLocale>

QString CheckDateText(const QDateTime& when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format ends with the zone name ("t"); a check time never shows it.
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(when.time(), timeFormat.trimmed());
}

QString GraphDateText(const QDateTime& when)
{
    return QLocale().toString(when, QStringLiteral("MM/dd/yy hh:mm:ssAP"));
}
