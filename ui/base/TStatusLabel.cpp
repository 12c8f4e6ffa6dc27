#include "base/TStatusLabel.h"

#include "base/PlainToolTip.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace {

// Room the label asks for at least: a few characters, so that it stays
// visible beside the buttons of a narrow page.
constexpr int kMinimumCharacters = 12;
// Room it asks for at most: a longer text takes the width the page has to
// spare, never the width of the page's buttons.
constexpr int kPreferredCharacters = 40;

} // namespace

TStatusLabel::TStatusLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString TStatusLabel::NamedAndCounted(const QStringList& items, int named, const QString& separator)
{
    if (items.size() <= named)
        return items.join(separator);
    return items.mid(0, named).join(separator) + QStringLiteral(" and %1 more").arg(items.size() - named);
}

QString TStatusLabel::OneLine() const
{
    QString line = text();
    line.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    line.replace(QLatin1Char('\n'), QStringLiteral("; "));
    return line;
}

QSize TStatusLabel::FullSize() const
{
    const QMargins m = contentsMargins();
    // Rounded up: a width rounded down to whole pixels is a fraction short
    // of the text, and the line would be cut by its last letter.
    const int text = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(OneLine())));
    return QSize(text + m.left() + m.right() + 2 * margin(),
                 fontMetrics().height() + m.top() + m.bottom() + 2 * margin());
}

void TStatusLabel::SetAsksForWholeText(bool whole)
{
    m_asksForWholeText = whole;
    updateGeometry();
}

QString TStatusLabel::WholeTextTip() const
{
    return PlainToolTipLines(text());
}

QSize TStatusLabel::sizeHint() const
{
    const QSize full = FullSize();
    if (m_asksForWholeText)
        return full;
    return QSize(std::min(full.width(), fontMetrics().averageCharWidth() * kPreferredCharacters), full.height());
}

QSize TStatusLabel::minimumSizeHint() const
{
    const QSize full = FullSize();
    return QSize(std::min(full.width(), fontMetrics().averageCharWidth() * kMinimumCharacters), full.height());
}

void TStatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString line = OneLine();
    // Cut only a line really longer than the room it has.
    const bool fits = QFontMetricsF(font()).horizontalAdvance(line) <= area.width();
    const QString shown = fits ? line : fontMetrics().elidedText(line, Qt::ElideRight, area.width());
    m_cut = shown != line;
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool TStatusLabel::event(QEvent* event)
{
    // The whole text on demand, unless the label has a tip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const bool multiLine = text().contains(QLatin1Char('\n'));
        if (m_cut || multiLine)
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), WholeTextTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
