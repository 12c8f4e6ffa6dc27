/*
 * Shows a section's tutorial in a small window that normally stays on top. ShowTopic skips topics
 * the user has turned off, loads the video and shows the window; hiding the window stops the page.
 * An event filter on the application follows modal dialogs: the first one to show takes the tip
 * off the top, and the tip's hint returns when none of those tracked is visible any more.
 */
#include "help/TdFirstUse.h"

#include "base/OpenInBrowser.h"
#include "base/TBrowserView.h"
#include "base/TfBase.h"
#include "help/HelpVideos.h"
#include "settings/BrowserChoice.h"
#include "util/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The settings group of the topics turned off, one key for each short name.
const QString kFirstRun = QStringLiteral("FirstRun/");
}

TdFirstUse::TdFirstUse(const TAppSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    // This class derives from QDialog and not from TfBase, so it asks for the program's icon
    // itself.
    TfBase::ApplyBase(*this);
    setObjectName(QStringLiteral("TdFirstUse"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(720, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    wbTutorial = new TBrowserView(this);
    wbTutorial->setObjectName(QStringLiteral("wbTutorial"));
    wbTutorial->setStyleSheet(QStringLiteral("TBrowserView { border: 1px solid #D5DEDE; background: #FFFFFF; }"));
    layout->addWidget(wbTutorial, 1);
    auto* row = new QHBoxLayout;
    cbDontshow = new QCheckBox(QStringLiteral("Don't show this again"), this);
    cbDontshow->setObjectName(QStringLiteral("cbDontshow"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(cbDontshow);
    row->addStretch(1);
    row->addWidget(btnClose);
    layout->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &TdFirstUse::btnCloseClick);

    wbTutorial->Navigate(QStringLiteral("about:blank"));
    // Every modal dialog of the program passes here on its way to the screen.
    qApp->installEventFilter(this);
}

// The current topic is kept when the window closes, so asking for the same one again does nothing
// until another topic has been shown in between.
void TdFirstUse::ShowTopic(const QString& shortName)
{
    if (shortName == m_currentTopic)
        return;
    // The window is reused, so a tick left from the previous topic must not count for this one.
    cbDontshow->setChecked(false);
    {
        auto settings = SettingsStore::open();
        // Only the presence of the key counts, not its value.
        if (settings->contains(kFirstRun + shortName))
            return;
    }
    const HelpVideos::TTopic topic = HelpVideos::TopicByShortName(shortName);
    if (!topic.Title.isEmpty() && !topic.VideoUrl.isEmpty()) {
        m_currentTopic = shortName;
        m_videoUrl = HelpVideos::Address(topic.VideoUrl);
        setWindowTitle(QString());
        // Offline, the tip still says what the section is for.
        wbTutorial->SetOfflineText(HelpVideos::OfflineText(topic));
        // Comes after the offline text is set, so that text is ready if the page fails to load.
        OpenVideo(wbTutorial, m_videoUrl, m_settings);
    }
    // Subtracting the window's own middle gives its corner: on a free area of 1920 by 1040 at the
    // origin, (959, 519) less (359, 259) is (600, 260).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

// The tick is saved only through this button; closing the window from its title bar leaves the
// topic on.
void TdFirstUse::btnCloseClick()
{
    if (cbDontshow->isChecked() && !m_currentTopic.isEmpty()) {
        auto settings = SettingsStore::open();
        settings->setValue(kFirstRun + m_currentTopic, 1);
        settings->sync();
    }
    close();
}

void TdFirstUse::hideEvent(QHideEvent* event)
{
    // A page still loading or playing stops with the window (not when it
    // only moves between stacking levels).
    if (!m_restacking) {
        wbTutorial->Stop();
        wbTutorial->Navigate(QStringLiteral("about:blank"));
    }
    QDialog::hideEvent(event);
}

// Sees the events of every object in the program's main thread, so the cheap test of the type
// comes first. It takes no event for itself, and isWidgetType must hold before the cast.
bool TdFirstUse::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            if (type == QEvent::Show)
                ModalShown(widget);
            else
                ModalHidden(widget);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TdFirstUse::ModalShown(QWidget* dialog)
{
    // Dialogs opened while the tip is hidden are not tracked, and a repeated show is not listed
    // twice.
    if (!isVisible() || m_modals.contains(dialog))
        return;
    m_modals.append(dialog);
    // Must come before the raise, because changing the hint shows the tip again and could put it
    // over the dialog.
    SetStaysOnTop(false);
    dialog->raise();
    dialog->activateWindow();
}

void TdFirstUse::ModalHidden(QWidget* dialog)
{
    if (!m_modals.removeAll(dialog))
        return;
    // A dialog destroyed meanwhile leaves a null pointer in the list, which the loop below would
    // follow.
    m_modals.removeAll(nullptr);
    // With dialog A open and B opened over it, hiding B returns here as A is still visible; only
    // hiding A gives the tip its place back.
    for (const QPointer<QWidget>& other : std::as_const(m_modals))
        if (other->isVisible())
            return;
    m_modals.clear();
    // Also when the tip was closed meanwhile: it shows on top next time.
    SetStaysOnTop(true);
}

void TdFirstUse::SetStaysOnTop(bool on)
{
    if (StaysOnTop() == on)
        return;
    const bool shown = isVisible();
    // Changing the hint hides the window; it comes back where it was,
    // without taking the focus from the dialog.
    m_restacking = true;
    // Read before the flag changes, since the window is hidden by that and has to be moved back.
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        move(at);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    m_restacking = false;
}
