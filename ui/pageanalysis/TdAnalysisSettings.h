#pragma once

#include "base/TfBase.h"
#include "pageanalysis/AnalysisOptions.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class TAppSettings;

// Edits the page-analysis options and the words the word count leaves out.
class TdAnalysisSettings : public TfBase
{
    Q_OBJECT
public:
    explicit TdAnalysisSettings(TAppSettings& settings, QWidget* parent = nullptr);

    // Loads the stored options and word list into the dialog.
    void ReadOptions();
    // Stores the dialog's options and word list; a failure is shown and logged.
    bool WriteOptions();

    TAnalysisOptions Options() const;

private:
    void SetOptions(const TAnalysisOptions& options);
    bool HasWord(const QString& word) const;
    void AddWord();
    void DeleteWord();
    void ImportList();
    void ExportList();
    QStringList Words() const;

    TAppSettings& m_settings;
    QGroupBox* AdvGroupBox1 = nullptr;
    QCheckBox* cbGoogleRank = nullptr;
    QCheckBox* cbAlexaRank = nullptr;
    QCheckBox* cbProcessWords = nullptr;
    QCheckBox* cbUseIgnoreList = nullptr;
    QGroupBox* AdvGroupBox2 = nullptr;
    QListWidget* lbIgnoreList = nullptr;
    QAction* aAddWord = nullptr;
    QAction* aDeleteWord = nullptr;
    QAction* aImportList = nullptr;
    QAction* aExportList = nullptr;
    QPushButton* bAddWord = nullptr;
    QPushButton* bDeleteWord = nullptr;
    QPushButton* bImportList = nullptr;
    QPushButton* bExportList = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
};
