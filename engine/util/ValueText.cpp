/*
 * Turns database values, month names and UTC date-times into the forms the engine uses.
 * VariantToText picks the output from the value's type id and asks localeDateSeparator for the
 * character between date parts. UtcToLocal is the one conversion here that takes the lock returned
 * by LocalTimeLock, and it holds it until the result is built.
 */
#include "util/ValueText.h"

#include <QLocale>

#include <stdexcept>

namespace {

QChar localeDateSeparator()
{
    // Takes the first character that is not a letter, quote or space: "dd.MM.yy" gives '.',
    // "M/d/yy" gives '/'. A pattern with nothing of the kind falls back to '/'.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

QString VariantToText(const QVariant& value)
{
    // A typed null still reports its type, so without this test a null integer would come out as
    // "0".
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Float:
    case QMetaType::Double: {
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // The date is read in the date-time's own time spec, without conversion, so the day cannot
        // shift.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        const QChar sep = localeDateSeparator();
        return date.toString(QStringLiteral("dd%1MM%1yyyy").arg(sep));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::QString:
        return value.toString();
    default:
        return QString();
    }
}

int MonthFromName(const QString& text)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (text == QLatin1String(names[i]))
            return i + 1;
    }
    return 0;
}

QDateTime UtcToLocal(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw std::invalid_argument("UtcToLocal: invalid date-time");
    // The answer carries its offset from UTC, so what the caller does with it
    // later (differences, comparisons) needs the C library no more.
    std::lock_guard guard(LocalTimeLock());
    // Rebuilding from the bare date and time drops whatever time spec the argument carried, so its
    // fields count as UTC.
    const QDateTime local = QDateTime(dateTime.date(), dateTime.time(), Qt::UTC).toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc());
}

// Recursive, so that a caller already holding the lock can call UtcToLocal without blocking
// itself.
std::recursive_mutex& LocalTimeLock()
{
    static std::recursive_mutex lock;
    return lock;
}
