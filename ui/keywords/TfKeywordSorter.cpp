/*
 * Holds a main list of keywords with counts and lets the user import, sort, thin out, search and
 * save it. Longer operations take a copy of the main rows or start an empty result, hand it to
 * RunListJob, and put it back in the model when the work has completed, so a cancelled import,
 * sort or removal leaves the main list as it was. A search splits the main list into a matching
 * and a non-matching list, either of which can replace the main list or be added as text to the
 * saved sets. The actions must exist before the form, which binds its buttons to them.
 */
#include "keywords/TfKeywordSorter.h"

#include "base/DialogSeam.h"
#include "base/KeywordListFile.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "base/TdClipboardPaste.h"
#include "keywords/KeywordDialogs.h"
#include "keywords/KeywordViews.h"
#include "keywords/TKeywordJob.h"
#include "keywords/TdBusyMessage.h"
#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using KeywordListRules::TRemoveRule;

namespace {

// The same text is an entry of ActionItems and the choice that BuildForm and ClearAll select, so
// it is kept in one place: setCurrentText on a list that cannot be edited does nothing when no
// entry matches.
const QString kSortItem = QStringLiteral("Sort alphabetically");
// Until a file's lines are counted there is no "of" to tell.
const QString kReadingFile = QStringLiteral("Reading the keyword file");
// Separator entries of the operation list. BuildForm recognises them by their first three dashes,
// so their length is free but that beginning is not.
const QString kDashes48 = QString(48, QLatin1Char('-'));
const QString kDashes49 = QString(49, QLatin1Char('-'));

// With a default action the button takes its icon, tooltip and enabled state from the action and
// triggers it on a click. That is why the icon is set on the action and not on the button.
QToolButton* iconButton(QAction* action, QStyle::StandardPixmap icon, QWidget* parent)
{
    action->setIcon(parent->style()->standardIcon(icon));
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

// The page's standard progress text: processing(3, 250) gives "Processing keyword 3 of 250".
QString processing(int done, int total)
{
    return QStringLiteral("Processing keyword %1 of %2").arg(done).arg(total);
}

// A list file's rows, blank ones left out; the progress counts the file's
// own lines, whatever list the page holds meanwhile. False when the file
// could not be read (with the reason) or the read was cancelled (without).
bool readListFile(const QString& fileName, TKeywordRows& rows, QChar& delimiter, QString& error,
                  const std::atomic_bool& cancel, const KeywordListRules::Progress& progress)
{
    QString text;
    if (!KeywordListFile::ReadText(fileName, text, error, &cancel))
        return false;
    // ReadRows gets no cancel flag, so a cancel that comes during this step still ends in true.
    // Callers therefore test the flag once more before they let the rows through.
    rows = KeywordListFile::ReadRows(text, delimiter, progress);
    KeywordListRules::RemoveEmptyRows(rows);
    return true;
}

} // namespace

// The order matters: BuildForm hands the models to the views and the actions to the buttons, and
// UpdateCounts writes to group boxes that BuildForm creates.
TfKeywordSorter::TfKeywordSorter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TfKeywordSorter"));
    const QStringList headers{QStringLiteral("Keyword"), QStringLiteral("Count")};
    m_main = new TKeywordTableModel(headers, 2, this);
    m_matching = new TKeywordTableModel(headers, 1, this);
    m_nonMatching = new TKeywordTableModel(headers, 1, this);
    m_job = new TKeywordJob(this);
    CreateActions();
    BuildForm();
    UpdateCounts();
}

TfKeywordSorter::~TfKeywordSorter() = default;

// btnDoActionClick pairs these entries with its own list of actions by position. Adding, removing
// or moving an entry here needs the same change there, separators included.
QStringList TfKeywordSorter::ActionItems()
{
    return {QStringLiteral("Import from file (.txt, .csv)"),
            QStringLiteral("Import from clipboard"),
            QStringLiteral("Save keywords to text\\csv file"),
            kDashes48,
            kSortItem,
            kDashes49,
            QStringLiteral("Remove phrases with less than x words"),
            QStringLiteral("Remove phrases with more than x words"),
            QStringLiteral("Remove phrases with less than x search count"),
            QStringLiteral("Remove phrases with more than x search count"),
            QStringLiteral("Remove phrases with more than x characters"),
            QStringLiteral("Remove duplicate phrases"),
            kDashes49,
            QStringLiteral("Reset keyword list"),
            QStringLiteral("Clear ALL")};
}

