#pragma once

#include "analysis/TPageInfo.h"
#include "analysis/TPageScore.h"
#include "net/TWebReply.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

// Grades one web page for one search phrase: fetches it, turns its HTML into
// plain words, reads its meta tags, title and headings, counts links and
// words, looks up the host's IP address, PageRank and traffic rank, and runs
// the nine checks of TPageScore.
//
// The steps run once each, in the order FetchPage, ProcessPageText,
// ReadMetaTags, ReadTitleAndHeadings, ReadUrlInfo, CountLinks, CountWords,
// ReadFirst50Words; each reads only what earlier steps wrote, and a step
// that is not run leaves its fields empty or 0. An analysis belongs to one
// thread.
class TPageAnalysis
{
public:
    // Matched when the phrase is empty after normalisation; no page has it.
    static const QString NoPhraseText;
    // The browser identity of the page fetch.
    static const QString FetchUserAgent;
    // CountWords stops once more distinct words than this are counted.
    static constexpr int MaxCountedWords = 20000;
    static constexpr int FetchTimeoutMs = 5000;

    TPageAnalysis(const QString& address, const QString& phrase);
    TPageAnalysis(const TPageAnalysis&) = delete;
    TPageAnalysis& operator=(const TPageAnalysis&) = delete;

    // Words CountWords leaves out (compared ignoring case).
    void SetIgnoreWords(const QStringList& words);
    const TPageInfo& Info() const { return m_info; }
    const QString& PageAddress() const { return m_pageAddress; }
    const QString& PagePhrase() const { return m_pagePhrase; }
    const QString& QuotedPhrase() const { return m_quotedPhrase; }
    const QString& RawSource() const { return m_rawSource; }
    const QString& Source() const { return m_source; }
    const QString& PageText() const { return m_pageText; }

    // --- steps ---------------------------------------------------------------
    void FetchPage();
    void ProcessPageText();
    void ReadMetaTags();
    void ReadTitleAndHeadings();
    void ReadUrlInfo();
    void CountLinks();
    void CountWords();
    void ReadFirst50Words();

    // The score, computed on the first call.
    void GetScore(TPageScore& score);

    // --- routines of the steps -------------------------------------------------
    // Every occurrence of the phrase (ignoring case) wrapped in <b>...</b>.
    QString Highlight(const QString& text) const;
    TReportText HighlightedText(const QString& text) const;
    static QString HtmlToText(const QString& html);
    // The number of runs of letters, digits, "-" and ".".
    static int WordCountOf(const QString& text);
    static QString TrimLeadingChar(QChar ch, const QString& text);
    static QString TrimTrailingChar(QChar ch, const QString& text);

    // Sets the fetched page without a request (the analysis of a page the
    // caller already has); RawSource and Source as FetchPage would set them.
    void SetRawSource(const QString& rawSource);
    // The page as a fetch gave it. A page that could not be fetched is
    // analysed as the one word "ERROR": the reports have always shown it so.
    void SetFetched(const TWebReply& reply);

    // The owner's stop flag: the fetch and the lookups end soon after it is set.
    void SetStopFlag(const std::atomic_bool* stop) { m_stop = stop; }

private:
    void CalculateScore();

    QSet<QString> m_ignoreList;
    QString m_pageAddress;
    QString m_pagePhrase;
    QString m_quotedPhrase;
    QString m_source;
    QString m_rawSource;
    QString m_pageText;
    TPageInfo m_info;
    TPageScore m_checks;
    bool m_scored = false;
    const std::atomic_bool* m_stop = nullptr;
};
