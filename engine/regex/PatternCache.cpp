#include "regex/PatternCache.h"

#include <QHash>
#include <QMutex>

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

QMutex g_lock;
QHash<Key, QRegularExpression> g_patterns;

} // namespace

QRegularExpression CachedPattern(const QString& pattern, QRegularExpression::PatternOptions options)
{
    const Key key{pattern, static_cast<int>(options.toInt())};
    {
        QMutexLocker locker(&g_lock);
        const auto it = g_patterns.constFind(key);
        if (it != g_patterns.constEnd())
            return *it;
    }
    // Compile outside the lock so one long compile does not hold up other threads.
    QRegularExpression compiled(pattern, options);
    compiled.optimize();
    QMutexLocker locker(&g_lock);
    if (g_patterns.size() >= kMaxEntries)
        g_patterns.clear();
    return *g_patterns.insert(key, compiled);
}
