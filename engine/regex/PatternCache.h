#pragma once

#include <QRegularExpression>
#include <QString>

// A process-wide store of compiled patterns, keyed by pattern text and
// options. Parsers set the same few patterns again and again (per page, per
// worker); the copy handed out shares the compiled (JIT) code, so nothing is
// compiled twice. Safe from any thread.
//
// An invalid pattern comes back invalid (isValid() false) and is cached too.
QRegularExpression CachedPattern(const QString& pattern, QRegularExpression::PatternOptions options);
