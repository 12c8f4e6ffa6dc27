/*
 * Checks the conversion of database values to text, of month names to numbers and of UTC to local
 * time, and the reading of settings with a fallback. Two tests change state that belongs to the
 * whole process, the default QLocale and the TZ variable, and put the earlier value back so that
 * later tests are not affected. The settings test writes through one store object, reads through a
 * second one and clears the store at the end.
 */
#include <gtest/gtest.h>

#include "util/RegistryHelpers.h"
#include "util/SettingsStore.h"
#include "util/ValueText.h"

#include <QLocale>

#include <cstdlib>
#include <ctime>

TEST(VariantToText, EachKindOfDatabaseValue)
{
    // Typed nulls must give empty text, not "0". The sum 0.1 + 0.2 must come out as "0.3", without
    // its binary rounding error, and a date with a time keeps only the date. The decimal point and
    // the day/month/year order hold only while the default locale uses them.
    const struct
    {
        QVariant value;
        const char* expected;
    } cases[] = {
        {QVariant(), ""},
        {QVariant(QMetaType::fromType<int>()), ""},
        {QVariant(QMetaType::fromType<QString>()), ""},
        {QVariant(true), "T"},
        {QVariant(false), "F"},
        {QVariant(42), "42"},
        {QVariant(static_cast<short>(-5)), "-5"},
        {QVariant(qlonglong(1234567890123)), "1234567890123"},
        {QVariant(1.5), "1.5"},
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(1234567.25), "1234567.25"},
        {QVariant(2.5f), "2.5"},
        {QVariant(QDate(2024, 3, 5)), "05/03/2024"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), "31/12/2024"},
        {QVariant(QStringLiteral("text \u00e9")), "text \u00e9"},
        {QVariant(QByteArray("blob")), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantToText(c.value), QString::fromUtf8(c.expected)) << c.value.typeName();
}

TEST(VariantToText, FollowsTheLocalesSeparators)
{
    // A default-constructed QLocale copies the current default, which makes it the value to
    // restore.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VariantToText(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(VariantToText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    QLocale::setDefault(saved);
}

TEST(MonthFromName, EnglishShortNamesExactly)
{
    // Months count from 1, which leaves 0 free to mean "not a month name". Case and length must
    // match exactly.
    EXPECT_EQ(MonthFromName(QStringLiteral("Jan")), 1);
    EXPECT_EQ(MonthFromName(QStringLiteral("May")), 5);
    EXPECT_EQ(MonthFromName(QStringLiteral("Dec")), 12);
    EXPECT_EQ(MonthFromName(QStringLiteral("jan")), 0);
    EXPECT_EQ(MonthFromName(QStringLiteral("January")), 0);
    EXPECT_EQ(MonthFromName(QString()), 0);
}

TEST(UtcToLocal, ConvertsIntoTheMachinesZone)
{
    const QByteArray savedTz = qgetenv("TZ");
    // In a POSIX TZ string the number counts hours west of UTC, hence the minus sign for a zone to
    // the east.
    qputenv("TZ", "XST-2"); // two hours east of UTC, no daylight saving
    // Makes the C library read TZ again; changing the variable alone need not affect later
    // conversions.
    tzset();
    const QDateTime local = UtcToLocal(QDateTime(QDate(2024, 1, 31), QTime(23, 30)));
    // The local date and time of that moment, with the offset it had, so
    // that later arithmetic on it needs no time-zone look-up.
    EXPECT_EQ(local.timeSpec(), Qt::OffsetFromUTC);
    EXPECT_EQ(local.offsetFromUtc(), 2 * 3600);
    // 23:30 on 31 January plus two hours is 01:30 on 1 February, so the day and the month both
    // have to roll over.
    EXPECT_EQ(local.date(), QDate(2024, 2, 1));
    EXPECT_EQ(local.time(), QTime(1, 30));
    EXPECT_EQ(local.toUTC().time(), QTime(23, 30));
    // A null array means the variable was not set, which differs from set but empty, so it is
    // removed instead of being set to nothing.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();

    // An invalid time is refused with an exception, not turned into some default date.
    EXPECT_THROW(UtcToLocal(QDateTime()), std::invalid_argument);
}

TEST(RegistryHelpers, DefaultsForMissingOrUnreadableValues)
{
    {
        // The writing object belongs to this inner block, so it goes out of scope before the
        // second one is opened.
        auto s = SettingsStore::open();
        s->setValue(QStringLiteral("ProxyPort"), 8080);
        // Text that is neither a number nor a boolean, to show that the caller's default is used
        // for both types.
        s->setValue(QStringLiteral("SEDelay"), QStringLiteral("soon"));
        s->setValue(QStringLiteral("CheckUpdates"), false);
        s->setValue(QStringLiteral("GoogleLoc"), QStringLiteral("Japan, Tokyo"));
        s->setValue(QStringLiteral("FirstRun/seotools"), true);
    }
    auto s = SettingsStore::open(); // read back from the file, as the program does
    EXPECT_EQ(ReadRegInteger(*s, QStringLiteral("ProxyPort"), 3128), 8080);
    EXPECT_EQ(ReadRegInteger(*s, QStringLiteral("Missing"), 3128), 3128);
    EXPECT_EQ(ReadRegInteger(*s, QStringLiteral("SEDelay"), 1), 1);
    EXPECT_FALSE(ReadRegBool(*s, QStringLiteral("CheckUpdates"), true));
    EXPECT_TRUE(ReadRegBool(*s, QStringLiteral("Missing"), true));
    // Asked with both defaults, since a single call could not tell the fallback from a fixed
    // answer.
    EXPECT_TRUE(ReadRegBool(*s, QStringLiteral("SEDelay"), true));
    EXPECT_FALSE(ReadRegBool(*s, QStringLiteral("SEDelay"), false));
    // The value contains a comma and must still come back as one string.
    EXPECT_EQ(ReadRegString(*s, QStringLiteral("GoogleLoc"), QStringLiteral("United States")),
              QStringLiteral("Japan, Tokyo"));
    EXPECT_EQ(ReadRegString(*s, QStringLiteral("Missing"), QStringLiteral("United States")),
              QStringLiteral("United States"));
    // Inside the group "seotools" stands for the key "FirstRun/seotools" written above.
    s->beginGroup(QStringLiteral("FirstRun"));
    EXPECT_TRUE(ReadRegBool(*s, QStringLiteral("seotools"), false));
    EXPECT_FALSE(ReadRegBool(*s, QStringLiteral("settings"), false));
    s->endGroup();
    // Leaves no stored values behind for other tests.
    s->clear();
}
