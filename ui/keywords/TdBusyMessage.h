#pragma once

#include "base/TfBase.h"

#include <QTimer>

class QLabel;
class QPushButton;
class TCircularProgress;

// The small busy window the keyword pages show while a long list operation
// runs: a title, a message, the busy indicator and an optional Cancel. It is
// modal to the program, so nothing else is pressed meanwhile, and the caller
// creates it, drives it and frees it.
class TdBusyMessage : public TfBase
{
    Q_OBJECT
public:
    explicit TdBusyMessage(QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    void SetMessageText(const QString& text);
    void SetCancelVisible(bool visible);
    void SetProgressVisible(bool visible);
    // Shows the window (without a modal loop of its own) and keeps it in
    // front; false hides it.
    void SetActive(bool active);
    bool Cancelled() const { return m_cancelled; }

    QString TitleText() const;
    QString MessageText() const;

signals:
    void cancelRequested();

private:
    void btnCancelClick();

    QLabel* lbTitleText = nullptr;
    QLabel* lbMessageText = nullptr;
    TCircularProgress* advProgress = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer tStayOnTop;
    bool m_cancelled = false;
    QString m_title;
};
