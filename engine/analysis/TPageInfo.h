#pragma once

#include "analysis/TItemsList.h"
#include "net/TWebStuff.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

// A text of a page analysis: `Text` the plain text, `Highlighted` the same
// text with each occurrence of the phrase wrapped in <b>...</b>. Both are
// the page's own characters: whoever writes them into HTML escapes them.
struct TReportText
{
    QString Highlighted;
    QString Text;

    // The part "contains the phrase" exactly when the highlight changed it.
    bool ContainsPhrase() const { return Highlighted != Text; }
};

// Texts of one kind (the h1 headings...), index by index.
struct TReportLists
{
    QStringList Highlighted;
    QStringList Text;

    bool AnyContainsPhrase() const;
};

// What one page analysis found. The two counted lists belong to the
// analysis; copies of the record share them, and they stay valid for as long
// as any copy holds them.
struct TPageInfo
{
    QString Url;
    QString Phrase; // as given, before normalisation
    QString TrafficRank;
    QString Emails; // the last address on the page
    int ExternalLinks = 0;
    TReportText First50;
    QString PageRank;
    TReportLists H1;
    TReportLists H2;
    TReportLists H3;
    QString IP; // "----" when the lookup found none
    int InternalLinks = 0;
    TReportText MetaDescription;
    TReportText MetaKeywords;
    // Five lines "Robots: ", "Revisit-after: ", "Distribution: ", "Refresh: ",
    // "Last-modified: ", each with the tag's content, separated by a lone CR.
    QString OtherMeta;
    std::shared_ptr<TItemsList> Links;
    int PhraseOccurrences = 0;
    std::shared_ptr<TItemsList> Words;
    int WordCount = 0;
    TReportText Title;
    int TitleWordCount = 0;
    THttpResponse Response;
};

Q_DECLARE_METATYPE(TPageInfo)
