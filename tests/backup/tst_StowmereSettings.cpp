// Quorvane's settings file travels with the data: a backup carries a copy of
// it without the secrets, a restore puts it back once the data are in place.
#include "FolderSnapshot.h"
#include "SettingsSample.h"
#include "TestHome.h"
#include "ZipCraft.h"

#include "core/ArchiveWriter.h"
#include "core/DataBackup.h"
#include "core/DataRestore.h"
#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The QString form of the entry name, needed because the entry lists and lookups here work with
// QString while the crafted archives take the name as bytes.
const QString kSettingsEntry = QString::fromLatin1(kSettingsEntryName);

// Keys are paths relative to the data folder. They double as the entry names a backup must hold,
// so a file added here is expected in the archive without further change.
const TFolderSnapshot kData{
    {QStringLiteral("databases/searchengines.adb"), "catalogue"},
    {QStringLiteral("databases/se_project7.adb"), "project seven"},
    {QStringLiteral("IgnoredWords.txt"), "and\nthe\n"},
};

// Takes its own copy, so the caller's list keeps its order. Both sides of a comparison go through
// it where the order of entries in the zip is not at issue.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Hidden files are listed too, so a leftover whose name starts with a dot also breaks a
// comparison. The order is case-sensitive: "Quorvanev3.conf" comes before "proxy.key", and
// expected lists must be written that way.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Backs up and restores a data folder on disk and checks what becomes of the settings file and the
// key file beside it. Before each test and each data row, init() lays out the same data and keeps
// their snapshot in FData. A test then writes settings, makes an archive at Archive(), changes the
// disk and restores, comparing the folders with what they held. Refusals use hand-made archives
// instead. Since the tests share one home and one archive path, each must write its own archive
// before it restores.
class TestStowmereSettings : public QObject
{
    Q_OBJECT
public:
    explicit TestStowmereSettings(const TTestHome& home) : FHome(home) {}

private slots:
    void init();

    void backupCarriesTheSettingsButNoSecret_data();
    void backupCarriesTheSettingsButNoSecret();
    void restorePutsTheSettingsBackKeepingThisMachinesSecrets_data();
    void restorePutsTheSettingsBackKeepingThisMachinesSecrets();
    void theSettingsEntryNeverMeetsADataFile();
    void anOlderArchiveLeavesTheSettingsAlone();
    void aRefusedRestoreLeavesTheSettingsAlone_data();
    void aRefusedRestoreLeavesTheSettingsAlone();
    void settingsThatCannotBePutBackAreReportedAfterTheData();

private:
    QString Archive() const { return FHome.Scratch() + QStringLiteral("/backup.zip"); }
    QString SettingsFolder() const { return QFileInfo(FHome.SettingsFile()).absolutePath(); }

    // Held by reference, not copied, so the home must outlive the test object.
    const TTestHome& FHome;
    TFolderSnapshot FData; // the data folder as the test starts
};

void TestStowmereSettings::init()
{
    // The order matters: the reset comes before the files are written, and the snapshot last, so
    // that FData describes exactly what the test will find on disk.
    FHome.Reset();
    WriteFiles(FHome.DataFolder(), kData);
    FData = SnapshotFolder(FHome.DataFolder());
}

void TestStowmereSettings::backupCarriesTheSettingsButNoSecret_data()
{
    QTest::addColumn<bool>("underData"); // the settings folder lies inside the data folder
    QTest::addColumn<bool>("noData");    // the data folder is empty
    QTest::newRow("settings in their own folder") << false << false;
    // The expected entries are the same as in the first row, so neither the settings file nor its
    // key may slip into the archive as ordinary data under "config/".
    QTest::newRow("settings under the data folder") << true << false;
    QTest::newRow("settings and no data") << false << true;
}