void TfKeywordSorter::CreateActions()
{
    // Creates one action, owned by the page, and stores it in the member passed by reference. A
    // null slot leaves the action unconnected, for those that are wired to a lambda or to a widget
    // that does not exist yet.
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QString& hint,
                       void (TfKeywordSorter::*slot)()) {
        action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (!hint.isEmpty())
            action->setToolTip(hint);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
    };
    make(aSortAlphabetical, "aSortAlphabetical", QStringLiteral("Sort Alphabetical"), {},
         &TfKeywordSorter::aSortAlphabeticalExecute);
    make(aImportFromFile, "aImportFromFile", QStringLiteral("Import From File"), QStringLiteral("Import from File"),
         &TfKeywordSorter::aImportFromFileExecute);
    make(aClearAll, "aClearAll", QStringLiteral("Clear All"), {}, &TfKeywordSorter::ClearAll);
    make(aSaveToFile, "aSaveToFile", QStringLiteral("Save To File"), QStringLiteral("Save to File"),
         &TfKeywordSorter::aSaveToFileExecute);
    make(aRemoveDuplicates, "aRemoveDuplicates", QStringLiteral("Remove Duplicates"), {},
         &TfKeywordSorter::aRemoveDuplicatesExecute);
    make(aImportFromClipboard, "aImportFromClipboard", QStringLiteral("Import From Clipboard"), {},
         &TfKeywordSorter::aImportFromClipboardExecute);
    make(aSearch, "aSearch", QStringLiteral("Search"), {}, &TfKeywordSorter::aSearchExecute);
    make(aAbort, "aAbort", QStringLiteral("Abort"), {}, &TfKeywordSorter::aAbortExecute);
    make(aDeletekeyword, "aDeletekeyword", QStringLiteral("Delete Keyword"), {},
         &TfKeywordSorter::aDeletekeywordExecute);
    make(aSaveSets, "aSaveSets", QStringLiteral("Save Sets"), QStringLiteral("Save sets to text file"),
         &TfKeywordSorter::aSaveSetsExecute);
    make(aCopyClipboard, "aCopyClipboard", QStringLiteral("Copy to Clipboard"),
         QStringLiteral("Copy sets to clipboard"), &TfKeywordSorter::aCopyClipboardExecute);
    // No slot here: the action clears mSets directly, and BuildForm makes that connection once the
    // box exists.
    make(aClearSets, "aClearSets", QStringLiteral("Clear Sets"), QStringLiteral("Clear saved sets"), nullptr);
    // Ctrl+V and the main list's menu add the clipboard's keywords as a paste into the dialog does.
    make(aPaste, "aPaste", QStringLiteral("Paste"), QStringLiteral("Add the clipboard's keywords to the list"),
         &TfKeywordSorter::aPasteExecute);
    aPaste->setShortcut(QKeySequence::Paste);
    // With this context the shortcut fires only while a widget that holds the action has the focus
    // itself. BuildForm adds it to the main list alone, so Ctrl+V in the search field or the sets
    // box remains an ordinary text paste.
    aPaste->setShortcutContext(Qt::WidgetShortcut);

    // Builds the closing message from the number removed and the limit: 3 and 2 give "Removed 3
    // items with less than 2 words".
    const auto words = [](int n, qint64 number) {
        return QStringLiteral("Removed %1 items with less than %2 words").arg(n).arg(number);
    };
    // Shared by the word and the character limits, so the text leaves the limit out and the second
    // argument is ignored.
    const auto longLength = [](int n, qint64) { return QStringLiteral("Removed %1 items with long length").arg(n); };
    make(aRemoveLessThanXWords, "aRemoveLessThanXWords", QStringLiteral("Remove with less then x words"), {}, nullptr);
    // The report lambdas are locals of CreateActions, while this handler lives as long as the
    // action; it has to hold them by value.
    connect(aRemoveLessThanXWords, &QAction::triggered, this, [=, this] {
        RemoveByRule(TRemoveRule::LessThanWords, QStringLiteral("Remove with less then:"), QStringLiteral("Less than"),
                     QStringLiteral("2"), words);
    });
    make(aRemoveMoreThenxWords, "aRemoveMoreThenxWords", QStringLiteral("Remove More Then x Words"), {}, nullptr);
    connect(aRemoveMoreThenxWords, &QAction::triggered, this, [=, this] {
        RemoveByRule(TRemoveRule::MoreThanWords, QStringLiteral("Remove with more than:"),
                     QStringLiteral("Greater than"), QStringLiteral("5"), longLength);
    });
    make(aRemoveMoreThenxChars, "aRemoveMoreThenxChars", QStringLiteral("Remove More Then x Chars"), {}, nullptr);
    connect(aRemoveMoreThenxChars, &QAction::triggered, this, [=, this] {
        RemoveByRule(TRemoveRule::MoreThanChars, QStringLiteral("Remove with more than:"),
                     QStringLiteral("Greater than"), QStringLiteral("40"), longLength);
    });
    make(aRemoveLessThanSearchCount, "aRemoveLessThanSearchCount", QStringLiteral("Remove Less Than Search Count"), {},
         nullptr);
    connect(aRemoveLessThanSearchCount, &QAction::triggered, this, [this] {
        RemoveByRule(TRemoveRule::LessThanCount, QStringLiteral("Remove items with less than search count"),
                     QStringLiteral("Less than"), QStringLiteral("1000"), [](int n, qint64 number) {
                         return QStringLiteral("Removed %1 items with less than %2 search count").arg(n).arg(number);
                     });
    });
    make(aRemoveMoreThanSearchCount, "aRemoveMoreThanSearchCount", QStringLiteral("Remove More Than Search Count"), {},
         nullptr);
    connect(aRemoveMoreThanSearchCount, &QAction::triggered, this, [this] {
        // The suggested 0 is a usable answer for this rule only; RemoveByRule ends without doing
        // anything when another rule gets 0.
        RemoveByRule(TRemoveRule::MoreThanCount, QStringLiteral("Remove items with more than search count"),
                     QStringLiteral("More than"), QStringLiteral("0"), [](int n, qint64 number) {
                         return QStringLiteral("Removed %1 items with more than %2 search count").arg(n).arg(number);
                     });
    });

    // Delete acts only while the page has the focus, and asks first.
    aDeletekeyword->setShortcut(QKeySequence::Delete);
    aDeletekeyword->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut needs a widget that holds its action. Held by the page, with the context set
    // above, it also works while one of the three lists has the focus, and aDeletekeywordExecute
    // then finds out which one.
    addAction(aDeletekeyword);
}

