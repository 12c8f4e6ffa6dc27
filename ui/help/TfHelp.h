#pragma once

#include <QWidget>

class QLabel;
class QTreeWidget;
class TAppSettings;
class TBrowserView;

// The help page: six topics and the pane that shows the chosen topic's video page.
class TfHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TfHelp(const TAppSettings& settings, QWidget* parent = nullptr);

    void ExpandAllTopics();
    QString VideoUrl() const { return m_videoUrl; }

signals:
    // "Got a Question?": the main window opens the support form.
    void ContactSupportRequested();

private:
    void tvHelpTopicsClick();

    const TAppSettings& m_settings;
    QTreeWidget* tvHelpTopics = nullptr;
    TBrowserView* wbHelpVideo = nullptr;
    QLabel* lbContactSupport = nullptr;
    QString m_videoUrl;
};
