#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QPushButton;
class TAppSettings;
class TBrowserView;

// The tip window shown the first times a tool section opens: the section's
// tutorial page, until the user ticks "Don't show this again". The settings
// say whether videos open in the desktop browser. It stays on top of the
// program's windows, except while a modal dialog opened after it shows: that
// dialog must be answered first, so it is the one above.
class TdFirstUse : public QDialog
{
    Q_OBJECT
public:
    explicit TdFirstUse(const TAppSettings& settings, QWidget* parent = nullptr);

    void ShowTopic(const QString& shortName);

    QString CurrentTopic() const { return m_currentTopic; }
    QString VideoUrl() const { return m_videoUrl; }

    // True while the tip keeps above the program's other windows.
    bool StaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnCloseClick();
    // Sets the stay-on-top hint of the shown tip without closing it.
    void SetStaysOnTop(bool on);
    void ModalShown(QWidget* dialog);
    void ModalHidden(QWidget* dialog);

    const TAppSettings& m_settings;
    TBrowserView* wbTutorial = nullptr;
    QCheckBox* cbDontshow = nullptr;
    QPushButton* btnClose = nullptr;
    QString m_currentTopic;
    QString m_videoUrl;
    // Modal dialogs shown since the tip left the top.
    QList<QPointer<QWidget>> m_modals;
    bool m_restacking = false;
};
