// The windowless side of Stowmere: data folder, process check, backup into a
// zip archive and the restore that never loses the current data.
#include "FolderSnapshot.h"
#include "QtHangGuard.h"
#include "TestHome.h"
#include "ZipCraft.h"

#include "core/ArchiveObserver.h"
#include "core/ArchiveReader.h"
#include "core/ArchiveWriter.h"
#include "core/DataFolder.h"
#include "core/DataRestore.h"
#include "core/DiskSpace.h"
#include "core/EntryPath.h"
#include "core/ProcessCheck.h"
#include "core/RecycleBin.h"
#include "core/SiblingProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Records what the archive code reports. The callbacks lock so that reports from another thread
// cannot collide; the tests read the fields without the lock, after the call that reports has
// returned.
class TRecordingObserver : public TArchiveObserver
{
public:
    void ItemStarted(const QString& entryName) override
    {
        QMutexLocker lock(&FLock);
        Items << entryName;
    }
    void ArchiveProgress(qint64 done, qint64 total) override
    {
        QMutexLocker lock(&FLock);
        LastDone = done;
        LastTotal = total;
    }

    QStringList Items;
    // The two start out different, so comparing them for equality fails if no progress was ever
    // reported.
    qint64 LastDone = 0;
    qint64 LastTotal = -1;

private:
    QMutex FLock;
};

// The fixed seed gives the same bytes on each call, so two SampleData maps are equal and a failure
// can be repeated.
QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(1234);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A data folder as Quorvane leaves it, with the awkward parts: nested
// folders, names outside ASCII, an empty file, a hidden file and data that
// does not compress.
TFolderSnapshot SampleData()
{
    // Holds files only. SnapshotFolder of the same tree also has keys such as "databases/", so the
    // two maps are not equal; compare snapshots with snapshots, or names through FileNames.
    return {
        {QStringLiteral("databases/searchengines.adb"), QByteArray(40000, 'S') + "tail"},
        {QStringLiteral("databases/se_project7.adb"), RandomBytes(70000)},
        {QStringLiteral("reports/se_main.html"), "<html><body>Report</body></html>"},
        {QStringLiteral("pageanalysis/Café Ünïcødé/プロジェクト.pap"), "page analysis \xe2\x9c\x93"},
        {QStringLiteral("temp/empty.txt"), QByteArray()},
        {QStringLiteral("IgnoredWords.txt"), "and\nthe\nof\n"},
        {QStringLiteral(".hidden settings"), "kept too"},
    };
}