// Builds one result list with its two buttons and returns the view and buttons through the
// reference parameters. The tag tells ReplaceKeywords and SaveAsSet which list is meant: 0 for
// matching, any other value for non-matching.
QGroupBox* TfKeywordSorter::KeywordListGroup(const QString& title, QTableView*& view, TKeywordTableModel* model,
                                             QPushButton*& replace, QPushButton*& save, int tag)
{
    auto* group = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(group);
    view = KeywordViews::Make(model, true, group);
    layout->addWidget(view, 1);
    // One button a row: side by side they would not fit two lists beside each other at 1366x768.
    replace = new QPushButton(QStringLiteral("<- Replace keywords"), group);
    save = new QPushButton(QStringLiteral("Save as set"), group);
    layout->addWidget(replace);
    layout->addWidget(save);
    connect(replace, &QPushButton::clicked, this, [this, tag] { ReplaceKeywords(tag); });
    connect(save, &QPushButton::clicked, this, [this, tag] { SaveAsSet(tag); });
    return group;
}

// Runs once, after CreateActions. The widgets get parents as they are made, so Qt deletes them
// with the page.
void TfKeywordSorter::BuildForm()
{
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    Keywords = new QGroupBox(QStringLiteral("Main Keyword List"), this);
    auto* mainLayout = new QVBoxLayout(Keywords);
    lvKeywords = KeywordViews::Make(m_main, false, Keywords);
    // This gives the paste shortcut its widget. The menu below holds the same action, but its
    // entry alone would not make Ctrl+V work in the list.
    lvKeywords->addAction(aPaste);
    pmKeywords = new QMenu(lvKeywords);
    pmKeywords->setObjectName(QStringLiteral("pmKeywords"));
    pmKeywords->addAction(aPaste);
    // With this policy Qt shows no menu itself but sends a signal. For a scrolling view the
    // position in it is relative to the viewport, hence the mapping through viewport() and not
    // through the view.
    lvKeywords->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvKeywords, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmKeywords->popup(lvKeywords->viewport()->mapToGlobal(at)); });
    mainLayout->addWidget(lvKeywords, 1);
    auto* fileButtons = new QHBoxLayout;
    btnLoadKeywords = iconButton(aImportFromFile, QStyle::SP_DialogOpenButton, Keywords);
    btnSaveKeywords = iconButton(aSaveToFile, QStyle::SP_DialogSaveButton, Keywords);
    fileButtons->addWidget(btnLoadKeywords);
    fileButtons->addWidget(btnSaveKeywords);
    fileButtons->addStretch(1);
    mainLayout->addLayout(fileButtons);
    left->addWidget(Keywords, 1);

    auto* modifiers = new QGroupBox(QStringLiteral("List modifiers"), this);
    auto* modLayout = new QVBoxLayout(modifiers);
    advAction = new QComboBox(modifiers);
    advAction->addItems(ActionItems());
    // The dash lines only group the operations: the list skips them and they cannot be chosen.
    if (auto* items = qobject_cast<QStandardItemModel*>(advAction->model()))
        for (int i = 0; i < items->rowCount(); ++i)
            if (QStandardItem* item = items->item(i); item->text().startsWith(QLatin1String("---")))
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    advAction->setToolTip(QStringLiteral("Keyword list modifiers"));
    advAction->setCurrentText(kSortItem);
    modLayout->addWidget(advAction);
    auto* doRow = new QHBoxLayout;
    btnDoAction = new QPushButton(QStringLiteral("Do it"), modifiers);
    advProgress = new TCircularProgress(modifiers);
    // ToggleBusy reads the busy state from the visibility of this widget, so it must start hidden;
    // otherwise the first job would switch the page to idle.
    ShowCircularProgress(advProgress, false);
    doRow->addStretch(1);
    doRow->addWidget(advProgress);
    doRow->addWidget(btnDoAction);
    modLayout->addLayout(doRow);
    left->addWidget(modifiers);
    root->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* search = new QGroupBox(QStringLiteral("Search list for keywords that contain:"), this);
    auto* searchRow = new QHBoxLayout(search);
    eKeywordSearch = new QLineEdit(search);
    cbFilterType = new QComboBox(search);
    // The order counts: aSearchExecute takes index 1 as the broad match.
    cbFilterType->addItems({QStringLiteral("Phrase Match"), QStringLiteral("Broad Match")});
    // A plain button and not one bound to aSearch, because the same button stops the search while
    // one runs. It only borrows its caption from the action.
    btnSearch = new QPushButton(aSearch->text(), search);
    searchRow->addWidget(eKeywordSearch, 1);
    searchRow->addWidget(cbFilterType);
    searchRow->addWidget(btnSearch);
    right->addWidget(search);

    auto* split = new QHBoxLayout;
    // The last argument is the tag, 0 here and 1 below; it has to agree with the tests in
    // ReplaceKeywords and SaveAsSet.
    gbMatching = KeywordListGroup(QStringLiteral("Matching keywords"), lvMatching, m_matching, btnReplaceMatching,
                                  btnSaveMatching, 0);
    gbNonMatching = KeywordListGroup(QStringLiteral("Non-matching keywords"), lvUnmatching, m_nonMatching,
                                     btnReplaceUnMatching, btnSaveUnMatching, 1);
    split->addWidget(gbMatching, 1);
    split->addWidget(gbNonMatching, 1);
    right->addLayout(split, 3);

    auto* sets = new QGroupBox(QStringLiteral("Saved sets"), this);
    auto* setsLayout = new QHBoxLayout(sets);
    mSets = new QPlainTextEdit(sets);
    mSets->setLineWrapMode(QPlainTextEdit::NoWrap);
    mSets->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setsLayout->addWidget(mSets, 1);
    auto* setButtons = new QVBoxLayout;
    bSaveSets = iconButton(aSaveSets, QStyle::SP_DialogSaveButton, sets);
    btnCopyClipboard = iconButton(aCopyClipboard, QStyle::SP_FileDialogDetailedView, sets);
    btnClearSets = iconButton(aClearSets, QStyle::SP_DialogResetButton, sets);
    setButtons->addWidget(bSaveSets);
    setButtons->addWidget(btnCopyClipboard);
    setButtons->addWidget(btnClearSets);
    setButtons->addStretch(1);
    setsLayout->addLayout(setButtons);
    right->addWidget(sets, 2);
    root->addLayout(right, 5);

    const std::initializer_list<std::pair<QObject*, const char*>> names{{Keywords, "Keywords"},
                                                                        {lvKeywords, "lvKeywords"},
                                                                        {btnSaveKeywords, "btnSaveKeywords"},
                                                                        {btnLoadKeywords, "btnLoadKeywords"},
                                                                        {modifiers, "AdvGroupBox2"},
                                                                        {advAction, "advAction"},
                                                                        {btnDoAction, "btnDoAction"},
                                                                        {advProgress, "advProgress"},
                                                                        {search, "AdvGroupBox3"},
                                                                        {eKeywordSearch, "eKeywordSearch"},
                                                                        {btnSearch, "btnSearch"},
                                                                        {cbFilterType, "cbFilterType"},
                                                                        {gbMatching, "gbMatching"},
                                                                        {lvMatching, "lvMatching"},
                                                                        {btnReplaceMatching, "btnReplaceMatching"},
                                                                        {btnSaveMatching, "btnSaveMatching"},
                                                                        {gbNonMatching, "gbNonMatching"},
                                                                        {lvUnmatching, "lvUnmatching"},
                                                                        {btnReplaceUnMatching, "btnReplaceUnMatching"},
                                                                        {btnSaveUnMatching, "btnSaveUnMatching"},
                                                                        {sets, "AdvGroupBox6"},
                                                                        {mSets, "mSets"},
                                                                        {bSaveSets, "bSaveSets"},
                                                                        {btnCopyClipboard, "btnCopyClipboard"},
                                                                        {btnClearSets, "btnClearSets"}};
    // The object names make the widgets reachable through findChild, so they have to stay stable
    // even if a variable is renamed.
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));

    connect(btnDoAction, &QPushButton::clicked, this, &TfKeywordSorter::btnDoActionClick);
    // The choice is made at each click: m_searching is set for a search only, so during another
    // job the button still triggers aSearch, which returns at once.
    connect(btnSearch, &QPushButton::clicked, this, [this] { (m_searching ? aAbort : aSearch)->trigger(); });
    // Enter starts a search but does not stop one: while a job runs, aSearchExecute returns before
    // it changes anything.
    connect(eKeywordSearch, &QLineEdit::returnPressed, aSearch, &QAction::trigger);
    connect(aClearSets, &QAction::triggered, mSets, &QPlainTextEdit::clear);
}

