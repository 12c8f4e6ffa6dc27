/*
 * Draws a ring of spokes and moves its bright run one spoke per timer tick. The timer advances
 * m_step and asks for a repaint, and paintEvent derives each spoke's colour from its distance
 * behind m_step. Show, hide and enable changes all go through UpdateTimer, so no ticks are spent
 * on a ring that is hidden or disabled.
 */
#include "base/TCircularProgress.h"

#include "base/UiLook.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kSegments = 12;
}

TCircularProgress::TCircularProgress(QWidget* parent)
    : QWidget(parent)
{
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps after the last spoke: twelve ticks of 80 ms make a turn of about one second.
        m_step = (m_step + 1) % kSegments;
        update();
    });
}

void TCircularProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TProgressAppearance fallback{QColor(0xC6, 0xF3, 0xEE), QColor(0xC0, 0xC0, 0xC0), QColor(0x93, 0xC4, 0xBE)};
    const TProgressAppearance& look = ProgressAppearance ? *ProgressAppearance : fallback;
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2.0 - 1;
    const qreal inner = outer * 0.55;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSegments; ++i) {
        // How many spokes i lies behind the leading one; adding kSegments keeps the remainder from
        // going negative. With m_step 1, spoke 11 gives (1 - 11 + 12) % 12 = 2 and still belongs
        // to the bright run.
        const int distance = (m_step - i + kSegments) % kSegments;
        QColor colour = look.InactiveSegments;
        if (isEnabled() && distance == 0)
            colour = look.TransitionSegments.darker(115);
        else if (isEnabled() && distance < 3)
            colour = look.TransitionSegments;
        else if (isEnabled() && distance < 5)
            colour = look.ActiveSegments;
        QPen pen(colour, std::max<qreal>(2.0, side / 10.0), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const qreal angle = 2 * M_PI * i / kSegments;
        p.drawLine(QPointF(inner * qCos(angle), inner * qSin(angle)),
                   QPointF(outer * qCos(angle), outer * qSin(angle)));
    }
}

void TCircularProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTimer();
}

void TCircularProgress::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateTimer();
}

void TCircularProgress::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateTimer();
}

void TCircularProgress::UpdateTimer()
{
    // m_step is kept while stopped, so the run resumes where it stood.
    if (isVisible() && isEnabled())
        m_timer.start();
    else
        m_timer.stop();
}

void ShowCircularProgress(QWidget* progress, bool on)
{
    if (!progress)
        return;
    progress->setEnabled(on);
    progress->setVisible(on);
}