void TestStowmereSettings::backupCarriesTheSettingsButNoSecret()
{
    QFETCH(bool, underData);
    QFETCH(bool, noData);
    // The folder is made anew after its removal: the case is an empty data folder, not an absent
    // one.
    if (noData)
        QVERIFY(QDir(FHome.DataFolder()).removeRecursively() && QDir().mkpath(FHome.DataFolder()));
    const QString settingsFile = underData ? FHome.DataFolder() + QStringLiteral("/config/Quorvanev3.conf")
                                           : FHome.SettingsFile();
    const QVariantMap settings = SampleSettings(QStringLiteral("a"));
    // Besides the settings this writes proxy.key in the same folder and returns its bytes, which
    // are searched for in the archive below.
    const QByteArray key = WriteSettings(settingsFile, settings);
    const QByteArray before = ReadAll(settingsFile);

    // The settings file is named here because one row moves it. Tests that leave the argument out
    // rely on the default being FHome.SettingsFile().
    const TArchiveResult backup = BackupDataFolder(FHome.DataFolder(), Archive(), nullptr, settingsFile);
    QVERIFY2(backup.Ok(), qPrintable(backup.Error));

    // The match is exact: four names with the sample data, only the settings entry without them. A
    // doubled entry or a stray key file would fail.
    QCOMPARE(Sorted(ZipEntryNames(Archive())), Sorted((noData ? QStringList() : kData.keys()) << kSettingsEntry));
    const QByteArray copy = ZipEntryData(Archive(), kSettingsEntry);
    // Compared as parsed values, since the copy lacks the secrets and cannot match the file byte
    // for byte.
    QCOMPARE(ParseSettings(copy), WithoutSecrets(settings));
    // Every entry is searched, not just the settings, as a secret could also leak through a data
    // entry. The search runs on the unpacked data, where compression cannot hide a match.
    for (const QString& entry : ZipEntryNames(Archive())) {
        const QByteArray data = ZipEntryData(Archive(), entry);
        QVERIFY2(!data.contains(key) && !data.contains("aes256gcm") && !data.contains("key=a"), qPrintable(entry));
    }
    // The settings themselves are read, never changed, and no scratch copy stays.
    QCOMPARE(ReadAll(settingsFile), before);
    QCOMPARE(FilesIn(QFileInfo(settingsFile).absolutePath()),
             (QStringList{QStringLiteral("Quorvanev3.conf"), QStringLiteral("proxy.key")}));
}

void TestStowmereSettings::restorePutsTheSettingsBackKeepingThisMachinesSecrets_data()
{
    QTest::addColumn<bool>("newMachine"); // no settings before the restore
    QTest::newRow("same machine, settings changed since") << false;
    QTest::newRow("new machine") << true;
}

void TestStowmereSettings::restorePutsTheSettingsBackKeepingThisMachinesSecrets()
{
    QFETCH(bool, newMachine);
    const QVariantMap backedUp = SampleSettings(QStringLiteral("a"));
    WriteSettings(FHome.SettingsFile(), backedUp);
    QVERIFY(BackupDataFolder(FHome.DataFolder(), Archive()).Ok());

    // Since then the user changed a schedule, a password and added a service.
    QVariantMap local = SampleSettings(QStringLiteral("b"));
    // The archive has no such key, so it must be gone after the restore: settings are replaced,
    // not merged, except for this machine's secrets.
    local.insert(QStringLiteral("Services/engines/bing"), QStringLiteral("http://127.0.0.1:8081/"));
    const QByteArray key = WriteSettings(FHome.SettingsFile(), local);
    // Narrowed to the owner before the restore, so that the check below can tell whether the file
    // put back is just as closed to others.
    QVERIFY(QFile::setPermissions(FHome.SettingsFile(), QFile::ReadOwner | QFile::WriteOwner));
    // Takes the key file along with the settings, so the restore has to create the folder itself
    // and finds no local secrets to keep.
    if (newMachine)
        QVERIFY(QDir(SettingsFolder()).removeRecursively());
    // A file the backup does not know. It must disappear, or the folder will not equal FData.
    WriteFiles(FHome.DataFolder(), {{QStringLiteral("databases/se_project8.adb"), "new"}});

    const TRestoreOutcome restore = RestoreDataFolder(Archive(), FHome.DataFolder());
    QVERIFY2(restore.Step == TRestoreStep::rsDone, qPrintable(restore.Error));
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), FData);

    QVariantMap expected = WithoutSecrets(backedUp);
    if (!newMachine) {
        // This machine's sealed password and update key stay as they were.
        expected.insert(QStringLiteral("ProxyPassword"), local.value(QStringLiteral("ProxyPassword")));
        expected.insert(QStringLiteral("Services/update/publicKey"), local.value(QStringLiteral("Services/update/publicKey")));
        // Qt also reports the rights of the user running the test. Those bits are masked out,
        // leaving the owner, group and other rights to be compared.
        QCOMPARE(QFile::permissions(FHome.SettingsFile()) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadAll(SettingsFolder() + QStringLiteral("/proxy.key")), key);
    }
    QCOMPARE(ReadSettings(FHome.SettingsFile()), expected);
    // On a new machine the settings come back alone: the archive carries no key, and the restore
    // must not leave one behind.
    QStringList files{QStringLiteral("Quorvanev3.conf")};
    if (!newMachine)
        files << QStringLiteral("proxy.key");
    QCOMPARE(FilesIn(SettingsFolder()), files);
}

