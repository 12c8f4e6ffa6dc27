// The analysis settings dialog and the sitemap import dialog.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "pageanalysis/AnalysisOptions.h"
#include "pageanalysis/TdAnalysisSettings.h"
#include "pageanalysis/TdXmlSitemapImport.h"
#include "settings/TAppSettings.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Exercises the analysis settings dialog and the sitemap import dialog by finding widgets by
// object name and then clicking and typing in them. Answers for nested dialogs are queued first,
// in the order those dialogs will open, and then the button that opens them is clicked. The tests
// share one settings object, the settings store and the word list file. init() clears the stored
// analysis values and loads again before each test, so that no test sees what another saved.
const char* const kBoxes[] = {"cbGoogleRank", "cbAlexaRank", "cbProcessWords", "cbUseIgnoreList"};

// Returns the words in row order, so a comparison checks the sorting as well as the content.
QStringList items(const TdAnalysisSettings& d)
{
    QStringList out;
    auto* list = named<QListWidget>(d, "lbIgnoreList");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Prepares the answer for an input dialog that opens later. The word is captured by value because
// the callback runs after this function has returned. The cast to a reference throws if a
// different kind of dialog appears, so that one is not accepted by mistake.
void typeWord(DialogRecorder& dialogs, const QString& word)
{
    dialogs.answerWith([word](QDialog& d) {
        auto& input = dynamic_cast<QInputDialog&>(d);
        input.setTextValue(word);
        return int(QDialog::Accepted);
    });
}

// Works like typeWord(), but for a file chooser: call it before the click that opens the chooser.
void pickFile(DialogRecorder& dialogs, const QString& path)
{
    dialogs.answerWith([path](QDialog& d) {
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        chooser.selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Removes just the keys that start with "AS-" and the word list file; other settings stay as they
// are. A word list file that does not exist is no problem, since QFile::remove() then merely
// returns false.
void clearStore()
{
    auto s = SettingsStore::open();
    for (const QString& key : s->childKeys())
        if (key.startsWith(QLatin1String("AS-")))
            s->remove(key);
    QFile::remove(AnalysisOptions::WordListPath());
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPageAnalysisDialogs : public QObject
{
    Q_OBJECT

    // The program's one settings object, as the main window hands it on.
    TAppSettings settings;

private slots:
    void init()
    {
        clearStore();
        // The settings object outlives a single test, so it has to load again or it would keep the
        // previous test's values in memory.
        settings.Load();
    }

    void missingValuesShowEveryOptionOnAndSaveStoresThem()
    {
        // A switch turned off earlier, then removed from the file: on again.
        TAnalysisSwitches off;
        off.FetchGoogle = off.FetchAlexa = off.AnalyzeWords = off.UseIgnoreList = false;
        // Turning the switches off first gives the check its meaning: a Load() that left old
        // values in memory would be caught.
        QVERIFY(settings.SetAnalysisSwitches(off));
        clearStore();
        settings.Load();
        QCOMPARE(settings.AnalysisSwitches(), TAnalysisSwitches());

        TdAnalysisSettings d(settings);
        for (const char* box : kBoxes)
            QVERIFY(!named<QCheckBox>(d, box)->isChecked()); // the form itself starts off
        d.ReadOptions();
        for (const char* box : kBoxes)
            QVERIFY2(named<QCheckBox>(d, box)->isChecked(), box);
        // The word list file was removed by clearStore(), so these 38 are the built-in words.
        QCOMPARE(items(d).size(), 38);

        // Created after the earlier SetAnalysisSwitches(), so that the count covers the save
        // alone.
        QSignalSpy changed(&settings, &TAppSettings::changed);
        named<QCheckBox>(d, "cbAlexaRank")->click();
        named<QPushButton>(d, "btnSave")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The single signal expected below covers both the click on Save and this call.
        QVERIFY(d.WriteOptions());
        QCOMPARE(changed.count(), 1);
        TAnalysisSwitches expected;
        expected.FetchAlexa = false;
        QCOMPARE(settings.AnalysisSwitches(), expected);
        // Saved with the rest of the settings: a fresh load reads them back.
        TAppSettings reloaded;
        // A second settings object can get the values only from the store, which shows that they
        // were saved and not just kept in memory.
        reloaded.Load();
        QCOMPARE(reloaded.AnalysisSwitches(), expected);
        QCOMPARE(reloaded.Values(), settings.Values());
        {
            auto s = SettingsStore::open();
            for (const char* key : {"AS-FetchGoogle", "AS-FetchAlexa", "AS-AnalyzeWords", "AS-WordIgnoreList"})
                QVERIFY2(s->contains(QLatin1String(key)), key);
        }
        // The built-in list, sorted, one word a line ending in CR LF, as UTF-8.
        QStringList sorted = AnalysisOptions::BuiltInWords();
        sorted.sort();
        // join() puts CR LF between the words; the one added after it ends the last line.
        QCOMPARE(readAll(AnalysisOptions::WordListPath()), (sorted.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    }

    void addingWordsLowerCasesAndRefusesDuplicates()
    {
        DialogRecorder dialogs;
        TdAnalysisSettings d(settings);
        d.ReadOptions();
        // Trimmed and lower-cased this is "the", which is already listed, so the count stays at
        // 38. Two dialogs appear: first the input, then the message about the duplicate.
        typeWord(dialogs, QStringLiteral("  The  "));
        named<QPushButton>(d, "bAddWord")->click();
        QCOMPARE(dialogs.captions().last(), QStringLiteral("Adding new word"));
        QCOMPARE(dialogs.texts().last(),
                 QStringLiteral("This word already exists in the list <br><br>Word has been skipped"));
        QCOMPARE(dialogs.shown.first().caption, QStringLiteral("Add new word"));
        QCOMPARE(items(d).size(), 38);

        // Stored as "widget", which is new: 38 + 1 = 39.
        typeWord(dialogs, QStringLiteral(" Widget "));
        named<QPushButton>(d, "bAddWord")->click();
        QVERIFY(items(d).contains(QStringLiteral("widget")));
        QCOMPARE(items(d).size(), 39);
        QStringList sorted = items(d);
        sorted.sort();
        QCOMPARE(items(d), sorted);

        // Delete works on the selected word only.
        auto* del = named<QPushButton>(d, "bDeleteWord");
        QVERIFY(!del->isEnabled());
        auto* list = named<QListWidget>(d, "lbIgnoreList");
        list->setCurrentItem(list->findItems(QStringLiteral("widget"), Qt::MatchExactly).first());
        QVERIFY(del->isEnabled());
        del->click();
        QVERIFY(!items(d).contains(QStringLiteral("widget")));
    }

    void importSkipsCaseInsensitiveDuplicatesAndReadsByteOrderMarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // UTF-16 with its mark: a listed word in capitals, a new one kept as written, a blank line.
            QString text = QStringLiteral("THE\r\nYour\r\n\r\n Größe\r\nthe\r\n");
            // FF FE marks little-endian UTF-16. utf16() gives the units in the machine's own byte
            // order, which agrees with the mark on a little-endian machine. A unit takes two
            // bytes, hence size() * 2.
            f.write("\xFF\xFE");
            f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        DialogRecorder dialogs;
        TdAnalysisSettings d(settings);
        d.ReadOptions();
        dialogs.answer(QDialog::Rejected); // keep the current items
        pickFile(dialogs, path);
        named<QPushButton>(d, "bImportList")->click();
        QCOMPARE(dialogs.captions().first(), QStringLiteral("Confirm.."));
        // Of the five lines, "THE", "Your" and "the" match listed words when case is ignored and
        // the blank line is skipped. One new word remains, so 38 becomes 39, and its leading space
        // is kept.
        QCOMPARE(items(d).size(), 39);
        QVERIFY(items(d).contains(QStringLiteral(" Größe")));

        // Yes empties the list first; a file that cannot be read adds nothing and says so.
        dialogs.answer(QDialog::Accepted);
        pickFile(dialogs, path);
        named<QPushButton>(d, "bImportList")->click();
        // With the list emptied first, "THE" and "Your" are new and keep their capitals, and the
        // later "the" repeats "THE". The word with the leading space sorts first.
        QCOMPARE(items(d), (QStringList{QStringLiteral(" Größe"), QStringLiteral("THE"), QStringLiteral("Your")}));

        QFile::setPermissions(path, QFileDevice::Permissions());
        // A user with special rights can open the file even without permissions; this part is then
        // skipped.
        if (!QFile(path).open(QIODevice::ReadOnly)) {
            dialogs.answer(QDialog::Rejected);
            pickFile(dialogs, path);
            named<QPushButton>(d, "bImportList")->click();
            QCOMPARE(dialogs.texts().last(),
                     QStringLiteral("Unable to open that file, is it being used by something else?"));
            QCOMPARE(items(d).size(), 3);
        }
    }

    void exportWritesTheListAndAUtf8FileIsReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        DialogRecorder dialogs;
        TdAnalysisSettings d(settings);
        d.ReadOptions();
        // A word outside ASCII, so that the check of the exported bytes can tell UTF-8 from a
        // one-byte encoding.
        typeWord(dialogs, QStringLiteral("größe"));
        named<QPushButton>(d, "bAddWord")->click();
        dialogs.chooseFile(path);
        named<QPushButton>(d, "bExportList")->click();
        QStringList lines;
        QVERIFY(AnalysisOptions::ReadWordFile(path, lines));
        QCOMPARE(lines, items(d));
        // C3 B6 and C3 9F are the UTF-8 bytes of the two non-ASCII letters. The literal is split
        // because the "e" after \x9F would otherwise be read as another hex digit.
        QVERIFY(readAll(path).contains("gr\xC3\xB6\xC3\x9F" "e\r\n"));
    }

    void sitemapAddressesAreNormalisedAndChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no scheme") << "www.site.test/sitemap.xml" << "http://www.site.test/sitemap.xml" << true;
        QTest::newRow("axd") << "https://site.test/map.axd" << "https://site.test/map.axd" << true;
        QTest::newRow("txt") << "http://site.test/sitemap.txt" << "http://site.test/sitemap.txt" << false;
        QTest::newRow("upper-case XML") << "http://site.test/SITEMAP.XML" << "http://site.test/SITEMAP.XML" << false;
        QTest::newRow("empty") << "   " << "" << false;
    }

    void sitemapAddressesAreNormalisedAndChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        DialogRecorder dialogs;
        TdXmlSitemapImport d;
        auto* edit = named<QLineEdit>(d, "edSitemap");
        QCOMPARE(edit->text(), TdXmlSitemapImport::ExampleAddress);
        // The click empties the field while it holds the example address; without it the typed
        // text would be added to the example.
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->text().isEmpty());
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), shown);
        // A QDialog that was never closed also reports Rejected, so for a refused address this
        // shows only that OK did not go through.
        QCOMPARE(d.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!accepted) {
            QCOMPARE(dialogs.captions(), QStringList{QStringLiteral("Invalid Url")});
            QVERIFY(d.isVisible() || d.result() == QDialog::Rejected); // still open: never closed with OK
        } else {
            QVERIFY(dialogs.shown.isEmpty());
            QCOMPARE(d.Sitemap(), shown);
        }
    }

    void sitemapOptionsAndButtons()
    {
        TdXmlSitemapImport d;
        QVERIFY(!d.DeleteExisting() && !d.ScanMetaKeywords());
        named<QCheckBox>(d, "cbDeleteExisting")->click();
        named<QCheckBox>(d, "cbScanMetaKeywords")->click();
        QVERIFY(d.DeleteExisting() && d.ScanMetaKeywords());
        named<QPushButton>(d, "btnImportFromSitemap")->click(); // the example address is valid
        QCOMPARE(d.result(), int(QDialog::Accepted));
        TdXmlSitemapImport e;
        named<QPushButton>(e, "btnCancel")->click();
        QCOMPARE(e.result(), int(QDialog::Rejected));
    }

    void bothDialogsFitTheSmallScreen()
    {
        TdAnalysisSettings options(settings);
        // Fills the form first, so that its size is measured with the words in the list.
        options.ReadOptions();
        TdXmlSitemapImport sitemap;
        for (QDialog* d : std::initializer_list<QDialog*>{&options, &sitemap}) {
            d->adjustSize();
            // The height limit is 768 - 80 = 688. The object name in the message tells which of
            // the two dialogs is too large.
            QVERIFY2(d->width() <= 1366 && d->height() <= 768 - 80, qPrintable(d->objectName()));
        }
    }
};

QV_UI_TEST_MAIN(TestPageAnalysisDialogs)
#include "test_pa_dialogs.moc"