QStringList FileNames(const TFolderSnapshot& snapshot)
{
    QStringList names;
    // Folder keys are dropped because the archives are expected to list files alone.
    for (const QString& key : snapshot.keys())
        if (!key.endsWith(QLatin1Char('/')))
            names << key;
    names.sort();
    return names;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Each test works on the real folder layout of the test home and checks both the result and what
// was left on disk. The home is held by reference and must outlive this object, which the main
// function ensures by creating it first.
class TestStowmereLogic : public QObject
{
    Q_OBJECT
public:
    explicit TestStowmereLogic(const TTestHome& home) : FHome(home) {}

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files of the one before.
    void init() { FHome.Reset(); }

    void dataFolderFollowsTheUsersDataHome();
    void roundTripRestoresEveryFileByteIdentical();
    void backupOverAnOlderArchiveHoldsNoStaleEntry();
    void archiveSavedInsideTheDataFolderNeverHoldsItself();
    void emptyDataFolderMakesAnEmptyArchive();
    void backupThatCannotBePutInPlaceLeavesNoTemporaryFile();
    void entryPathsAreJudged_data();
    void entryPathsAreJudged();
    void hostileArchivesAreRefusedWithTheFolderUntouched_data();
    void hostileArchivesAreRefusedWithTheFolderUntouched();
    void anEntryIsNeverWrittenPastItsDeclaredSize_data();
    void anEntryIsNeverWrittenPastItsDeclaredSize();
    void declaredSizesNoDiskHoldsAreRefused_data();
    void declaredSizesNoDiskHoldsAreRefused();
    void anArchiveLargerThanTheFreeSpaceIsRefused_data();
    void anArchiveLargerThanTheFreeSpaceIsRefused();
    void theFileSystemItselfTellsTheFreeSpace();
    void restoreWithoutADataFolderTouchesNothing();
    void aTrashedFolderCanBePutBack();
    void processTableIsMatchedByNameOrFullPath_data();
    void processTableIsMatchedByNameOrFullPath();
    void aRunningProgramIsFoundInTheRealProcessTable();
    void runAndWaitWaitsAndPassesItsOwnPath();
    void quorvaneIsFoundAsItFindsTheTool_data();
    void quorvaneIsFoundAsItFindsTheTool();

private:
    // Gives a path only; nothing is created.
    QString Scratch(const QString& name) const { return FHome.Scratch() + QLatin1Char('/') + name; }
    void CheckUntouched(const TFolderSnapshot& before) const;

    const TTestHome& FHome;
};

// Checks that a refused restore left no trace. A failed QCOMPARE or QVERIFY returns from this
// function, not from the test that called it.
void TestStowmereLogic::CheckUntouched(const TFolderSnapshot& before) const
{
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    // The old data folder must not have been moved to the trash.
    QVERIFY(!QFileInfo::exists(FHome.TrashFiles() + QStringLiteral("/Quorvanev3")));
    // A staging folder left beside the data folder would show up here.
    QCOMPARE(Neighbours(FHome.DataFolder()), QStringList());
    QVERIFY(!QFileInfo::exists(FHome.Root() + QStringLiteral("/evil.txt")));
    // An entry "../evil.txt" would land here if it were unpacked in the data folder or in a folder
    // beside it.
    QVERIFY(!QFileInfo::exists(FHome.DataHome() + QStringLiteral("/Brindlecott/evil.txt")));
}

void TestStowmereLogic::dataFolderFollowsTheUsersDataHome()
{
    // DataFolderPath works out a path whether or not it exists; LocateDataFolder gives the path
    // only when the folder is there, and an empty text otherwise.
    QCOMPARE(DataFolderPath(), FHome.DataFolder());
    QCOMPARE(LocateDataFolder(), FHome.DataFolder());

    // With the variable unset the path falls back to .local/share under HOME, which the test home
    // also points into its temporary folder. The value is put back because later tests in this
    // process depend on it.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(DataFolderPath(), FHome.Root() + QStringLiteral("/.local/share/Brindlecott/Quorvanev3"));
    QCOMPARE(LocateDataFolder(), QString()); // not there
    qputenv("XDG_DATA_HOME", saved);

    QDir(FHome.DataFolder()).removeRecursively();
    QCOMPARE(LocateDataFolder(), QString());
}

void TestStowmereLogic::roundTripRestoresEveryFileByteIdentical()
{
    // `original` holds the files as written and serves for names; `before` is read from disk,
    // folders included, and is what the restored folder must equal.
    const TFolderSnapshot original = SampleData();
    WriteFiles(FHome.DataFolder(), original);
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    const QString archive = Scratch(QStringLiteral("Quorvane_Backup_2010-05-31.zip"));

    TRecordingObserver packed;
    const TArchiveResult backup = TArchiveWriter(&packed).Write(FHome.DataFolder(), archive);
    QVERIFY2(backup.Ok(), qPrintable(backup.Error));
    // Both sides are sorted, so the order in which the writer visits files does not matter.
    QCOMPARE(Sorted(packed.Items), FileNames(original));
    // The last report must reach the total, so that a progress display ends full.
    QCOMPARE(packed.LastDone, packed.LastTotal);
    QCOMPARE(Sorted(ZipEntryNames(archive)), FileNames(original));
    QCOMPARE(ZipEntryMethod(archive, QStringLiteral("databases/searchengines.adb")), int(ZIP_CM_DEFLATE));
    QVERIFY(QFileInfo(archive).size() < 40000 + 70000 + 1000); // the repetitive file shrank

    // The user carries on: a project is deleted, one is added, one changes.
    QFile::remove(FHome.DataFolder() + QStringLiteral("/databases/se_project7.adb"));
    WriteFiles(FHome.DataFolder(), {{QStringLiteral("databases/se_project8.adb"), "new"},
                                    {QStringLiteral("IgnoredWords.txt"), "changed"}});
    // The state just before the restore, which must later be found unchanged in the trash.
    const TFolderSnapshot replaced = SnapshotFolder(FHome.DataFolder());

    TRecordingObserver unpacked;
    const TRestoreOutcome restore = RestoreDataFolder(archive, FHome.DataFolder(), &unpacked);
    QVERIFY2(restore.Step == TRestoreStep::rsDone, qPrintable(restore.Error));
    // Equality also proves that the restore replaces rather than merges: se_project8.adb, added
    // after the backup, must be gone.
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    QCOMPARE(Sorted(unpacked.Items), FileNames(original));

    // The replaced folder went to the trash, whole and undoable.
    QCOMPARE(SnapshotFolder(FHome.TrashFiles() + QStringLiteral("/Quorvanev3")), replaced);
    // Desktop trash keeps the original location of an item in this info file, and a file manager
    // needs it to put the item back.
    QVERIFY(QFileInfo::exists(FHome.DataHome() + QStringLiteral("/Trash/info/Quorvanev3.trashinfo")));
    QCOMPARE(Neighbours(FHome.DataFolder()), QStringList());

    // A second restore finds the first trashed folder in the way and keeps both.
    QVERIFY(RestoreDataFolder(archive, FHome.DataFolder()).Step == TRestoreStep::rsDone);
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    // Two folders in the trash mean that the second one was given another name instead of
    // overwriting the first.
    QCOMPARE(QDir(FHome.TrashFiles()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void TestStowmereLogic::backupOverAnOlderArchiveHoldsNoStaleEntry()
{
    WriteFiles(FHome.DataFolder(), SampleData());
    const QString archive = Scratch(QStringLiteral("backup.zip"));
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());
    // Permissions unlike the usual defaults, so that the second backup shows whether it keeps
    // those of the archive it replaces.
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // One file and one whole folder go, and one file comes. An archive that was updated in place
    // would still list the removed ones.
    QFile::remove(FHome.DataFolder() + QStringLiteral("/databases/se_project7.adb"));
    QDir(FHome.DataFolder() + QStringLiteral("/pageanalysis")).removeRecursively();
    WriteFiles(FHome.DataFolder(), {{QStringLiteral("databases/se_project9.adb"), "added"}});
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());

    QCOMPARE(Sorted(ZipEntryNames(archive)), FileNames(SnapshotFolder(FHome.DataFolder())));
    // On Unix, Qt also reports what the current user may do, as separate User bits; they are
    // masked out so that owner, group and others are compared alone.
    const QFile::Permissions ownerGroupOther = ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(QFile::permissions(archive) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Hidden files are listed too, so a temporary archive left behind would be noticed.
    QCOMPARE(QDir(FHome.Scratch()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});
}

void TestStowmereLogic::archiveSavedInsideTheDataFolderNeverHoldsItself()
{
    WriteFiles(FHome.DataFolder(), SampleData());
    const QString archive = FHome.DataFolder() + QStringLiteral("/Quorvane_Backup.zip");
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());
    // The second run meets the archive of the first inside the folder. The folder is spelt with
    // "/../" and a trailing slash, so comparing paths as plain text would not recognise the
    // archive as lying within it.
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder() + QStringLiteral("/../Quorvanev3/"), archive).Ok());
    // The old archive, the new one and any temporary file must be missing from the entries.
    QCOMPARE(Sorted(ZipEntryNames(archive)), FileNames(SampleData()));
    QCOMPARE(QDir(FHome.DataFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".hidden settings"), QStringLiteral("IgnoredWords.txt"),
                          QStringLiteral("Quorvane_Backup.zip")}));
}