// A data folder may hold any file, even one at the settings entry's path
// once its "./" is dropped; both come back, each where it belongs.
void TestStowmereSettings::theSettingsEntryNeverMeetsADataFile()
{
    const TFolderSnapshot data{{QStringLiteral("settings/Quorvanev3.conf"), "a data file, not the settings"}};
    WriteFiles(FHome.DataFolder(), data);
    const QVariantMap settings = SampleSettings(QStringLiteral("a"));
    WriteSettings(FHome.SettingsFile(), settings);
    QVERIFY(BackupDataFolder(FHome.DataFolder(), Archive()).Ok());
    // The data file must not be taken for the settings or replace them: the settings entry occurs
    // once, and the plain path still yields the data file's own text.
    QCOMPARE(ZipEntryNames(Archive()).count(kSettingsEntry), 1);
    QCOMPARE(ZipEntryData(Archive(), QStringLiteral("settings/Quorvanev3.conf")), QByteArray("a data file, not the settings"));

    // With the file gone, whatever is read at the end can only have come from the archive, and
    // there are no local secrets to carry over.
    QVERIFY(QFile::remove(FHome.SettingsFile()));
    QVERIFY(RestoreDataFolder(Archive(), FHome.DataFolder()).Step == TRestoreStep::rsDone);
    // The replaced folder went to the trash unchanged since the backup, so it serves as the
    // expected state. FData will not do, being taken before the extra file was added.
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(FHome.TrashFiles() + QStringLiteral("/Quorvanev3")));
    QCOMPARE(ReadAll(FHome.DataFolder() + QStringLiteral("/settings/Quorvanev3.conf")),
             QByteArray("a data file, not the settings"));
    QCOMPARE(ReadSettings(FHome.SettingsFile()), WithoutSecrets(settings));
}

void TestStowmereSettings::anOlderArchiveLeavesTheSettingsAlone()
{
    // Writing with the archive writer directly bypasses BackupDataFolder, so the archive gets no
    // settings entry.
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), Archive()).Ok()); // data only, as before
    WriteSettings(FHome.SettingsFile(), SampleSettings(QStringLiteral("b")));
    const QByteArray before = ReadAll(FHome.SettingsFile());
    WriteFiles(FHome.DataFolder(), {{QStringLiteral("databases/se_project8.adb"), "new"}});

    QVERIFY(RestoreDataFolder(Archive(), FHome.DataFolder()).Step == TRestoreStep::rsDone);
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), FData);
    // Bytes are compared, not values: even a rewrite that kept each setting but changed the layout
    // would fail.
    QCOMPARE(ReadAll(FHome.SettingsFile()), before);
}

