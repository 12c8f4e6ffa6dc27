/*
 * Builds the help page: a list of topics on the left, the video viewer and a support link on the
 * right. A click looks the topic up by its title, turns the stored video path into an address and
 * opens it in the viewer or the desktop browser, as the settings and the user decide. The support
 * link only raises a signal, leaving the form to whoever listens.
 */
#include "help/TfHelp.h"

#include "base/OpenInBrowser.h"
#include "base/TBrowserView.h"
#include "help/HelpVideos.h"
#include "settings/BrowserChoice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfHelp::TfHelp(const TAppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TfHelp"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* topics = new QGroupBox(QStringLiteral("Help Topics"), this);
    auto* topicsLayout = new QVBoxLayout(topics);
    tvHelpTopics = new QTreeWidget(topics);
    tvHelpTopics->setObjectName(QStringLiteral("tvHelpTopics"));
    tvHelpTopics->setHeaderHidden(true);
    tvHelpTopics->setRootIsDecorated(false);
    tvHelpTopics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvHelpTopics->setStyleSheet(QStringLiteral("QTreeWidget { border: none; } QTreeWidget::item { padding: 6px; }"));
    // These captions are also the keys of the lookup: a title changed here must match the one in
    // the FirstUse table, or its click finds no video.
    for (const char* title :
         {"Keyword Tools", "Search Engine Tools", "PPC Analysis Tools", "Page Analysis", "SEO Analysis", "Settings"})
        tvHelpTopics->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(title)}));
    topicsLayout->addWidget(tvHelpTopics);
    topics->setFixedWidth(250);
    layout->addWidget(topics);

    auto* video = new QGroupBox(QStringLiteral("Help Video"), this);
    auto* videoLayout = new QVBoxLayout(video);
    wbHelpVideo = new TBrowserView(video);
    wbHelpVideo->setObjectName(QStringLiteral("wbHelpVideo"));
    videoLayout->addWidget(wbHelpVideo, 1);
    // The target "#support" is never opened as a page; it makes the text a link so that the label
    // emits linkActivated.
    lbContactSupport = new QLabel(QStringLiteral("<a href=\"#support\">Got a Question?</a>"), video);
    lbContactSupport->setObjectName(QStringLiteral("lbContactSupport"));
    lbContactSupport->setCursor(Qt::PointingHandCursor);
    lbContactSupport->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    videoLayout->addWidget(lbContactSupport, 0, Qt::AlignRight);
    layout->addWidget(video, 1);

    // Only mouse clicks are connected, so moving through the list with the arrow keys does not
    // load each video passed.
    connect(tvHelpTopics, &QTreeWidget::itemClicked, this, &TfHelp::tvHelpTopicsClick);
    connect(lbContactSupport, &QLabel::linkActivated, this, &TfHelp::ContactSupportRequested);

    wbHelpVideo->Navigate(QStringLiteral("about:blank"));
    ExpandAllTopics();
    // Leaves a plain white page in the viewer until a topic is chosen.
    LoadHtmlIntoBrowser(wbHelpVideo,
                        QStringLiteral("<html><head><style> body { background: #ffffff; border-style:none; "
                                       "} </style><body TOPMARGIN=\"0\" LEFTMARGIN=\"0\" SCROLL=\"no\">"
                                       "&nbsp;</body></html>"));
}

void TfHelp::ExpandAllTopics()
{
    tvHelpTopics->expandAll();
}

void TfHelp::tvHelpTopicsClick()
{
    // The click's own item is not passed on, so the current item is used and has to exist.
    if (tvHelpTopics->topLevelItemCount() == 0 || !tvHelpTopics->currentItem())
        return;
    const HelpVideos::TTopic topic = HelpVideos::TopicByTitle(tvHelpTopics->currentItem()->text(0));
    const QString address = HelpVideos::Address(topic.VideoUrl);
    // An unknown title, an unreadable database and an unusable address all end here, and the page
    // already showing stays.
    if (address.isEmpty())
        return;
    m_videoUrl = address;
    wbHelpVideo->SetOfflineText(HelpVideos::OfflineText(topic));
    // If the user picks the desktop browser, the viewer is not navigated and keeps its previous
    // page.
    OpenVideo(wbHelpVideo, address, m_settings);
}
