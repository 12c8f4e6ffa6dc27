#pragma once

#include "keywords/KeywordListRules.h"
#include "keywords/TKeywordTableModel.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TCircularProgress;
class TKeywordJob;
class TdBusyMessage;

// The "Keyword Sorter" page: a main list of keywords with a search count
// each, filled from a file, from pasted text or by the keyword finder,
// thinned out by word count, length, search count or repetition, sorted,
// and split into the keywords that match a search text and those that do
// not. Either part can replace the main list or be saved as a set into a
// text area that can be saved to a file or copied to the clipboard.
//
// Every long operation runs away from the window thread on a copy of the
// list, behind a modal busy window with Cancel; a cancelled or failed one
// leaves the lists as they were.
class TfKeywordSorter : public QWidget
{
    Q_OBJECT
public:
    explicit TfKeywordSorter(QWidget* parent = nullptr);
    ~TfKeywordSorter() override;

    // For the keyword finder: the main list's size, adding rows (keyword,
    // count), emptying the whole page, and refreshing the captions.
    int KeywordCount() const;
    void AppendKeywords(const TKeywordRows& rows);
    void ClearAll();
    void UpdateCounts();
    // A list operation runs.
    bool IsBusy() const;

    // The operations "Do it" offers, as the drop-down lists them.
    static QStringList ActionItems();

signals:
    // A list operation ended and its result is in the lists (tests wait for it).
    void operationEnded();

private:
    // A list file that could not be read: logged and shown with the reason.
    void ShowFileError(const QString& error);
    void BuildForm();
    void CreateActions();
    QGroupBox* KeywordListGroup(const QString& title, QTableView*& view, TKeywordTableModel* model,
                                QPushButton*& replace, QPushButton*& save, int tag);

    void ToggleBusy();
    // Runs `work` off the window thread behind the busy window; `apply`
    // takes its result over on the window thread when it completed. The
    // busy window first says `firstText`, by default the first of the main
    // list's keywords, until the work tells its progress.
    void RunListJob(const QString& title,
                    std::function<bool(const std::atomic_bool&, const KeywordListRules::Progress&)> work,
                    std::function<void()> apply, bool cancellable = true, const QString& firstText = QString());

    void btnDoActionClick();
    void aImportFromFileExecute();
    void aImportFromClipboardExecute();
    void aPasteExecute();
    // Pasted text (a comma starts a new line) added to the main list through the clipboard file.
    void ImportPastedText(QString text);
    void aSaveToFileExecute();
    void aSortAlphabeticalExecute();
    void RemoveByRule(KeywordListRules::TRemoveRule rule, const QString& caption, const QString& prompt,
                      const QString& defaultText, const std::function<QString(int removed, qint64 number)>& report);
    void aRemoveDuplicatesExecute();
    void aSearchExecute();
    void aAbortExecute();
    void SaveAsSet(int tag);
    void ReplaceKeywords(int tag);
    void aSaveSetsExecute();
    void aCopyClipboardExecute();
    void aDeletekeywordExecute();

    TKeywordTableModel* m_main = nullptr;
    TKeywordTableModel* m_matching = nullptr;
    TKeywordTableModel* m_nonMatching = nullptr;
    // The field delimiter of the main list; null until a read settles it.
    QChar m_delimiter;
    bool m_searching = false;

    TKeywordJob* m_job = nullptr;
    TdBusyMessage* m_busy = nullptr;

    QGroupBox* Keywords = nullptr;
    QTableView* lvKeywords = nullptr;
    QToolButton* btnSaveKeywords = nullptr;
    QToolButton* btnLoadKeywords = nullptr;
    QComboBox* advAction = nullptr;
    QPushButton* btnDoAction = nullptr;
    TCircularProgress* advProgress = nullptr;
    QLineEdit* eKeywordSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QComboBox* cbFilterType = nullptr;
    QGroupBox* gbMatching = nullptr;
    QTableView* lvMatching = nullptr;
    QPushButton* btnReplaceMatching = nullptr;
    QPushButton* btnSaveMatching = nullptr;
    QGroupBox* gbNonMatching = nullptr;
    QTableView* lvUnmatching = nullptr;
    QPushButton* btnReplaceUnMatching = nullptr;
    QPushButton* btnSaveUnMatching = nullptr;
    QPlainTextEdit* mSets = nullptr;
    QToolButton* bSaveSets = nullptr;
    QToolButton* btnCopyClipboard = nullptr;
    QToolButton* btnClearSets = nullptr;

    QAction* aSortAlphabetical = nullptr;
    QAction* aImportFromFile = nullptr;
    QAction* aClearAll = nullptr;
    QAction* aSaveToFile = nullptr;
    QAction* aRemoveDuplicates = nullptr;
    QAction* aImportFromClipboard = nullptr;
    QAction* aRemoveMoreThenxWords = nullptr;
    QAction* aSearch = nullptr;
    QAction* aAbort = nullptr;
    QAction* aRemoveMoreThenxChars = nullptr;
    QAction* aDeletekeyword = nullptr;
    QAction* aRemoveLessThanXWords = nullptr;
    QAction* aRemoveLessThanSearchCount = nullptr;
    QAction* aRemoveMoreThanSearchCount = nullptr;
    QAction* aSaveSets = nullptr;
    QAction* aCopyClipboard = nullptr;
    QAction* aClearSets = nullptr;
    QAction* aPaste = nullptr;
    QMenu* pmKeywords = nullptr;
};