int TfKeywordSorter::KeywordCount() const
{
    return m_main->rowCount();
}

bool TfKeywordSorter::IsBusy() const
{
    return m_job->IsRunning();
}

void TfKeywordSorter::AppendKeywords(const TKeywordRows& rows)
{
    m_main->Append(rows);
}

// The titles show the row counts at the time of the call. RunListJob refreshes them when a job
// ends; ReplaceKeywords, ClearAll and aDeletekeywordExecute change lists outside a job and call
// this themselves.
void TfKeywordSorter::UpdateCounts()
{
    Keywords->setTitle(QStringLiteral("Main Keyword List (%1)").arg(m_main->rowCount()));
    gbMatching->setTitle(QStringLiteral("Matching keywords (%1)").arg(m_matching->rowCount()));
    gbNonMatching->setTitle(QStringLiteral("Non-matching keywords (%1)").arg(m_nonMatching->rowCount()));
}

// Flips between idle and busy, with no argument to say which, so the calls must come in pairs:
// RunListJob makes one before the job starts and one when it has finished.
void TfKeywordSorter::ToggleBusy()
{
    // isVisibleTo tells whether the widget would show if the page did, so the state is also right
    // while the page is hidden, where isVisible would be false in both states.
    if (advProgress->isVisibleTo(this))
        UpdateCounts();
    // The new state is the opposite of the present one: with the progress hidden, busy becomes
    // true, the progress appears and the "Do it" button goes.
    const bool busy = !advProgress->isVisibleTo(this);
    ShowCircularProgress(advProgress, busy);
    btnDoAction->setVisible(!busy);
}