// The folder is empty because init has just recreated it.
void TestStowmereLogic::emptyDataFolderMakesAnEmptyArchive()
{
    const QString archive = Scratch(QStringLiteral("empty.zip"));
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());
    // By default libzip writes no file for an archive without entries, so the existence of one is
    // checked on its own.
    QVERIFY(QFileInfo::exists(archive));
    int code = 0;
    // Opened directly rather than through ZipEntryNames, whose empty list could also mean that the
    // archive did not open.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    QVERIFY(zip);
    QCOMPARE(zip_get_num_entries(zip, 0), zip_int64_t(0));
    zip_discard(zip);

    WriteFiles(FHome.DataFolder(), {{QStringLiteral("x.txt"), "x"}});
    QVERIFY(RestoreDataFolder(archive, FHome.DataFolder()).Step == TRestoreStep::rsDone);
    // Restoring an empty archive empties the folder: x.txt must not survive.
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), TFolderSnapshot());
}

void TestStowmereLogic::backupThatCannotBePutInPlaceLeavesNoTemporaryFile()
{
    WriteFiles(FHome.DataFolder(), SampleData());
    const QString occupied = Scratch(QStringLiteral("taken.zip"));
    // Puts a non-empty folder at the archive's path, so a finished archive cannot be moved there.
    WriteFiles(occupied, {{QStringLiteral("inside.txt"), "a folder stands where the archive should go"}});
    const TArchiveResult result = TArchiveWriter().Write(FHome.DataFolder(), occupied);
    QVERIFY(!result.Ok());
    // The message has to name the path the user chose.
    QVERIFY(result.Error.contains(occupied));
    // The folder that was in the way is the one thing left in the scratch folder, so the temporary
    // archive was cleaned up.
    QCOMPARE(QDir(FHome.Scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("taken.zip")});

    // Here the parent folder is missing too, so the backup must report an error rather than create
    // it silently.
    const TArchiveResult nowhere = TArchiveWriter().Write(FHome.DataFolder(), Scratch(QStringLiteral("no/such/a.zip")));
    QVERIFY(!nowhere.Ok());
}

void TestStowmereLogic::entryPathsAreJudged_data()
{
    // Each row gives a stored name and a Unix file type, with the relative path expected from
    // them. For a refused name the "folder" value is not compared.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("unixType");
    QTest::addColumn<QString>("relative"); // empty when refused
    QTest::addColumn<bool>("folder");

    // A type of 0 leaves just the permission bits in the mode, so the name alone decides between
    // file and folder.
    QTest::newRow("plain") << "databases/a.adb" << 0 << "databases/a.adb" << false;
    QTest::newRow("regular type") << "a.adb" << int(S_IFREG) << "a.adb" << false;
    QTest::newRow("folder by name") << "reports/" << 0 << "reports" << true;
    QTest::newRow("folder by type") << "reports" << int(S_IFDIR) << "reports" << true;
    QTest::newRow("dot parts dropped") << "./a//b/./c.txt" << 0 << "a/b/c.txt" << false;
    // Backslashes count as separators, which is also why "..\\evil.txt" further down is refused as
    // a parent path.
    QTest::newRow("windows separators") << "reports\\se_main.html" << 0 << "reports/se_main.html" << false;
    // Two dots are refused only as a whole path part; inside a longer name they are ordinary
    // characters.
    QTest::newRow("dots inside a name") << "a..b/..c" << 0 << "a..b/..c" << false;
    QTest::newRow("parent") << "../evil.txt" << 0 << "" << false;
    QTest::newRow("nested parent") << "databases/../../evil.txt" << 0 << "" << false;
    QTest::newRow("windows parent") << "..\\evil.txt" << 0 << "" << false;
    QTest::newRow("absolute") << "/etc/evil.txt" << 0 << "" << false;
    QTest::newRow("windows absolute") << "\\evil.txt" << 0 << "" << false;
    QTest::newRow("drive") << "C:/evil.txt" << 0 << "" << false;
    // The name is fine here and is accepted in the first row; the link type alone gets the entry
    // refused.
    QTest::newRow("link") << "databases/a.adb" << int(S_IFLNK) << "" << false;
    QTest::newRow("fifo") << "pipe" << int(S_IFIFO) << "" << false;
    QTest::newRow("no name") << "" << 0 << "" << false;
    // Dropping the "." parts leaves nothing to name a file, so this counts as having no name.
    QTest::newRow("only dots") << "./." << 0 << "" << false;
}

