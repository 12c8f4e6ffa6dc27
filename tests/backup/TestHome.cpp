/*
 * Redirects the process's home variables into a temporary folder and derives each test path from
 * that folder. The constructor sets the variables first and then calls Reset, which can be called
 * again to start afresh.
 */
#include "TestHome.h"

#include <QDir>

#include <cstdlib>

TTestHome::TTestHome()
{
    // The final 1 overwrites a value inherited from the real session.
    setenv("XDG_DATA_HOME", QFile::encodeName(DataHome()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()).constData(), 1);
    setenv("HOME", QFile::encodeName(Root()).constData(), 1);
    Reset();
}

QString TTestHome::DataHome() const
{
    return Root() + QStringLiteral("/data");
}

QString TTestHome::DataFolder() const
{
    return DataHome() + QStringLiteral("/Brindlecott/Quorvanev3");
}

QString TTestHome::ConfigHome() const
{
    return Root() + QStringLiteral("/config");
}

QString TTestHome::SettingsFile() const
{
    return ConfigHome() + QStringLiteral("/Quorvanev3/Quorvanev3.conf");
}

QString TTestHome::TrashFiles() const
{
    return DataHome() + QStringLiteral("/Trash/files");
}

QString TTestHome::Scratch() const
{
    return Root() + QStringLiteral("/scratch");
}

void TTestHome::Reset() const
{
    QDir(DataHome()).removeRecursively();
    QDir(Scratch()).removeRecursively();
    QDir(ConfigHome()).removeRecursively();
    QDir().mkpath(DataFolder());
    // The config folder is not made again; WriteSettings creates the parent folder it needs.
    QDir().mkpath(Scratch());
}