// Runs `work` through m_job and `apply` afterwards on the page, if `work` completed. `work` runs
// away from the window thread, so it may touch only its own copies and shared results, not models
// or widgets; changes to those belong in `apply`. The function returns while the job is still
// running, so both callables must own what they use.
void TfKeywordSorter::RunListJob(const QString& title,
                                 std::function<bool(const std::atomic_bool&, const KeywordListRules::Progress&)> work,
                                 std::function<void()> apply, bool cancellable, const QString& firstText)
{
    // There is one job object and one m_busy, so a second request is dropped without a message.
    // Callers with side effects before this point test the same condition themselves.
    if (m_job->IsRunning())
        return;
    ToggleBusy();
    m_busy = new TdBusyMessage(window());
    m_busy->SetTitle(title);
    // Without a first text the window starts with the main list's size, for example "Processing
    // keyword 1 of 250". Imports pass their own text, as the main list's size says nothing about
    // the file.
    m_busy->SetMessageText(firstText.isEmpty() ? processing(1, m_main->rowCount()) : firstText);
    m_busy->SetCancelVisible(cancellable);
    connect(m_busy, &TdBusyMessage::cancelRequested, m_job, &TKeywordJob::Cancel);
    // The connection is kept so that the end handler can cut it before the busy window is deleted.
    // Left in place until then, a late report could write to a window that is being closed.
    const auto progress = connect(m_job, &TKeywordJob::progressed, m_busy, [this](int done, int total) {
        if (m_busy)
            m_busy->SetMessageText(processing(done, total));
    });
    // The handler has to disconnect itself, but its connection is known only after connect has
    // returned. Both sides therefore share this holder, which is filled in by the assignment
    // below.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(m_job, &TKeywordJob::finished, this,
                    [this, conn, progress, apply = std::move(apply)](bool completed, const QString& error) {
                        // m_job is used again for the next operation. Without this, the next job's
                        // end would also run this operation's `apply` and put old results into the
                        // lists.
                        disconnect(*conn);
                        disconnect(progress);
                        m_busy->SetActive(false);
                        delete m_busy;
                        m_busy = nullptr;
                        // The keyboard goes back to the page the busy window covered.
                        window()->activateWindow();
                        // The page leaves the busy state before any closing message.
                        ToggleBusy();
                        // There are three outcomes: completed work is applied, a job that reports
                        // an error shows it, and a cancelled job without an error text ends
                        // quietly. File errors do not come this way; the imports return true for
                        // them and report them in `apply`.
                        if (completed && apply)
                            apply();
                        else if (!error.isEmpty())
                            ShowStopMessageCaption(QStringLiteral("Keyword list"),
                                                   QStringLiteral("The operation failed:<br>") + error.toHtmlEscaped());
                        // ToggleBusy has already refreshed the titles, but from the lists as they
                        // were before `apply`, so they are counted again.
                        UpdateCounts();
                        // Sent last and for each outcome, so a listener finds the page idle and
                        // the lists and titles up to date.
                        emit operationEnded();
                    });
    // The handlers are connected and the window is up before the job starts, so even a job that
    // ends at once finds everything it has to undo.
    m_busy->SetActive(true);
    m_job->Start(std::move(work));
}