void TestStowmereLogic::entryPathsAreJudged()
{
    QFETCH(QString, stored);
    QFETCH(int, unixType);
    QFETCH(QString, relative);
    QFETCH(bool, folder);
    // The mode sits in the upper 16 bits: a regular file with 0644 is 0x81A4, passed as
    // 0x81A40000.
    const TEntryPath path = CheckEntryPath(stored, ZIP_OPSYS_UNIX, quint32(unixType | 0644) << 16);
    QCOMPARE(path.Allowed(), !relative.isEmpty());
    if (path.Allowed()) {
        QCOMPARE(path.RelativePath, relative);
        QCOMPARE(path.IsFolder, folder);
    }
}

void TestStowmereLogic::hostileArchivesAreRefusedWithTheFolderUntouched_data()
{
    // Each row gives the entries to write, the damage done to the finished file, and a text the
    // refusal must contain. Rows without entries write no archive at all.
    QTest::addColumn<QList<TCraftEntry>>("entries");
    QTest::addColumn<QString>("spoil");  // what is done to the written archive
    QTest::addColumn<QString>("because"); // part of the refusal text

    // A good entry first, so that the bad one is met after something was unpacked.
    const TCraftEntry good{"databases/good.adb", "good data", false, false};
    const auto with = [&](const TCraftEntry& bad) { return QList<TCraftEntry>{good, bad}; };
    QTest::newRow("parent part") << with({"../evil.txt", "x"}) << "" << "../evil.txt";
    QTest::newRow("deep parent part") << with({"databases/../../../evil.txt", "x"}) << "" << "leaves the data folder";
    QTest::newRow("absolute path") << with({"/tmp/evil.txt", "x"}) << "" << "absolute path";
    QTest::newRow("symbolic link") << with({"databases/link", "/etc/passwd", true}) << "" << "symbolic link";
    // Stored without compression, so that the sentence can be found in the archive's bytes and
    // altered.
    QTest::newRow("bad crc") << with({"reports/spoilt.html", "The quick brown fox jumps over the lazy dog", false, true})
                             << "crc" << "damaged";
    // Random bytes hardly compress, so cutting the file in half falls inside packed data.
    QTest::newRow("truncated") << with({"reports/more.html", RandomBytes(5000)}) << "truncate"
                               << "cannot be restored: it is not a zip archive, or only the start of one.";
    QTest::newRow("not a zip") << QList<TCraftEntry>() << "text"
                               << "cannot be restored: it is not a zip archive, or only the start of one.";
    QTest::newRow("empty file") << QList<TCraftEntry>() << "empty"
                                << "cannot be restored: it is not a zip archive, or only the start of one.";
    QTest::newRow("missing file") << QList<TCraftEntry>() << "missing"
                                  << "cannot be restored: the file does not exist. Choose the backup again.";
}

void TestStowmereLogic::hostileArchivesAreRefusedWithTheFolderUntouched()
{
    QFETCH(QList<TCraftEntry>, entries);
    QFETCH(QString, spoil);
    QFETCH(QString, because);

    WriteFiles(FHome.DataFolder(), SampleData());
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    const QString archive = Scratch(QStringLiteral("hostile.zip"));
    if (!entries.isEmpty())
        QVERIFY(WriteCraftedZip(archive, entries));

    // The file is opened separately in each branch. "missing" and an empty text match none of them
    // and leave the path as it is.
    QFile file(archive);
    if (spoil == QLatin1String("crc")) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("quick brown");
        QVERIFY(at > 0);
        // Changes 'q' to 'Q', one byte for one byte, so the headers still fit and only the
        // checksum no longer matches.
        bytes[at] = 'Q';
        file.seek(0);
        file.write(bytes);
        file.close();
    } else if (spoil == QLatin1String("truncate")) {
        // The central directory stands at the end of a zip archive, so the first half has none.
        QVERIFY(file.resize(file.size() / 2));
    } else if (spoil == QLatin1String("text")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is a shopping list, not an archive.\n");
        file.close();
    } else if (spoil == QLatin1String("empty")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }

    const TRestoreOutcome outcome = RestoreDataFolder(archive, FHome.DataFolder());
    // The refusal must come at the archive step, before the current data folder is moved; the
    // checks below confirm that it was not.
    QVERIFY(outcome.Step == TRestoreStep::rsArchiveRefused);
    QVERIFY2(outcome.Error.contains(because), qPrintable(outcome.Error));
    QV_CHECKED(CheckUntouched(before));
}

void TestStowmereLogic::anEntryIsNeverWrittenPastItsDeclaredSize_data()
{
    // Each row gives the entry's true length in zeros, the length written into its headers,
    // whether the disk's free space is unknown, and the expected reason.
    QTest::addColumn<int>("realSize");
    QTest::addColumn<quint32>("declared");
    QTest::addColumn<bool>("freeSpaceUnknown");
    QTest::addColumn<QString>("because");

    QTest::newRow("zeros inflating far past") << 4 * 1024 * 1024 << 10u << false << "it unpacks to more than the 10 bytes it declares";
    // The tightest case above the limit: a single byte too many is enough for a refusal.
    QTest::newRow("one byte past") << 300000 << 299999u << false << "it unpacks to more than the 299999 bytes it declares";
    // The opposite error: the data ends before the declared length, which is refused as well.
    QTest::newRow("shorter than declared") << 5000 << 5001u << false << "its length is wrong";
    // Without the disk's answer the restore goes on, still held per entry.
    QTest::newRow("free space unknown, zeros inflating far past")
        << 4 * 1024 * 1024 << 10u << true << "it unpacks to more than the 10 bytes it declares";
}

