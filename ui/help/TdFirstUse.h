#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TAppSettings;
class TBrowserView;

// The tip window shown the first times a tool section opens: the section's
// tutorial page, until the user ticks "Don't show this again". The settings
// say whether videos open in the desktop browser.
class TdFirstUse : public QDialog
{
    Q_OBJECT
public:
    explicit TdFirstUse(const TAppSettings& settings, QWidget* parent = nullptr);

    void ShowTopic(const QString& shortName);

    QString CurrentTopic() const { return m_currentTopic; }
    QString VideoUrl() const { return m_videoUrl; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void btnCloseClick();

    const TAppSettings& m_settings;
    TBrowserView* wbTutorial = nullptr;
    QCheckBox* cbDontshow = nullptr;
    QPushButton* btnClose = nullptr;
    QString m_currentTopic;
    QString m_videoUrl;
};
