#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One keyword source that could not be asked about one keyword, and why.
struct TKeywordSourceFailure
{
    QString Source;  // the source as the user knows it ("Google", "Keyword suggestion service")
    QString Keyword;
    QString Reason;  // in a few words ("HTTP 500", "refused by the engine")
};
Q_DECLARE_METATYPE(TKeywordSourceFailure)

// The source failures of one keyword-finder run, gathered for the status
// line: a source that fails for many keywords is named once, with the count
// and its first reason, so the line stays short with 10,000 keywords.
class TKeywordSourceFailures
{
public:
    void Add(const TKeywordSourceFailure& failure);
    void Clear() { m_sources.clear(); }
    bool IsEmpty() const { return m_sources.isEmpty(); }

    // "Keyword suggestion service failed for \"seo\": HTTP 500; Google failed
    // for 12 keyword(s): refused by the engine", sources in the order they
    // first failed; empty when none did.
    QString Text() const;

private:
    struct Source
    {
        QString Name;
        QString FirstKeyword;
        QString FirstReason;
        int Count = 0;
    };
    QList<Source> m_sources;
};