// A small archive must not be able to fill the disk: what an entry unpacks
// to is held to what it declared, whatever its compressed data holds.
void TestStowmereLogic::anEntryIsNeverWrittenPastItsDeclaredSize()
{
    QFETCH(int, realSize);
    QFETCH(quint32, declared);
    QFETCH(bool, freeSpaceUnknown);
    QFETCH(QString, because);

    const QString archive = Scratch(QStringLiteral("bomb.zip"));
    QVERIFY(WriteCraftedZip(archive, {{"databases/good.adb", "good data"},
                                      {"databases/bomb.adb", QByteArray(realSize, '\0')}}));
    // Changes both headers alike, so the archive still opens and the false size is met while
    // unpacking.
    QVERIFY(DeclareEntrySize(archive, "databases/bomb.adb", declared));
    // For 4 MiB of zeros the limit is 4194304 / 100 + 1000 = 42943 bytes. This shows that the
    // small file really does unpack to far more.
    QVERIFY(QFileInfo(archive).size() < realSize / 100 + 1000); // the zeros did compress

    const QString target = Scratch(QStringLiteral("unpacked"));
    QVERIFY(QDir().mkpath(target));
    // Stays empty unless the row wants an unknown free space, which the query reports as -1.
    TFreeSpaceQuery freeSpace;
    if (freeSpaceUnknown)
        freeSpace = [](const QString&) { return qint64(-1); };
    const TArchiveResult extracted = TArchiveReader(nullptr, freeSpace).ExtractAll(archive, target);
    QVERIFY(!extracted.Ok());
    QVERIFY2(extracted.Error.contains(QStringLiteral("\"databases/bomb.adb\" is damaged: ") + because),
             qPrintable(extracted.Error));
    // What reached the disk may not exceed the declared size. A file that was removed has size 0
    // and passes too.
    QVERIFY(QFileInfo(target + QStringLiteral("/databases/bomb.adb")).size() <= qint64(declared));

    // The same archive now goes through the whole restore, which must give the same message and
    // leave the data folder alone.
    WriteFiles(FHome.DataFolder(), SampleData());
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    const TRestoreOutcome outcome = RestoreDataFolder(archive, FHome.DataFolder());
    QVERIFY(outcome.Step == TRestoreStep::rsArchiveRefused);
    QCOMPARE(outcome.Error, extracted.Error);
    QV_CHECKED(CheckUntouched(before));
}

void TestStowmereLogic::declaredSizesNoDiskHoldsAreRefused_data()
{
    using TDeclared = QList<QPair<QByteArray, quint64>>;
    QTest::addColumn<TDeclared>("entries");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("because");

    // 2^63 - 16 still fits in a signed 64-bit number, so one such size passes a check made per
    // entry. Two of them add up to 2^64 - 32, which no longer fits, so the sum needs a check of
    // its own.
    constexpr quint64 kNear63 = (quint64(1) << 63) - 16;
    QTest::newRow("two near 2^63, together past it")
        << TDeclared{{"databases/a.adb", kNear63}, {"databases/b.adb", kNear63}} << false
        << "The archive cannot be restored: its entries declare more bytes than any disk holds.";
    // The smallest size that a signed 64-bit number cannot hold.
    QTest::newRow("one at 2^63") << TDeclared{{"databases/a.adb", quint64(1) << 63}} << false
                                 << "The archive cannot be restored: the entry \"databases/a.adb\" is refused "
                                    "because it declares a size no disk can hold.";
    QTest::newRow("one at 2^64 - 1") << TDeclared{{"a.adb", ~quint64(0)}} << false
                                     << "The archive cannot be restored: the entry \"a.adb\" is refused because it "
                                        "declares a size no disk can hold.";
    // One size just below the limit gets past both size checks and fails when it is compared with
    // the free space, hence the different message.
    QTest::newRow("one near 2^63 alone") << TDeclared{{"databases/a.adb", kNear63}} << false
                                         << "The archive cannot be restored: it unpacks to";
    // Refused by libzip as it opens the archive (newer versions) or by the
    // size check (older ones): either way the user reads the tool's reason.
    QTest::newRow("stored, its sizes disagree") << TDeclared{{"databases/a.adb", quint64(1) << 63}} << true
                                                << "The archive cannot be restored: the entry \"databases/a.adb\" is "
                                                   "refused because it declares a size no disk can hold.";
}

// The sizes come from the archive's zip64 fields, unchecked: they are added
// without overflow and refused before anything is written.
void TestStowmereLogic::declaredSizesNoDiskHoldsAreRefused()
{
    using TDeclared = QList<QPair<QByteArray, quint64>>;
    // The alias is needed because QFETCH is a macro: the comma inside the pair type would split
    // its arguments.
    QFETCH(TDeclared, entries);
    QFETCH(bool, stored);
    QFETCH(QString, because);

    WriteFiles(FHome.DataFolder(), SampleData());
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    const QString archive = Scratch(QStringLiteral("zip64.zip"));
    QVERIFY(WriteZip64Declaring(archive, entries, stored));
    // Whether this libzip accepts the archive decides which message to expect below.
    const bool opens = ZipOpensChecked(archive);
    // Deflated entries may declare any size, so the tool's own checks are met on every libzip.
    QVERIFY(opens || stored);
    const QString expected =
        opens ? because : QStringLiteral("The archive \"%1\" cannot be restored: it is damaged: ").arg(archive);

    const TRestoreOutcome outcome = RestoreDataFolder(archive, FHome.DataFolder());
    QVERIFY(outcome.Step == TRestoreStep::rsArchiveRefused);
    // The message is compared from its start, so the refusal must open with this reason.
    QVERIFY2(outcome.Error.startsWith(expected), qPrintable(outcome.Error));
    QV_CHECKED(CheckUntouched(before));
}