void TestStowmereSettings::aRefusedRestoreLeavesTheSettingsAlone_data()
{
    QTest::addColumn<QList<TCraftEntry>>("entries");
    // What is done to the finished archive: nothing when empty, "twin" renames the last entry to
    // the settings name, "declare" falsifies the settings entry's size. The third column is text
    // the error must contain.
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("because");

    const QByteArray name = kSettingsEntryName;
    const TCraftEntry settings{name, "[Schedule]\nse_project7\\Time=09:00\n"};
    const TCraftEntry data{"databases/se_project7.adb", "older"};
    // The settings entry is sound and comes first, so this row fails if settings are put back
    // before all data entries have been checked.
    QTest::newRow("data entry refused") << QList<TCraftEntry>{settings, {"../evil.txt", "x"}} << ""
                                        << "leaves the data folder";
    // The section header lacks its closing bracket. The data entry is sound but differs from the
    // file on disk, so data restored before the settings were checked would show.
    QTest::newRow("not a settings file") << QList<TCraftEntry>{data, {name, "[Schedule\nbroken=1\n"}} << ""
                                         << "it is not a settings file";
    QTest::newRow("too large") << QList<TCraftEntry>{data, {name, QByteArray(5 * 1024 * 1024, ' ')}} << ""
                               << "not a settings file of a sound size";
    QTest::newRow("a symbolic link") << QList<TCraftEntry>{data, {name, "/etc/passwd", true}} << "" << "symbolic link";
    // The second entry is written with its last letter changed to X and renamed afterwards. The
    // name keeps its length, so nothing else in the zip has to move.
    QTest::newRow("two copies") << QList<TCraftEntry>{settings, {name.chopped(1) + "X", "[General]\n"}} << "twin"
                                << "cannot be restored: it is damaged: ";
    // The entry unpacks to 100000 bytes while its header is made to say 10, so the restore must
    // count what it unpacks rather than trust the header.
    QTest::newRow("inflating past its size") << QList<TCraftEntry>{data, {name, QByteArray(100000, '#')}} << "declare"
                                             << "more than the 10 bytes it declares";
}

void TestStowmereSettings::aRefusedRestoreLeavesTheSettingsAlone()
{
    QFETCH(QList<TCraftEntry>, entries);
    QFETCH(QString, spoil);
    QFETCH(QString, because);

    QVERIFY(WriteCraftedZip(Archive(), entries));
    if (spoil == QLatin1String("twin"))
        QVERIFY(RenameEntry(Archive(), entries.last().Name, kSettingsEntryName));
    else if (spoil == QLatin1String("declare"))
        QVERIFY(DeclareEntrySize(Archive(), kSettingsEntryName, 10));
    const QByteArray key = WriteSettings(FHome.SettingsFile(), SampleSettings(QStringLiteral("b")));
    const QByteArray before = ReadAll(FHome.SettingsFile());
    // Taken just before the restore: a refusal must leave the data, the settings and the key
    // file's folder as they were.
    const TFolderSnapshot data = SnapshotFolder(FHome.DataFolder());

    const TRestoreOutcome outcome = RestoreDataFolder(Archive(), FHome.DataFolder());
    QVERIFY(outcome.Step == TRestoreStep::rsArchiveRefused);
    QVERIFY2(outcome.Error.contains(because), qPrintable(outcome.Error));
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), data);
    QCOMPARE(Neighbours(FHome.DataFolder()), QStringList());
    QCOMPARE(ReadAll(FHome.SettingsFile()), before);
    QCOMPARE(FilesIn(SettingsFolder()), (QStringList{QStringLiteral("Quorvanev3.conf"), QStringLiteral("proxy.key")}));
}

// The settings go back only after the data; where they cannot, the restored
// data stay and the restore says what went wrong.
void TestStowmereSettings::settingsThatCannotBePutBackAreReportedAfterTheData()
{
    // The settings live under the data folder, where the restored data hold
    // a file in place of their folder.
    const QString settingsFile = FHome.DataFolder() + QStringLiteral("/config/Quorvanev3.conf");
    WriteSettings(settingsFile, SampleSettings(QStringLiteral("a")));
    const QString source = FHome.Scratch() + QStringLiteral("/other");
    // Once restored, "config" is a file, so the folder that should hold the settings cannot exist.
    WriteFiles(source, {{QStringLiteral("config"), "a file where the settings folder was"}});
    // The backup below names no settings file and so reads the usual one. This gives the archive
    // settings that the restore then has to put back.
    WriteSettings(FHome.SettingsFile(), SampleSettings(QStringLiteral("a")));
    QVERIFY(BackupDataFolder(source, Archive()).Ok());

    const TRestoreOutcome outcome = RestoreDataFolder(Archive(), FHome.DataFolder(), nullptr, settingsFile);
    QVERIFY(outcome.Step == TRestoreStep::rsSettingsFailed);
    QVERIFY2(outcome.Error.contains(settingsFile), qPrintable(outcome.Error));
    // The data match the source although the restore reported a failure: a settings error does not
    // roll them back.
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), SnapshotFolder(source));
}

STOWMERE_TEST_MAIN(TestStowmereSettings, QCoreApplication)
#include "tst_StowmereSettings.moc"
