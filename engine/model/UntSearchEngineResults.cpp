#include "model/UntSearchEngineResults.h"

QList<TSearchEngineSource> TSearchEngines::toList() const
{
    QList<TSearchEngineSource> list;
    for (int i = 0; i < SearchEngineSourceCount; ++i) {
        const auto e = static_cast<TSearchEngineSource>(i);
        if (contains(e))
            list.append(e);
    }
    return list;
}

QString SearchEngineName(TSearchEngineSource engine)
{
    if (!IsSearchEngineId(engine))
        return {};
    return QString::fromLatin1(SearchEngineNames[engine]);
}

QString KeywordSourceName(TKeywordSource source)
{
    if (source >= KeywordSourceCount)
        return {};
    return QString::fromLatin1(KeywordSourceNames[source]);
}

quint8 SearchEngineFromName(const QString& name)
{
    for (int i = 0; i < SearchEngineSourceCount; ++i) {
        if (name == QLatin1String(SearchEngineNames[i]))
            return static_cast<quint8>(i);
    }
    return UnknownSearchEngine;
}

bool IsSearchEngineId(int id)
{
    return id >= 0 && id < SearchEngineSourceCount;
}

double RankWeight(int rank)
{
    // Step by step, in double precision after each step, so that sums over
    // many hits come out the same as they always have.
    double w = 1.0;
    for (int r = 2; r <= rank; ++r)
        w = w - (w * 100 * 0.1) / 100;
    return w;
}
