/*
 * Collects typed digits in m_typed and writes them into the current part of the time with each
 * key, so the value is a valid time even between two digits. m_typedSection tells which part the
 * digits belong to. Losing focus, a mouse press or a key handled by the base class empties the
 * buffer, so that the next digit begins a new number.
 */
#include "base/TTimeEdit.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

int sectionMaximum(QDateTimeEdit::Section section)
{
    return section == QDateTimeEdit::HourSection ? 23 : 59;
}

bool isTimePart(QDateTimeEdit::Section section)
{
    return section == QDateTimeEdit::HourSection || section == QDateTimeEdit::MinuteSection
           || section == QDateTimeEdit::SecondSection;
}

} // namespace

TTimeEdit::TTimeEdit(const QTime& time, QWidget* parent)
    : QTimeEdit(time, parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

void TTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // The number pad sets KeypadModifier and some keyboard layouts need Shift for digits, so both
    // pass; Ctrl and Alt combinations go to the base class.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && text[0].isDigit() && !isReadOnly()) {
        TypeDigit(text[0].digitValue());
        event->accept();
        return;
    }
    if (plain && (text == QLatin1String(":") || text == QLatin1String(".") || text == QLatin1String(" "))) {
        // After "06" the part has moved on already; the separator then adds nothing.
        if (!m_typed.isEmpty())
            NextSection();
        event->accept();
        return;
    }
    m_typed.clear();
    QTimeEdit::keyPressEvent(event);
}

void TTimeEdit::focusOutEvent(QFocusEvent* event)
{
    m_typed.clear();
    QTimeEdit::focusOutEvent(event);
}

void TTimeEdit::mousePressEvent(QMouseEvent* event)
{
    m_typed.clear();
    QTimeEdit::mousePressEvent(event);
}

void TTimeEdit::TypeDigit(int digit)
{
    const int index = currentSectionIndex();
    const Section section = sectionAt(index);
    if (!isTimePart(section))
        return;
    if (index != m_typedSection)
        m_typed.clear();
    m_typedSection = index;
    m_typed += QChar(QLatin1Char('0' + digit));
    const int maximum = sectionMaximum(section);
    // In the minutes, 5 waits for a second digit, since 50 is within 59, but 6 is complete, since
    // 60 is not.
    int value = m_typed.toInt();
    // "7" cannot begin an hour of two digits: it is 07 at once.
    bool complete = m_typed.size() >= 2 || value * 10 > maximum;
    // Hours: 2 and then 5 make 25, above 23, so the 5 stands alone as 05 and, as 50 is also above
    // 23, moves on.
    if (value > maximum) {
        // A second digit past the part's maximum starts the part afresh.
        m_typed = QString(QChar(QLatin1Char('0' + digit)));
        value = digit;
        complete = value * 10 > maximum;
    }
    QTime t = time();
    const int h = section == HourSection ? value : t.hour();
    const int m = section == MinuteSection ? value : t.minute();
    const int s = section == SecondSection ? value : t.second();
    t.setHMS(h, m, s);
    setTime(t);
    if (complete) {
        NextSection();
    } else {
        // Keeps this part current, so that the second digit finds the same index and is appended.
        setCurrentSectionIndex(index);
        setSelectedSection(section);
    }
}

void TTimeEdit::NextSection()
{
    m_typed.clear();
    // In the seconds, the last part, the index stays where it is and further digits overwrite
    // them.
    const int next = std::min(currentSectionIndex() + 1, sectionCount() - 1);
    setCurrentSectionIndex(next);
    setSelectedSection(sectionAt(next));
    m_typedSection = next;
}