void TestStowmereLogic::anArchiveLargerThanTheFreeSpaceIsRefused_data()
{
    // Free space is given relative to the archive's unpacked total, so the rows stay right if the
    // sample data changes.
    QTest::addColumn<qint64>("spare"); // free space beyond the declared total
    QTest::addColumn<bool>("unknown"); // the free space cannot be found out
    QTest::addColumn<QString>("because"); // empty when the archive fits

    QTest::newRow("one byte short") << qint64(-1) << false << "but the disk of";
    QTest::newRow("far too small") << qint64(-100000) << false << "but the disk of";
    // The limit itself is allowed: free space equal to the total must be enough.
    QTest::newRow("exactly enough") << qint64(0) << false << "";
    // A disk that cannot say (a chroot or container whose mount is not
    // listed) does not stop every restore: the entries' own limits still hold.
    QTest::newRow("free space unknown, restored") << qint64(-100000) << true << "";
}

void TestStowmereLogic::anArchiveLargerThanTheFreeSpaceIsRefused()
{
    QFETCH(qint64, spare);
    QFETCH(bool, unknown);
    QFETCH(QString, because);

    const TFolderSnapshot data = SampleData();
    WriteFiles(FHome.DataFolder(), data);
    const QString archive = Scratch(QStringLiteral("backup.zip"));
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());
    // The sum of the files' contents, without names or headers, is what the reader is expected to
    // compare with the free space. For "one byte short" the query then reports total - 1.
    qint64 total = 0;
    for (const QByteArray& bytes : data)
        total += bytes.size();

    const QString target = Scratch(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(target));
    QStringList asked;
    const TArchiveResult extracted = TArchiveReader(nullptr, [&](const QString& folder) {
                                         asked << folder;
                                         // The lower bound of 0 keeps a known but tiny amount from
                                         // turning negative, which would mean "unknown".
                                         return unknown ? qint64(-1) : qMax<qint64>(0, total + spare);
                                     }).ExtractAll(archive, target);
    // The query must be made once, and about the folder being unpacked into.
    QCOMPARE(asked, QStringList{target});
    if (because.isEmpty()) {
        QVERIFY2(extracted.Ok(), qPrintable(extracted.Error));
        // Both sides are read from disk, so the folders are compared as well as the files.
        QCOMPARE(SnapshotFolder(target), SnapshotFolder(FHome.DataFolder()));
    } else {
        QVERIFY2(extracted.Error.contains(because), qPrintable(extracted.Error));
        QCOMPARE(SnapshotFolder(target), TFolderSnapshot()); // refused before anything was written
    }
}