void TfKeywordSorter::btnDoActionClick()
{
    const QString item = advAction->currentText();
    const QStringList items = ActionItems();
    // Matches ActionItems entry by entry, with null where an entry triggers nothing. Choosing
    // "Sort alphabetically" gives index 4 and so aSortAlphabetical.
    const QList<QAction*> operations{aImportFromFile,
                                     aImportFromClipboard,
                                     aSaveToFile,
                                     nullptr,
                                     aSortAlphabetical,
                                     nullptr,
                                     aRemoveLessThanXWords,
                                     aRemoveMoreThenxWords,
                                     aRemoveLessThanSearchCount,
                                     aRemoveMoreThanSearchCount,
                                     aRemoveMoreThenxChars,
                                     aRemoveDuplicates,
                                     nullptr,
                                     nullptr,
                                     aClearAll};
    // The longer dash line occurs twice and indexOf returns the first place, 5, for both. That
    // does no harm, as both places hold null.
    const qsizetype at = items.indexOf(item);
    if (at >= 0 && operations.at(at))
        operations.at(at)->trigger();
}

void TfKeywordSorter::aImportFromFileExecute()
{
    const QString fileName = KeywordDialogs::ChooseOpenFile(this, QStringLiteral("Import keywords"),
                                                            QStringLiteral("Text or CSV Files (*.txt *.csv)"));
    if (fileName.isEmpty())
        return;
    // Read into a new list; the main list changes only when the whole file was read.
    auto result = std::make_shared<TKeywordRows>();
    // Starts from the delimiter in use and is shared by the work and the closing step. m_delimiter
    // itself changes only together with the list, so a failed or cancelled import leaves it alone.
    auto delimiter = std::make_shared<QChar>(m_delimiter);
    auto error = std::make_shared<QString>();
    RunListJob(
        QStringLiteral("Importing keywords"),
        [=](const std::atomic_bool& cancel, const KeywordListRules::Progress& progress) {
            // A failure is shown; a read that was cancelled ends quietly.
            if (!readListFile(fileName, *result, *delimiter, *error, cancel, progress))
                return !error->isEmpty();
            // A cancel during the parsing of the rows is noticed only here. Returning false keeps
            // the closing step from replacing the main list.
            return !cancel.load();
        },
        [=, this] {
            if (!error->isEmpty())
                return ShowFileError(*error);
            m_delimiter = *delimiter;
            m_main->SetRows(std::move(*result));
        },
        true, kReadingFile);
}

void TfKeywordSorter::ShowFileError(const QString& error)
{
    ProgramLog::LogFailure(QStringLiteral("Keyword sorter"), error);
    // The message is shown as rich text, so characters such as < or & in the error must be
    // escaped, while the log above gets the plain text.
    ShowStopMessageCaption(kProductCaption,
                           QStringLiteral("We ran into an error with that file. Please try again<br><br>")
                               + error.toHtmlEscaped());
}

void TfKeywordSorter::aImportFromClipboardExecute()
{
    TdClipboardPaste paste(this);
    if (DialogSeam::Exec(paste) != QDialog::Accepted)
        return;
    // The dialog's text box is looked up by its object name, so the name here must match the one
    // the dialog gives it; without a match nothing is imported.
    if (auto* box = paste.findChild<QPlainTextEdit*>(QStringLiteral("mClipboard")))
        ImportPastedText(box->toPlainText());
}

void TfKeywordSorter::aPasteExecute()
{
    const QString text = QApplication::clipboard()->text();
    // A clipboard without text, or with white space only, is ignored here, before a temporary file
    // or a job is started for it.
    if (!text.trimmed().isEmpty())
        ImportPastedText(text);
}

void TfKeywordSorter::ImportPastedText(QString text)
{
    // RunListJob would refuse too, but only after the file below had been written. Its name is
    // fixed, so a running paste could find its input replaced while reading it.
    if (m_job->IsRunning())
        return;
    // Commas separate keywords in pasted text: "red shoes,blue shoes" becomes two lines. An
    // imported file does not get this step.
    if (text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char(','), QLatin1Char('\n'));
    text = text.trimmed();
    // The pasted text goes through the clipboard file, so it is read exactly
    // as an imported file is.
    const QString pasteFile = TempFolder() + QStringLiteral("cp_paste");
    if (!KeywordListFile::WriteLines(pasteFile, text.split(QLatin1Char('\n')))) {
        ShowStopMessageCaption(QStringLiteral("Unable to create file.."),
                               QStringLiteral("Unable to create temp file, please restart your computer"));
        return;
    }
    // A paste adds to the list, where a file import replaces it. The work appends to this copy, so
    // with 100 rows and 3 pasted keywords the model goes from 100 to 103 in one step, or stays at
    // 100 after a cancel.
    auto rows = std::make_shared<TKeywordRows>(m_main->Rows());
    auto delimiter = std::make_shared<QChar>(m_delimiter);
    auto error = std::make_shared<QString>();
    RunListJob(
        QStringLiteral("Importing keywords"),
        [=](const std::atomic_bool& cancel, const KeywordListRules::Progress& progress) {
            TKeywordRows read;
            if (!readListFile(pasteFile, read, *delimiter, *error, cancel, progress))
                return !error->isEmpty();
            rows->append(read);
            return !cancel.load();
        },
        [=, this] {
            // A paste that could not be read again (too large, say) adds nothing.
            if (!error->isEmpty())
                return ShowFileError(*error);
            m_delimiter = *delimiter;
            m_main->SetRows(std::move(*rows));
        },
        true, kReadingFile);
}

