// Message dialogs, the busy indicator and the grid helpers.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "base/GridHelpers.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "base/TdMsgGeneral.h"
#include "base/TdMsgQuestion.h"
#include "base/UiLook.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

// Drives the message and question dialogs, the circular progress indicator, the shared colours and
// the grid-clearing helper, and checks what a user would see. Where a routine opens a dialog
// itself, a DialogRecorder gives the prepared answer and its record is read after the routine
// returns. Two tests build the dialog themselves and show it, because keyboard focus needs an
// exposed window. The slots ending in _data supply the rows for the slot of the same name.
class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // The number selects a case in the switch below. Cases 0 and 1 pass no caption, so they expect
    // the default "Quorvane". An empty picture name means that none of the three picture labels
    // may be visible.
    void routinesUseTheirCaptionAndPicture_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("picture");
        QTest::newRow("ShowInfoMessage") << 0 << "Quorvane" << "iInformationImage";
        QTest::newRow("ShowStopMessage") << 1 << "Quorvane" << "iStopImage";
        QTest::newRow("ShowGeneralMessage") << 2 << "Saved" << "iGeneralImage";
        QTest::newRow("ShowInfoMessageCaption") << 3 << "Saved" << "iInformationImage";
        QTest::newRow("ShowStopMessageCaption") << 4 << "Saved" << "iStopImage";
        QTest::newRow("kind outside 0..2") << 5 << "Saved" << "";
    }
    void routinesUseTheirCaptionAndPicture()
    {
        QFETCH(int, which);
        QFETCH(QString, caption);
        QFETCH(QString, picture);
        DialogRecorder dialogs;
        QStringList visiblePictures;
        bool okIsDefault = false;
        // The dialog is examined from inside the callback and the findings are copied to locals. A
        // dialog of another type is rejected and leaves okIsDefault false, so the last check
        // fails.
        dialogs.answerWith([&](QDialog& d) {
            if (!qobject_cast<TdMsgGeneral*>(&d))
                return int(QDialog::Rejected);
            // isVisibleTo() tells whether the label would show once its dialog does, so the answer
            // does not depend on the dialog being on screen yet.
            for (const char* name : {"iGeneralImage", "iInformationImage", "iStopImage"})
                if (named<QLabel>(d, name)->isVisibleTo(&d))
                    visiblePictures << QString::fromLatin1(name);
            auto* ok = named<QPushButton>(d, "btnOK");
            okIsDefault = ok->isDefault() && ok->text() == QLatin1String("OK");
            return int(QDialog::Accepted);
        });
        const QString text = QStringLiteral("Line one<br>and <b>bold</b>");
        switch (which) {
        case 0: ShowInfoMessage(text); break;
        case 1: ShowStopMessage(text); break;
        case 2: ShowGeneralMessage(caption, text); break;
        case 3: ShowInfoMessageCaption(caption, text); break;
        case 4: ShowStopMessageCaption(caption, text); break;
        // Kind 7 lies outside 0..2: the dialog must still open with its caption and text, but
        // without a picture.
        default: ShowMessageDialog(caption, text, 7); break;
        }
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, caption);
        QCOMPARE(dialogs.shown[0].text, text);
        QCOMPARE(visiblePictures, picture.isEmpty() ? QStringList() : QStringList{picture});
        QVERIFY(okIsDefault);
    }

    void questionAnswersTrueOnlyForYes()
    {
        DialogRecorder dialogs;
        // The answer is set before the call, because the question is already answered when
        // AskQuestion() returns.
        dialogs.answer(QDialog::Accepted);
        QVERIFY(AskQuestion(QStringLiteral("Go on?")));
        dialogs.answer(QDialog::Rejected);
        QVERIFY(!AskQuestionCaption(QStringLiteral("Backup"), QStringLiteral("Go on?")));
        QCOMPARE(dialogs.captions(), (QStringList{"Quorvane", "Backup"}));
    }

    void questionClosedByTheWindowButtonIsNo()
    {
        TdMsgQuestion dialog;
        dialog.SetMessage(QStringLiteral("Quorvane"), QStringLiteral("Close?"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuard::LimitMs()));
        // Focus and default button are checked separately: No holds the focus while Yes is the
        // default button.
        QCOMPARE(QApplication::focusWidget(), named<QWidget>(dialog, "btnNo"));
        QVERIFY(named<QPushButton>(dialog, "btnYes")->isDefault());
        // Closing a visible QDialog goes through reject(), so the result is the same as for No.
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void messageTextIsHtml()
    {
        TdMsgGeneral dialog;
        dialog.SetMessage(QStringLiteral("Quorvane"), QStringLiteral("a<br><b>b</b>"));
        QCOMPARE(named<QLabel>(dialog, "lbMessage")->textFormat(), Qt::RichText);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuard::LimitMs()));
        QCOMPARE(QApplication::focusWidget(), named<QWidget>(dialog, "btnOK"));
        // These are lower bounds, so a larger dialog passes too.
        QVERIFY(dialog.width() >= 475);
        QVERIFY(dialog.height() >= 161);
    }

    void sharedLookColours()
    {
        InitProgressAppearance();
        // A failed QVERIFY leaves the test here, so the pointer is not dereferenced below when it
        // is null.
        QVERIFY(ProgressAppearance);
        QCOMPARE(ProgressAppearance->ActiveSegments, QColor(0xC6, 0xF3, 0xEE));
        QCOMPARE(ProgressAppearance->InactiveSegments, QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(ProgressAppearance->TransitionSegments, QColor(0x93, 0xC4, 0xBE));
        QCOMPARE(AccentColor, QColor(0x50, 0x8B, 0x8E));
        QCOMPARE(PanelColor, QColor(0xEE, 0xF8, 0xF0));
    }

    void circularProgressEnabledAndVisibleTogether()
    {
        QWidget page;
        auto* progress = new TCircularProgress(&page);
        // isVisible() is true only when the parents are shown as well, so the page has to be shown
        // before the indicator is checked.
        page.show();
        ShowCircularProgress(progress, true);
        QVERIFY(progress->isVisible() && progress->isEnabled());
        ShowCircularProgress(progress, false);
        QVERIFY(!progress->isVisible() && !progress->isEnabled());
    }

    void clearGridLeavesOneEmptyRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("120 rows") << 120;
        QTest::newRow("one row") << 1;
        QTest::newRow("no rows") << 0;
    }
    void clearGridLeavesOneEmptyRow()
    {
        QFETCH(int, rows);
        QTableWidget grid(rows, 3);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(QStringLiteral("x"));
                item->setBackground(Qt::red);
                // setItem() hands the item over to the grid, which deletes it.
                grid.setItem(r, c, item);
            }
        ClearGridStretch(&grid, 1);
        QCOMPARE(grid.rowCount(), 1);
        // A cell without an item and a cell whose item has empty text both count as empty.
        for (int c = 0; c < 3; ++c)
            QVERIFY(!grid.item(0, c) || grid.item(0, c)->text().isEmpty());
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QV_UI_TEST_MAIN(TestMessages)
#include "test_messages.moc"
