// GoogleTest main for every test program: each run gets its own temporary
// XDG_DATA_HOME and XDG_CONFIG_HOME so no test ever reads or writes the real
// user's data folder or settings, and the locale is pinned so number and
// date formats are the same on every machine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray data = (home.path() + QStringLiteral("/data")).toLocal8Bit();
    const QByteArray config = (home.path() + QStringLiteral("/config")).toLocal8Bit();
    setenv("XDG_DATA_HOME", data.constData(), 1);
    setenv("XDG_CONFIG_HOME", config.constData(), 1);
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
