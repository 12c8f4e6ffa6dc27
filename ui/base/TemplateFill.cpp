/*
 * Replaces %%name%% marks in a text, and can tell the filled length beforehand without building
 * the text. The measure scans a text once into its own characters and a count for each name, and
 * can then be asked for many sets of lengths. Both look names up in lower case, so the names and
 * keys given must be lower case, and both keep unknown marks as text.
 */
#include "base/TemplateFill.h"

#include <QRegularExpression>
#include <QStringView>

#include <limits>

namespace {

const QRegularExpression& Placeholder()
{
    static const QRegularExpression placeholder(QStringLiteral("%%([A-Za-z0-9_]+)%%"));
    return placeholder;
}

} // namespace

qint64 AddLengths(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

TTemplateMeasure::TTemplateMeasure(const QString& text, const QStringList& names)
    : m_own(text.size())
    , m_counts(names.size(), 0)
{
    auto it = Placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype index = names.indexOf(m.captured(1).toLower());
        if (index < 0)
            continue;
        ++m_counts[index];
        // "Hi %%name%%!" has 12 characters, 8 of them the mark: m_own ends at 4, and a value of 5
        // characters gives a filled length of 9.
        m_own -= m.capturedLength();
    }
}

qint64 TTemplateMeasure::FilledLength(const QList<qint64>& lengths) const
{
    qint64 length = m_own;
    for (qsizetype i = 0; i < m_counts.size(); ++i) {
        qint64 part = 0;
        // A product too large for qint64 counts as the largest one; a length missing from the list
        // counts as 0.
        if (__builtin_mul_overflow(m_counts[i], lengths.value(i), &part))
            part = std::numeric_limits<qint64>::max();
        length = AddLengths(length, part);
    }
    return length;
}

QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values)
{
    const QRegularExpression& placeholder = Placeholder();
    QString out;
    out.reserve(text.size() * 2);
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto found = values.constFind(m.captured(1).toLower());
        // last stays put, so the unknown mark is copied with the next stretch of text.
        if (found == values.constEnd())
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Matching runs over the template only, so marks inside a value are not replaced.
        out += found.value();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