void TfKeywordSorter::aSaveToFileExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Save keywords"), QString(),
                                                         QStringLiteral("Text File (*.txt);;CSV File (*.csv)"),
                                                         QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    // The ending of the chosen name decides the format, not the filter picked in the dialog;
    // "list.CSV" is written as CSV, and any other ending as plain text lines.
    const bool csv = fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const TKeywordRows rows = m_main->Rows();
    // Carries the result of the write to the closing step. The work itself returns true even when
    // writing failed, because the failure message is shown by that step, which runs only after
    // completed work.
    auto written = std::make_shared<bool>(false);
    RunListJob(
        QStringLiteral("Saving keywords"),
        [=](const std::atomic_bool&, const KeywordListRules::Progress&) {
            *written = KeywordListFile::WriteLines(fileName, csv ? KeywordListFile::CsvLines(rows)
                                                                 : KeywordListFile::TextLines(rows));
            return true;
        },
        [=] {
            if (!*written)
                ShowStopMessageCaption(QStringLiteral("Unable to save file"),
                                       QStringLiteral("Ran into a issue saving the file there, please try another "
                                                      "location"));
        },
        false);
}

void TfKeywordSorter::aSortAlphabeticalExecute()
{
    auto rows = std::make_shared<TKeywordRows>(m_main->Rows());
    RunListJob(
        QStringLiteral("Sorting keywords"),
        [=](const std::atomic_bool& cancel, const KeywordListRules::Progress&) {
            KeywordListRules::SortAlphabetically(*rows);
            // The sort takes no cancel flag and runs to its end; a cancel before that only means
            // that the sorted copy is thrown away.
            return !cancel.load();
        },
        [=, this] { m_main->SetRows(std::move(*rows)); });
}

void TfKeywordSorter::RemoveByRule(TRemoveRule rule, const QString& caption, const QString& prompt,
                                   const QString& defaultText,
                                   const std::function<QString(int removed, qint64 number)>& report)
{
    qint64 number = 0;
    if (!KeywordDialogs::AskNumber(this, caption, prompt, defaultText, number))
        return;
    // The count rule "more than" takes 0; the others end at once on it.
    if (number == 0 && rule != TRemoveRule::MoreThanCount)
        return;
    // The rule works on a copy. If RemoveWhere returns false, the closing step does not run and
    // the partly thinned copy is dropped with its count.
    auto rows = std::make_shared<TKeywordRows>(m_main->Rows());
    auto removed = std::make_shared<int>(0);
    RunListJob(
        QStringLiteral("Removing keywords"),
        [=](const std::atomic_bool& cancel, const KeywordListRules::Progress& progress) {
            return KeywordListRules::RemoveWhere(*rows, rule, number, *removed, cancel, progress);
        },
        [=, this] {
            m_main->SetRows(std::move(*rows));
            // Refreshed here as well as in RunListJob, so that the titles behind the message
            // already show the new counts.
            UpdateCounts();
            ShowInfoMessageCaption(QStringLiteral("Removed items OK"), report(*removed, number));
        });
}

void TfKeywordSorter::aRemoveDuplicatesExecute()
{
    auto rows = std::make_shared<TKeywordRows>(m_main->Rows());
    auto removed = std::make_shared<int>(0);
    RunListJob(
        QStringLiteral("Removing duplicates"),
        [=](const std::atomic_bool& cancel, const KeywordListRules::Progress& progress) {
            // The return value goes straight to the job: false means not completed, and the main
            // list keeps its rows.
            return KeywordListRules::RemoveDuplicates(*rows, *removed, cancel, progress);
        },
        [=, this] {
            m_main->SetRows(std::move(*rows));
            UpdateCounts();
            ShowInfoMessageCaption(QStringLiteral("Items removed OK"),
                                   QStringLiteral("Removed %1 duplicate items").arg(*removed));
        });
}

// Empties the lists, the search field and the saved sets without asking, and puts the operation
// list back on its first choice. The match type and the remembered delimiter stay as they are.
void TfKeywordSorter::ClearAll()
{
    mSets->clear();
    eKeywordSearch->clear();
    m_main->Clear();
    m_matching->Clear();
    m_nonMatching->Clear();
    advAction->setCurrentText(kSortItem);
    UpdateCounts();
}

