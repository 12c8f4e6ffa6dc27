/*
 * Builds the support form, checks its fields and posts them in the background. Submitting trims
 * the fields, validates them, fills a request and hands it to m_post; the answer comes back to
 * Submitted, which closes the form on success and leaves it open on failure. The submit action is
 * disabled while a post is running, so one form has at most one post under way.
 */
#include "help/TdContactSupport.h"

#include "base/FormParts.h"
#include "base/MakerSite.h"
#include "base/MessageDialogs.h"
#include "help/SystemDetails.h"
#include "net/TWebStuff.h"
#include "util/Clock.h"
#include "util/Encoding.h"
#include "util/ProgramLog.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used both as the hint in the empty subject box and as the message when no subject is chosen, so
// the two read the same.
const QString kPleaseSelect = QStringLiteral("Please select a subject");
}

TdContactSupport::TdContactSupport(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdContactSupport"));
    setWindowTitle(QStringLiteral("Contact Support"));
    // setWindowFlags replaces the whole set of flags, so Qt::Dialog has to be named again along
    // with the title bar hints.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only the width is fixed; the height comes from the layout.
    setFixedWidth(520);

    aSubmit = new QAction(QStringLiteral("Submit"), this);
    aClose = new QAction(QStringLiteral("Close"), this);
    connect(aSubmit, &QAction::triggered, this, &TdContactSupport::aSubmitExecute);
    connect(aClose, &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    auto* connection = new QLabel(QStringLiteral("This form requires an internet connection to work. "
                                                 "<span style=\"color:#2F6F73; text-decoration: underline;\">"
                                                 "Check yours here.</span>"),
                                  this);
    connection->setCursor(Qt::PointingHandCursor);
    layout->addWidget(connection);

    auto* details = new QGroupBox(QStringLiteral("Your details"), this);
    auto* detailsForm = new QFormLayout(details);
    edName = new QLineEdit(details);
    edName->setObjectName(QStringLiteral("edName"));
    edEmail = new QLineEdit(details);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    detailsForm->addRow(QStringLiteral("Your name"), edName);
    detailsForm->addRow(QStringLiteral("Your email address"), edEmail);
    layout->addWidget(details);

    auto* question = new QGroupBox(QStringLiteral("Question"), this);
    auto* questionForm = new QFormLayout(question);
    cbSubjects = new QComboBox(question);
    cbSubjects->setObjectName(QStringLiteral("cbSubjects"));
    QStringList subjects{QStringLiteral("General Question"), QStringLiteral("Order Question"),
                         QStringLiteral("Login/Password Question"), QStringLiteral("Video Request"),
                         QStringLiteral("Feature Request")};
    // Sorted before they are added, so the list shows in alphabetical order whatever the order
    // above.
    subjects.sort();
    cbSubjects->addItems(subjects);
    cbSubjects->setPlaceholderText(kPleaseSelect);
    // Adding entries to an empty box selects the first one. The selection is cleared afterwards so
    // that the hint shows and ValidationMessage can tell that the user has not chosen yet.
    cbSubjects->setCurrentIndex(-1);
    mNotes = new QPlainTextEdit(question);
    mNotes->setObjectName(QStringLiteral("mNotes"));
    mNotes->setMinimumHeight(140);
    questionForm->addRow(QStringLiteral("Subject"), cbSubjects);
    questionForm->addRow(QStringLiteral("Message"), mNotes);
    layout->addWidget(question, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSubmit = FormParts::ActionButton(aSubmit, QStringLiteral("btnSubmit"), this);
    // Enter in one of the line edits submits the form; in the message box it still starts a new
    // line.
    btnSubmit->setDefault(true);
    btnClose = FormParts::ActionButton(aClose, QStringLiteral("btnClose"), this);
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
}

// Reads the fields as they stand, without trimming, so aSubmitExecute trims them first. On an
// untouched form every check fails and the text about a real email address is returned.
QString TdContactSupport::ValidationMessage() const
{
    // Every check runs; the last one that fails is the one reported.
    QString message;
    const QString email = edEmail->text();
    if (edName->text().isEmpty())
        message = QStringLiteral("Your name is not allowed to be blank");
    if (email.isEmpty())
        message = QStringLiteral("Your email is not allowed to be blank");
    if (mNotes->toPlainText().isEmpty())
        message = QStringLiteral("A message would be helpful");
    if (cbSubjects->currentIndex() < 0)
        message = kPleaseSelect;
    if (!email.contains(QLatin1Char('@')) || email.size() < 5)
        message = QStringLiteral("We need a real email address so we can reply to you");
    return message;
}

void TdContactSupport::aSubmitExecute()
{
    // The trimmed texts are written back into the fields, so the checks, the post and the user all
    // see the same values. A name of spaces only becomes empty here and fails its check.
    edName->setText(edName->text().trimmed());
    edEmail->setText(edEmail->text().trimmed());
    mNotes->setPlainText(mNotes->toPlainText().trimmed());
    const QString failed = ValidationMessage();
    if (!failed.isEmpty()) {
        ShowStopMessageCaption(QStringLiteral("Unable to submit form"), failed);
        return;
    }

    // Shared because both lambdas below keep a copy: the request must outlive this method and last
    // until the background post has ended.
    auto http = std::make_shared<TWebStuff>();
    http->AddFormField(QStringLiteral("Name"), edName->text());
    http->AddFormField(QStringLiteral("Email"), edEmail->text());
    http->AddFormField(QStringLiteral("Subject"), cbSubjects->currentText());
    http->AddFormField(QStringLiteral("Message"), mNotes->toPlainText());
    // The details hold several lines ended by carriage returns; Base64 turns them into plain
    // characters for the form field.
    http->AddFormField(QStringLiteral("ExtraInfo"), Base64Encode(SystemDetails::Text()));
    // The request watches the flag that belongs to m_post, which is how cancelling the background
    // job reaches a transfer already under way.
    http->SetStopFlag(&m_post.CancelFlag());
    const QString url = MakerSite::SupportHost() + QStringLiteral("/program_report/support.php?")
                        + QString::number(Clock::instance().randomInt(0, 4999));
    // Disabled before the post starts, so a second click cannot send the form twice.
    aSubmit->setEnabled(false);
    // Post fails on no answer, an empty body and any status of 400 or more.
    m_post.Start([http, url] { return http->Post(url); },
                 [this, http](const TOffThreadResult<TWebReply>& answer) {
                     // Enabled again whatever the outcome and before Submitted runs, so after a
                     // failure the user can try again with the fields still filled in.
                     aSubmit->setEnabled(true);
                     // A job that failed without giving a reply is turned into a failed reply, so
                     // Submitted has one kind of failure to handle.
                     Submitted(answer.Ok() ? answer.Value : TWebReply::Failed(answer.Failure));
                 });
}

// Only success closes the dialog, with the accepted result. On failure the reason goes to the log
// first and then into the message, and the form stays open with its text.
void TdContactSupport::Submitted(const TWebReply& answer)
{
    if (answer.Ok()) {
        ShowGeneralMessage(QStringLiteral("Success"),
                           QStringLiteral("Message sent OK. We will get back to you shortly regarding your query."));
        accept();
        return;
    }
    const QString reason = answer.Failure();
    ProgramLog::LogFailure(QStringLiteral("TdContactSupport"), QStringLiteral("The form was not sent: ") + reason);
    ShowStopMessageCaption(QStringLiteral("Error sending form"),
                           WithReason(QStringLiteral("<b>An error occured while trying to send the form.</b> "
                                                     "<br><br>Please check your connection on the settings page"),
                                      reason));
}
