#include "regex/PatternCache.h"

#include <QHash>

namespace {

struct Key
{
    QString pattern;
    int options;
    bool operator==(const Key& other) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.pattern, key.options);
}

// Patterns built from user text (quoted keywords) are unbounded in number;
// starting afresh when the store is full keeps memory flat.
constexpr qsizetype kMaxEntries = 4096;

// One store per thread: a compiled pattern is shared by reference count,
// and counts that Qt changes inside its own library are invisible to the
// race checker, so no pattern object crosses between threads.
thread_local QHash<Key, QRegularExpression> t_patterns;

} // namespace

QRegularExpression CachedPattern(const QString& pattern, QRegularExpression::PatternOptions options)
{
    const Key key{pattern, static_cast<int>(options.toInt())};
    const auto it = t_patterns.constFind(key);
    if (it != t_patterns.constEnd())
        return *it;
    QRegularExpression compiled(pattern, options);
    compiled.optimize();
    if (t_patterns.size() >= kMaxEntries)
        t_patterns.clear();
    return *t_patterns.insert(key, compiled);
}