void TfKeywordSorter::aSearchExecute()
{
    // This test must come first. Otherwise the lists would be emptied and the handler below
    // attached to the end of some other job, while RunListJob refused the search.
    if (m_job->IsRunning())
        return;
    // The cleaned text is written back so the user sees what is searched for: "shoes, red" becomes
    // "shoes red".
    const QString search = eKeywordSearch->text().remove(QLatin1Char(','));
    eKeywordSearch->setText(search);
    const bool broad = cbFilterType->currentIndex() == 1;
    const TKeywordRows rows = m_main->Rows();
    auto split = std::make_shared<KeywordListRules::TSplit>();
    m_searching = true;
    btnSearch->setText(aAbort->text());
    m_matching->Clear();
    m_nonMatching->Clear();
    // Stopped or not, the lists show the rows split so far; this runs before
    // the page refreshes its captions.
    connect(
        m_job, &TKeywordJob::finished, this,
        [this, split] {
            // Qt calls handlers in the order they were connected, and RunListJob connects its own
            // later, so the lists are filled before the titles are counted. This cannot be the
            // job's closing step, which is skipped after a cancel, when the partial split should
            // still be shown.
            m_searching = false;
            btnSearch->setText(aSearch->text());
            m_matching->SetRows(std::move(split->Matching));
            m_nonMatching->SetRows(std::move(split->NonMatching));
        },
        Qt::SingleShotConnection);
    RunListJob(QStringLiteral("Searching keywords"),
               [=](const std::atomic_bool& cancel, const KeywordListRules::Progress& progress) {
                   return KeywordListRules::SplitBySearch(rows, search, broad, *split, cancel, progress);
               },
               {});
}

void TfKeywordSorter::aAbortExecute()
{
    // This only asks for the stop. The button caption, m_searching and the lists are put right
    // when the job reports its end.
    m_job->Cancel();
}

void TfKeywordSorter::SaveAsSet(int tag)
{
    const TKeywordTableModel* list = tag == 0 ? m_matching : m_nonMatching;
    // Each set starts with the search field's text as it stands at the click, followed by a line
    // of 32 dashes.
    QStringList lines{eKeywordSearch->text(), QString(32, QLatin1Char('-'))};
    // Walks from the last row to the first, so rows a, b, c are written as c, b, a. Keywords that
    // are blank after trimming are left out.
    for (int i = list->rowCount() - 1; i >= 0; --i) {
        const QString keyword = list->Keyword(i).trimmed();
        if (!keyword.isEmpty())
            lines.append(keyword);
    }
    // The empty last entry makes the joined text end in a line break. With the further break added
    // before earlier text, one blank line separates two sets.
    lines.append(QString());
    const QString earlier = mSets->toPlainText();
    // The newest set goes on top, and anything the user typed into the box is kept below it.
    mSets->setPlainText(lines.join(QLatin1Char('\n')) + (earlier.isEmpty() ? QString() : QLatin1Char('\n') + earlier));
}

void TfKeywordSorter::ReplaceKeywords(int tag)
{
    // A running search has already emptied both result lists, so a replace at that moment would
    // empty the main list too. After other jobs, the closing step could overwrite the replaced
    // rows.
    if (m_job->IsRunning())
        return;
    m_main->SetRows((tag == 0 ? m_matching : m_nonMatching)->Rows());
    UpdateCounts();
}

void TfKeywordSorter::aSaveSetsExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Save sets"), QString(),
                                                         QStringLiteral("Text File (*.txt);;CSV File (*.csv)"),
                                                         QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    // Written directly, without a job, and line by line as the box shows it; a .csv name does not
    // change the contents.
    if (!KeywordListFile::WriteLines(fileName, mSets->toPlainText().split(QLatin1Char('\n'))))
        ShowStopMessageCaption(QStringLiteral("Unable to save file"),
                               QStringLiteral("Ran into a issue saving the file there, please try another location"));
}

void TfKeywordSorter::aCopyClipboardExecute()
{
    QClipboard* clipboard = QApplication::clipboard();
    const QString text = mSets->toPlainText();
    clipboard->clear();
    clipboard->setText(text);
    // setText returns no result, so the text is read back and compared to find out whether the
    // clipboard took it.
    if (clipboard->text() != text)
        ShowStopMessageCaption(QStringLiteral("Copy to clipboard failed"),
                               QStringLiteral("An error occured while trying to copy the text to the clipboard..."
                                              "<br><br>Please use Ctrl-A to select all then Ctrl-C to copy to "
                                              "clipboard... sorry..."));
}

void TfKeywordSorter::aDeletekeywordExecute()
{
    // Jobs work on copies of the rows taken at their start, so a row deleted now could come back
    // when the result is put in place.
    if (m_job->IsRunning())
        return;
    const QList<std::pair<QTableView*, TKeywordTableModel*>> lists{
        {lvKeywords, m_main}, {lvMatching, m_matching}, {lvUnmatching, m_nonMatching}};
    for (const auto& [view, model] : lists) {
        // At most one widget has the focus, so at most one list is handled. With the focus in the
        // search field or the sets box, the loop ends without deleting anything.
        if (!view->hasFocus())
            continue;
        const QList<int> rows = KeywordViews::SelectedRows(view);
        if (rows.isEmpty())
            return;
        // Asked only when rows are selected, with their number, as the removal that follows cannot
        // be undone on this page.
        if (!AskQuestionCaption(QStringLiteral("Delete keywords?"),
                                QStringLiteral("Delete the %1 selected keyword(s) from this list?").arg(rows.size())))
            return;
        model->RemoveRowsAt(rows);
        UpdateCounts();
        return;
    }
}