void TestStowmereLogic::theFileSystemItselfTellsTheFreeSpace()
{
    const QString folder = Scratch(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(FolderFreeBytes(folder) > 0, qPrintable(folder));
    QVERIFY(FolderFreeBytes(Scratch(QStringLiteral("no such folder"))) < 0);
}

void TestStowmereLogic::restoreWithoutADataFolderTouchesNothing()
{
    WriteFiles(FHome.DataFolder(), SampleData());
    const QString archive = Scratch(QStringLiteral("backup.zip"));
    QVERIFY(TArchiveWriter().Write(FHome.DataFolder(), archive).Ok());
    // The archive is good and the data folder is gone, so what fails is the step that moves the
    // old folder to the trash.
    QDir(FHome.DataFolder()).removeRecursively();

    const TRestoreOutcome outcome = RestoreDataFolder(archive, FHome.DataFolder());
    QVERIFY(outcome.Step == TRestoreStep::rsRecycleFailed);
    // The restore may not put a new folder in place after that failure.
    QVERIFY(!QFileInfo::exists(FHome.DataFolder()));
    // What was unpacked beside the missing folder must have been cleared away too.
    QCOMPARE(QDir(FHome.DataHome() + QStringLiteral("/Brindlecott")).entryList(QDir::AllEntries | QDir::Hidden
                                                                                 | QDir::NoDotAndDotDot),
             QStringList());
}

// The way back a restore takes when the new folder cannot be put in place.
void TestStowmereLogic::aTrashedFolderCanBePutBack()
{
    WriteFiles(FHome.DataFolder(), SampleData());
    const TFolderSnapshot before = SnapshotFolder(FHome.DataFolder());
    QString trashed;
    // The second argument receives the folder's place in the trash, which the undo below needs
    // because a name already taken there leads to another one.
    QVERIFY(DeleteToRecycleBin(FHome.DataFolder(), &trashed));
    QCOMPARE(trashed, FHome.TrashFiles() + QStringLiteral("/Quorvanev3"));
    QVERIFY(!QFileInfo::exists(FHome.DataFolder()));

    QVERIFY(UndoDeleteToRecycleBin(trashed, FHome.DataFolder()));
    QCOMPARE(SnapshotFolder(FHome.DataFolder()), before);
    // The info file must go with the folder, or the trash would list an item it no longer holds.
    QCOMPARE(QDir(FHome.DataHome() + QStringLiteral("/Trash/info")).entryList(QDir::Files), QStringList());
    // A path that does not exist is reported as a failure, not as already deleted.
    QVERIFY(!DeleteToRecycleBin(Scratch(QStringLiteral("nothing here"))));
}

void TestStowmereLogic::processTableIsMatchedByNameOrFullPath_data()
{
    // Each row describes one process as Linux shows it: the target of its exe link, its command
    // line and its short name. The last two columns give the program asked for and whether it must
    // be found.
    QTest::addColumn<QString>("exe");     // target of the exe link; empty = unreadable
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<QString>("comm");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("running");

    // Arguments in a command line end in a zero byte, so the length is given explicitly: 22
    // characters and the zero make 23.
    QTest::newRow("exe link") << "/opt/quorvane/Quorvane" << QByteArray("/opt/quorvane/Quorvane\0", 23) << "Quorvane"
                              << "Quorvane.exe" << true;
    QTest::newRow("other user, full path in command line")
        << "" << QByteArray("/home/ann/apps/Quorvane\0--flag\0", 31) << "" << "Quorvane.exe" << true;
    QTest::newRow("letter case") << "" << QByteArray("/usr/bin/QUORVANE\0", 18) << "" << "quorvane.EXE" << true;
    QTest::newRow("process name only") << "" << QByteArray() << "Quorvane\n" << "Quorvane.exe" << true;
    // The exe link and the short name both show the loader; only the first argument, with its .exe
    // ending, gives the program away.
    QTest::newRow("windows name under a loader")
        << "/usr/bin/loader" << QByteArray("C:/Apps/Quorvane.exe\0", 21) << "loader" << "Quorvane.exe" << true;
    // Linux adds " (deleted)" to the link's target once the binary has been removed or replaced;
    // the process still runs and must be found.
    QTest::newRow("deleted binary") << "/opt/q/Quorvane (deleted)" << QByteArray() << "" << "Quorvane.exe" << true;
    QTest::newRow("full path asked") << "/opt/q/Quorvane" << QByteArray() << "" << "/opt/q/Quorvane" << true;
    // When a full path is asked for, the same file name in another folder is not a match.
    QTest::newRow("other full path asked") << "/opt/q/Quorvane" << QByteArray() << "" << "/srv/Quorvane" << false;
    QTest::newRow("similar name") << "/usr/bin/Quorvanex" << QByteArray("Quorvanex\0", 10) << "Quorvanex"
                                  << "Quorvane.exe" << false;
    // The name stands in the second argument, as for a file being edited; only the first one names
    // the program.
    QTest::newRow("name as an argument") << "/usr/bin/vim" << QByteArray("vim\0Quorvane\0", 13) << "vim"
                                         << "Quorvane.exe" << false;
    QTest::newRow("kernel thread") << "" << QByteArray() << "kworker/0:1\n" << "Quorvane.exe" << false;
}

void TestStowmereLogic::processTableIsMatchedByNameOrFullPath()
{
    QFETCH(QString, exe);
    QFETCH(QByteArray, cmdline);
    QFETCH(QString, comm);
    QFETCH(QString, asked);
    QFETCH(bool, running);

    const QString proc = Scratch(QStringLiteral("proc"));
    const QString pid = proc + QStringLiteral("/4242");
    QVERIFY(QDir().mkpath(pid));
    // This folder holds the name asked for in most rows, so a check that did not limit itself to
    // numbered folders would give a false match.
    QVERIFY(QDir().mkpath(proc + QStringLiteral("/self")));
    WriteFiles(proc, {{QStringLiteral("4242/cmdline"), cmdline}, {QStringLiteral("4242/comm"), comm.toUtf8()},
                      {QStringLiteral("self/comm"), "Quorvane\n"}}); // not a process folder
    // The link's target need not exist, since a link can be read without being followed. An empty
    // text makes no link, as when another user's process hides it.
    if (!exe.isEmpty())
        QVERIFY(QFile::link(exe, pid + QStringLiteral("/exe")));
    QCOMPARE(TProcessCheck(proc).IsProcessRunning(asked), running);
}

void TestStowmereLogic::aRunningProgramIsFoundInTheRealProcessTable()
{
    // A name of its own, so that a Quorvane some other test starts cannot interfere.
    const QString name = QStringLiteral("QvProbe%1").arg(QCoreApplication::applicationPid());
    // Seven letters and a process id of up to seven digits stay within the 15 characters that
    // Linux keeps of a process name.
    const QString program = Scratch(name);
    // A copy under its own name makes the kernel report that name, in the exe link as well as in
    // the command line.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const TProcessCheck processes;
    // Asked before the start, so that a later match can only come from the process started here.
    QVERIFY(!processes.IsProcessRunning(name + QStringLiteral(".exe")));

    QProcess running;
    running.start(program, {QStringLiteral("30")});
    QVERIFY(running.waitForStarted(HangGuard::LimitMs()));
    QVERIFY(processes.IsProcessRunning(name + QStringLiteral(".exe")));
    QVERIFY(processes.IsProcessRunning(name.toUpper()));
    QVERIFY(processes.IsProcessRunning(program));
    // One letter more must not match, so the comparison is not by prefix.
    QVERIFY(!processes.IsProcessRunning(name + QStringLiteral("x")));
    // The 30 seconds only have to outlast the checks; the process is not left to run to its end.
    running.kill();
    QVERIFY(running.waitForFinished(HangGuard::LimitMs()));
    QV_TRY_VERIFY(!processes.IsProcessRunning(name + QStringLiteral(".exe")));
}

void TestStowmereLogic::runAndWaitWaitsAndPassesItsOwnPath()
{
    const QString marker = Scratch(QStringLiteral("marker"));
    // The script waits before it writes its own path and argument count. If RunAndWait returned
    // without waiting, the marker would not be there yet.
    QVERIFY(WriteScript(Scratch(QStringLiteral("Mendrel")),
                "sleep 0.3\nprintf '%s|%s' \"$0\" \"$#\" > '" + QFile::encodeName(marker) + "'\n"));
    // The name is asked for with ".exe" but the file is called "Mendrel", so the ending has to be
    // dropped on this platform.
    QVERIFY(SiblingProgramExists(FHome.Scratch(), QStringLiteral("Mendrel.exe")));
    QVERIFY(!SiblingProgramExists(FHome.Scratch(), QStringLiteral("Quorvane.exe")));

    QVERIFY(RunAndWait(SiblingProgramPath(FHome.Scratch(), QStringLiteral("Mendrel.exe"))));
    QFile written(marker);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The shell's $0 is the path the script was started by, and "|0" shows that no arguments were
    // passed.
    QCOMPARE(QString::fromUtf8(written.readAll()), Scratch(QStringLiteral("Mendrel")) + QStringLiteral("|0"));
    // A program that cannot be started gives false at once.
    QVERIFY(!RunAndWait(Scratch(QStringLiteral("nothing here"))));
}

// Folder layouts relative to a scratch root: the tool stands in "tool"
// folder; the programs written there (executable unless named with "!");
// "path" is the search path; the program that must be found, or "" for none.
void TestStowmereLogic::quorvaneIsFoundAsItFindsTheTool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("found");
    QTest::newRow("installed: both in bin") << "usr/bin" << QStringList{"usr/bin/Quorvane"} << QStringList{}
                                            << "Quorvane.exe" << "usr/bin/Quorvane";
    QTest::newRow("build tree") << "build/backup-tool" << QStringList{"build/ui/Quorvane"} << QStringList{}
                                << "Quorvane.exe" << "build/ui/Quorvane";
    // The first folder of the search path does not exist and must be passed over, not end the
    // search.
    QTest::newRow("on the PATH") << "tool" << QStringList{"elsewhere/Quorvane"}
                                 << QStringList{"nothing here", "elsewhere"} << "Quorvane" << "elsewhere/Quorvane";
    // With both places filled, the program beside the tool wins over the one in the build tree.
    QTest::newRow("beside before the build tree")
        << "build/backup-tool" << QStringList{"build/backup-tool/Quorvane", "build/ui/Quorvane"} << QStringList{}
        << "Quorvane.exe" << "build/backup-tool/Quorvane";
    QTest::newRow("build tree before the PATH")
        << "build/backup-tool" << QStringList{"build/ui/Quorvane", "elsewhere/Quorvane"} << QStringList{"elsewhere"}
        << "Quorvane.exe" << "build/ui/Quorvane";
    // A file of the right name that cannot be executed does not count, and the search moves on to
    // the path.
    QTest::newRow("not executable beside") << "usr/bin" << QStringList{"!usr/bin/Quorvane", "elsewhere/Quorvane"}
                                           << QStringList{"elsewhere"} << "Quorvane.exe" << "elsewhere/Quorvane";
    QTest::newRow("nowhere") << "tool" << QStringList{"elsewhere/Quorvane"} << QStringList{} << "Quorvane.exe" << "";
    // The same two places that serve for Quorvane hold a Mendrel here, and neither may be used:
    // this program is accepted beside the tool or not at all.
    QTest::newRow("the updater only beside the tool")
        << "build/backup-tool" << QStringList{"build/ui/Mendrel", "elsewhere/Mendrel"} << QStringList{"elsewhere"}
        << "Mendrel.exe" << "";
}

