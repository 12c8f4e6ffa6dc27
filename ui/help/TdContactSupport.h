#pragma once

#include "base/OffThread.h"
#include "base/TfBase.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TWebReply;
class TWebStuff;

// The support form: a question with the user's name, e-mail and subject,
// posted to the maker's support endpoint together with the system details.
class TdContactSupport : public TfBase
{
    Q_OBJECT
public:
    explicit TdContactSupport(QWidget* parent = nullptr);

    // The message of the last failing check of the fields, or "" when they pass.
    QString ValidationMessage() const;

private:
    void aSubmitExecute();
    void Submitted(const TWebReply& answer);

    QLineEdit* edName = nullptr;
    QLineEdit* edEmail = nullptr;
    QComboBox* cbSubjects = nullptr;
    QPlainTextEdit* mNotes = nullptr;
    QPushButton* btnSubmit = nullptr;
    QPushButton* btnClose = nullptr;
    QAction* aSubmit = nullptr;
    QAction* aClose = nullptr;
    // The post runs in the background; closing the form stops it.
    TOffThread m_post;
};
