#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Fills every %%name%% of an HTML report template in one pass: a value that
// itself looks like a placeholder is never replaced again. `values` is keyed
// by the lower-cased name (placeholders match ignoring case); a placeholder
// with no value stays as it stands.
QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values);

// The sum of two lengths, held at the largest qint64 rather than wrapping:
// a template that repeats itself can ask for more than 64 bits count.
qint64 AddLengths(qint64 a, qint64 b);

// How long a template becomes once filled, without filling it: the length
// of its own text and how often it holds each placeholder named, so that
// the size of a document of many filled blocks is known before the memory
// is asked for.
class TTemplateMeasure
{
public:
    TTemplateMeasure() = default;
    // `names` lower-cased, as FillPlaceholders is given them.
    TTemplateMeasure(const QString& text, const QStringList& names);

    // The length FillPlaceholders(text, values) has when `values` holds the
    // names with these lengths, in the order of `names`; held at the largest
    // qint64 like AddLengths.
    qint64 FilledLength(const QList<qint64>& lengths) const;

private:
    qint64 m_own = 0;
    QList<qint64> m_counts;
};
