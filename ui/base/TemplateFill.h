#pragma once

#include <QHash>
#include <QString>

// Fills every %%name%% of an HTML report template in one pass: a value that
// itself looks like a placeholder is never replaced again. `values` is keyed
// by the lower-cased name (placeholders match ignoring case); a placeholder
// with no value stays as it stands.
QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values);

// The length FillPlaceholders(text, values) would have, worked out without
// building it, so that a template that would grow past all measure is
// caught before the memory is asked for.
qsizetype FilledLength(const QString& text, const QHash<QString, QString>& values);
