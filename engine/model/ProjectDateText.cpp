#include "model/ProjectDateText.h"

#include <QLocale>

namespace {

// Newer locale data puts a narrow no-break space before AM/PM, older data a
// plain one. Check times are exported, copied and read back, so every space
// in the locale's formats is written as a plain one: the text stays the same
// whichever locale data the program runs on.
QString PlainSpaces(QString format)
{
    for (QChar& c : format) {
        if (c.isSpace())
            c = QLatin1Char(' ');
    }
    return format;
}

} // namespace

QString CheckDateFormat()
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format ends with the zone name ("t"); a check time never shows it.
    timeFormat.remove(QLatin1Char('t'));
    return PlainSpaces(locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + timeFormat.trimmed());
}

QString CheckDateText(const QDateTime& when)
{
    return QLocale().toString(when, CheckDateFormat());
}

QString GraphDateText(const QDateTime& when)
{
    return QLocale().toString(when, QStringLiteral("MM/dd/yy hh:mm:ssAP"));
}