void TestStowmereLogic::quorvaneIsFoundAsItFindsTheTool()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, path);
    QFETCH(QString, program);
    QFETCH(QString, found);
    // A root of its own for each row, removed at the end, so no layout can be found from another
    // row.
    QTemporaryDir root;
    const auto at = [&root](const QString& relative) { return root.filePath(relative); };
    QVERIFY(QDir().mkpath(at(tool)));
    // A copy is taken because the "!" mark is stripped from the name before it is used as a path.
    for (QString p : programs) {
        const bool executable = !p.startsWith(QLatin1Char('!'));
        p.remove(QLatin1Char('!'));
        QVERIFY(QDir().mkpath(QFileInfo(at(p)).absolutePath()));
        // WriteScript makes the file executable; the marked ones lose that permission again just
        // below.
        QVERIFY(WriteScript(at(p), "exit 0\n"));
        if (!executable)
            QVERIFY(QFile::setPermissions(at(p), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QStringList searchPath;
    for (const QString& folder : path)
        searchPath << at(folder);
    const QString result = FindProgram(at(tool), program, searchPath);
    // Canonical paths are compared because the program may be found by a route such as
    // "build/backup-tool/../ui". Empty texts are kept apart, so "not found" equals only "not
    // found".
    QCOMPARE(result.isEmpty() ? QString() : QFileInfo(result).canonicalFilePath(),
             found.isEmpty() ? QString() : QFileInfo(at(found)).canonicalFilePath());
}

// The core application type is enough, since these tests open no window.
STOWMERE_TEST_MAIN(TestStowmereLogic, QCoreApplication)
#include "tst_StowmereLogic.moc"
