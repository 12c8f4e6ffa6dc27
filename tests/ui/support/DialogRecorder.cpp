/*
 * Routes dialogs, file choosers, desktop opens, program starts and quits into one object's lists
 * and counters, by installing handlers on static seams. The answer methods fill two queues
 * beforehand, and each dialog or chooser takes one entry from the front of its own queue. The
 * handlers point back to the object, so the destructor replaces them with defaults that hold no
 * such pointer.
 */
#include "DialogRecorder.h"

#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/ProgramRunner.h"
#include "base/TdMessageBase.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
// A dialog of neither message type is still recorded, with an empty text.
QString dialogText(QDialog& dialog)
{
    if (auto* m = qobject_cast<TdMessageBase*>(&dialog))
        return m->MessageText();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        return box->text();
    return {};
}
} // namespace

DialogRecorder::DialogRecorder()
{
    DialogSeam::SetDialogHandler([this](QDialog& dialog) {
        // Recorded before the answer runs, so a handler that reads `shown` finds its own dialog
        // there.
        shown.append({QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(), dialogText(dialog)});
        if (m_answers.empty())
            return static_cast<int>(QDialog::Rejected);
        // Taken off the queue before it is called, so an answer that opens another dialog gets the
        // next entry and not itself.
        auto next = std::move(m_answers.front());
        m_answers.pop_front();
        return next(dialog);
    });
    DialogSeam::SetFileNameHandler([this](const QString&, const QString& path, const QString&) {
        chooserPaths.append(path);
        if (m_files.empty())
            return QString();
        QString next = m_files.front();
        m_files.pop_front();
        return next;
    });
    DesktopOpen::SetHandler([this](const QString& target) { opened.append(target); });
    ProgramRunner::SetStartHandler([this](const QString& program) {
        started.append(program);
        return startSucceeds;
    });
    ProgramRunner::SetQuitHandler([this] { ++quitCalls; });
}

DialogRecorder::~DialogRecorder()
{
    // Brings back the defaults, not the handlers of a recorder made earlier, so recorders do not
    // nest.
    InstallDefaults();
}

void DialogRecorder::answer(int result)
{
    m_answers.push_back([result](QDialog&) { return result; });
}

void DialogRecorder::answerWith(std::function<int(QDialog&)> handler)
{
    m_answers.push_back(std::move(handler));
}

void DialogRecorder::chooseFile(const QString& fileName)
{
    m_files.push_back(fileName);
}

void DialogRecorder::pickInFileDialog(const QString& fileName)
{
    answerWith([fileName](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        chooser->selectFile(fileName);
        return int(QDialog::Accepted);
    });
}

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QStringList DialogRecorder::captions() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.caption;
    return out;
}

void DialogRecorder::InstallDefaults()
{
    DialogSeam::SetDialogHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    DialogSeam::SetFileNameHandler([](const QString&, const QString&, const QString&) { return QString(); });
    DesktopOpen::SetHandler([](const QString&) {});
    // Reports a failed start, while a new recorder reports success until `startSucceeds` is
    // cleared.
    ProgramRunner::SetStartHandler([](const QString&) { return false; });
    ProgramRunner::SetQuitHandler([] {});
}
