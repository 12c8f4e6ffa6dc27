#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away home for one test program: XDG_DATA_HOME, XDG_CONFIG_HOME and
// HOME point into a temporary folder before anything reads them, so no test
// ever touches the real user's data folder or trash.
class TTestHome
{
public:
    TTestHome();

    QString Root() const { return FRoot.path(); }
    QString DataHome() const;
    QString DataFolder() const;  // Quorvane's data folder under DataHome()
    QString ConfigHome() const;
    QString TrashFiles() const;  // the desktop trash's "files" folder
    QString Scratch() const;     // a folder for archives, scripts and such
    QString SettingsFile() const; // Quorvane's settings file under XDG_CONFIG_HOME

    // Empties everything (settings included) and creates an empty data folder
    // and scratch folder.
    void Reset() const;

private:
    QTemporaryDir FRoot;
};

// Qt Test main for Stowmere's test programs: the test home exists before the
// application object does.
#define STOWMERE_TEST_MAIN(TestObject, ApplicationType)                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TTestHome home;                                                                                                \
        ApplicationType app(argc, argv);                                                                               \
        TestObject test(home);                                                                                         \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
