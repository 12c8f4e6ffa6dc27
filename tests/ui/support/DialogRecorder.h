#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the program's modal dialogs in tests. While a recorder lives, every
// dialog that would run modally is recorded (its class, caption and text) and
// answered from the queue; with an empty queue it is rejected (a question
// then answers No). File choosers take their names from their own queue
// (empty: cancelled). Desktop opens and program starts are recorded too.
class DialogRecorder
{
public:
    struct Shown
    {
        QString className;
        QString caption;
        QString text;
    };

    DialogRecorder();
    ~DialogRecorder();

    // The next dialog closes with `result`.
    void answer(int result);
    // The next dialog is handed to `handler`, whose return value is its result.
    void answerWith(std::function<int(QDialog&)> handler);
    // The next file chooser returns `fileName`.
    void chooseFile(const QString& fileName);
    // The next dialog, a file dialog run as a dialog (an import's chooser),
    // selects `fileName` and is accepted; any other dialog is rejected.
    void pickInFileDialog(const QString& fileName);

    QList<Shown> shown;
    QStringList chooserPaths; // the path each file chooser opened at
    QStringList opened;   // what was handed to the desktop
    QStringList started;  // programs started
    int quitCalls = 0;
    bool startSucceeds = true;

    QStringList texts() const;
    QStringList captions() const;

    // The seams' behaviour when no recorder lives: reject, cancel, record nothing.
    static void InstallDefaults();

private:
    std::deque<std::function<int(QDialog&)>> m_answers;
    std::deque<QString> m_files;
};
