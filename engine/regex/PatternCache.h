#pragma once

#include <QRegularExpression>
#include <QString>

// A store of compiled patterns, keyed by pattern text and options, one per
// thread. Parsers set the same few patterns again and again (per page, per
// worker); the copy handed out shares the compiled (JIT) code, so a thread
// compiles nothing twice, and worker threads are reused, so their stores
// last. Safe from any thread.
//
// An invalid pattern comes back invalid (isValid() false) and is cached too.
QRegularExpression CachedPattern(const QString& pattern, QRegularExpression::PatternOptions options);
