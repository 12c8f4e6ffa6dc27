/*
 * Builds the dialog for the page-analysis switches and the list of ignored words. Edits stay in
 * the widgets: SetOptions fills them from a TAnalysisOptions, Options gathers them into a new one,
 * and nothing reaches m_settings until WriteOptions is called. The order of calls is ReadOptions
 * before the dialog is shown and WriteOptions after it was accepted, since Save only closes it.
 * Typed and imported words both pass HasWord, so neither way adds a word twice, whatever its case.
 */
#include "pageanalysis/TdAnalysisSettings.h"

#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "pageanalysis/PageDialogs.h"
#include "util/ProgramLog.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTextFilter = QStringLiteral("Text Files (*.txt)");
}

TdAnalysisSettings::TdAnalysisSettings(TAppSettings& settings, QWidget* parent)
    : TfBase(parent)
    , m_settings(settings)
{
    FormCreate();
    setObjectName(QStringLiteral("dlgAnalysisSettings"));
    setWindowTitle(QStringLiteral("Analysis Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    AdvGroupBox1 = new QGroupBox(QStringLiteral("Options"), this);
    auto* options = new QVBoxLayout(AdvGroupBox1);
    cbGoogleRank = new QCheckBox(QStringLiteral("Fetch Google Page Rank"), AdvGroupBox1);
    cbAlexaRank = new QCheckBox(QStringLiteral("Fetch Alexa Traffic Rank"), AdvGroupBox1);
    cbProcessWords = new QCheckBox(QStringLiteral("Analyze pages words"), AdvGroupBox1);
    cbUseIgnoreList = new QCheckBox(QStringLiteral("Use word ignore list"), AdvGroupBox1);
    for (QCheckBox* c : {cbGoogleRank, cbAlexaRank, cbProcessWords, cbUseIgnoreList})
        options->addWidget(c);
    layout->addWidget(AdvGroupBox1);

    AdvGroupBox2 = new QGroupBox(QStringLiteral("List of words to ignore"), this);
    auto* words = new QHBoxLayout(AdvGroupBox2);
    lbIgnoreList = new QListWidget(AdvGroupBox2);
    // The list keeps itself sorted, so rows do not follow the order of entry, and Words returns
    // the sorted order.
    lbIgnoreList->setSortingEnabled(true);
    lbIgnoreList->setMinimumHeight(200);
    words->addWidget(lbIgnoreList, 1);
    auto* wordButtons = new QVBoxLayout;
    // Each action is owned by the dialog and runs one private method, which must take nothing and
    // return nothing to fit the pointer type.
    const auto makeAction = [this](const QString& caption, void (TdAnalysisSettings::*run)()) {
        auto* action = new QAction(caption, this);
        action->setToolTip(caption);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    aAddWord = makeAction(QStringLiteral("Add Word"), &TdAnalysisSettings::AddWord);
    aDeleteWord = makeAction(QStringLiteral("Delete Word"), &TdAnalysisSettings::DeleteWord);
    aImportList = makeAction(QStringLiteral("Import List"), &TdAnalysisSettings::ImportList);
    aExportList = makeAction(QStringLiteral("Export List"), &TdAnalysisSettings::ExportList);
    bAddWord = FormParts::ActionButton(aAddWord, QStringLiteral("bAddWord"), AdvGroupBox2);
    bDeleteWord = FormParts::ActionButton(aDeleteWord, QStringLiteral("bDeleteWord"), AdvGroupBox2);
    bImportList = FormParts::ActionButton(aImportList, QStringLiteral("bImportList"), AdvGroupBox2);
    bExportList = FormParts::ActionButton(aExportList, QStringLiteral("bExportList"), AdvGroupBox2);
    for (QPushButton* b : {bAddWord, bDeleteWord, bImportList, bExportList}) {
        b->setToolTip(b->text());
        wordButtons->addWidget(b);
    }
    wordButtons->addStretch(1);
    words->addLayout(wordButtons);
    layout->addWidget(AdvGroupBox2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Accepting only closes the dialog with a result; storing the options is left to the caller.
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Nothing is current at first, so there is nothing to delete; the connection below switches
    // the action when the current row changes.
    aDeleteWord->setEnabled(false);
    connect(lbIgnoreList, &QListWidget::currentRowChanged, this,
            [this] { aDeleteWord->setEnabled(lbIgnoreList->currentItem() != nullptr); });
    QV_NAME_WIDGETS(AdvGroupBox1, cbGoogleRank, cbAlexaRank, cbProcessWords, cbUseIgnoreList, AdvGroupBox2,
                    lbIgnoreList, btnSave, btnCancel);
}

void TdAnalysisSettings::ReadOptions()
{
    SetOptions(AnalysisOptions::Read(m_settings));
}

bool TdAnalysisSettings::WriteOptions()
{
    QString error;
    if (AnalysisOptions::Write(m_settings, Options(), &error))
        return true;
    ProgramLog::LogFailure(QStringLiteral("Analysis settings"), error);
    // Messages here can carry HTML line breaks, so the error is escaped; otherwise an ampersand or
    // angle bracket in it could be read as markup.
    ShowStopMessageCaption(QStringLiteral("Analysis Settings"), error.toHtmlEscaped());
    return false;
}

TAnalysisOptions TdAnalysisSettings::Options() const
{
    TAnalysisOptions o;
    o.Switches.FetchGoogle = cbGoogleRank->isChecked();
    o.Switches.FetchAlexa = cbAlexaRank->isChecked();
    o.Switches.AnalyzeWords = cbProcessWords->isChecked();
    o.Switches.UseIgnoreList = cbUseIgnoreList->isChecked();
    o.IgnoreList = Words();
    return o;
}

// Replaces the whole state of the dialog. The list is cleared before the words are added, so a
// second call does not double them.
void TdAnalysisSettings::SetOptions(const TAnalysisOptions& options)
{
    cbGoogleRank->setChecked(options.Switches.FetchGoogle);
    cbAlexaRank->setChecked(options.Switches.FetchAlexa);
    cbProcessWords->setChecked(options.Switches.AnalyzeWords);
    cbUseIgnoreList->setChecked(options.Switches.UseIgnoreList);
    lbIgnoreList->clear();
    lbIgnoreList->addItems(options.IgnoreList);
}

QStringList TdAnalysisSettings::Words() const
{
    QStringList words;
    for (int i = 0; i < lbIgnoreList->count(); ++i)
        words << lbIgnoreList->item(i)->text();
    return words;
}

// Compares whole entries without regard to case: "SEO" is found when the list holds "seo", but not
// when it holds only "seo tools".
bool TdAnalysisSettings::HasWord(const QString& word) const
{
    for (int i = 0; i < lbIgnoreList->count(); ++i)
        if (lbIgnoreList->item(i)->text().compare(word, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TdAnalysisSettings::AddWord()
{
    QString word;
    if (!PageDialogs::InputText(this, QStringLiteral("Add new word"), QStringLiteral("Word:"), word))
        return;
    // Typed words are kept in lower case without outer blanks: " Page Rank " becomes "page rank".
    // Blanks alone become empty and are dropped without a message.
    word = word.toLower().trimmed();
    if (word.isEmpty())
        return;
    if (HasWord(word)) {
        ShowInfoMessageCaption(QStringLiteral("Adding new word"),
                               QStringLiteral("This word already exists in the list <br><br>Word has been skipped"));
        return;
    }
    lbIgnoreList->addItem(word);
}

void TdAnalysisSettings::DeleteWord()
{
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null does nothing, so
    // no check for a current item is needed.
    delete lbIgnoreList->currentItem();
    // Deleting the last word leaves no current item, so the action is set again from the list as
    // it is now.
    aDeleteWord->setEnabled(lbIgnoreList->currentItem() != nullptr);
}

void TdAnalysisSettings::ImportList()
{
    if (lbIgnoreList->count() > 0
        && AskQuestionCaption(QStringLiteral("Confirm.."), QStringLiteral("Do you want to remove the current items first?")))
        lbIgnoreList->clear();
    const QString path = PageDialogs::OpenFileName(this, QStringLiteral("Import List"), kTextFilter);
    if (path.isEmpty())
        return;
    QStringList lines;
    if (!AnalysisOptions::ReadWordFile(path, lines)) {
        qWarning("Word list %s could not be read", qPrintable(path));
        ShowStopMessage(QStringLiteral("Unable to open that file, is it being used by something else?"));
        return;
    }
    // The check runs against the growing list, so repeats inside the file are dropped too: "Shop",
    // "shop" and an empty line add only "Shop" to an empty list. Unlike AddWord, this loop neither
    // trims a line nor changes its case.
    for (const QString& line : lines)
        if (!line.isEmpty() && !HasWord(line))
            lbIgnoreList->addItem(line);
}

void TdAnalysisSettings::ExportList()
{
    // Exports what the dialog shows, including edits that were not saved to the settings.
    const QString path = PageDialogs::SaveFileName(this, QStringLiteral("Export List"), QStringLiteral("words.txt"),
                                                   kTextFilter, QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    QString error;
    if (!AnalysisOptions::WriteWordFile(path, Words(), &error)) {
        qWarning("%s", qPrintable(error));
        ShowStopMessage(error.toHtmlEscaped());
    }
}
