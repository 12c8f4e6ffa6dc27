/*
 * Turns one page into a TPageInfo record and grades it from that record. The text passes through
 * three forms: m_rawSource as fetched, m_source in lower case with common entities decoded, and
 * m_pageText as plain words. The meta, title and heading steps search m_source, the word steps
 * read m_pageText, and links are taken from m_rawSource. Whether a part contains the phrase is
 * decided by Highlight changing it, so the score needs no search of its own. GetScore belongs
 * after the steps, because it keeps its first result.
 */
#include "analysis/TPageAnalysis.h"

#include "analysis/PageText.h"
#include "engines/lookups/TUrlInfo.h"
#include "net/TWebStuff.h"
#include "regex/DIRegExCustom.h"
#include "regex/UntRegExp.h"
#include "util/TextHelpers.h"
#include "util/UrlHelpers.h"

const QString TPageAnalysis::NoPhraseText = QStringLiteral("123QWERTYUI67tbdfgCVBNM");
const QString TPageAnalysis::FetchUserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)");

namespace {

const QString kPhraseWord = QStringLiteral(R"((([a-z0-9]{1,}(\s{1,}|))))");
const QString kFirst50 = QStringLiteral(R"((([a-z0-9\-.]{1,}\s{1,}){50}))");
const QString kScriptsAndStyles = QStringLiteral("<script.*?/script>|<style.*?/style>");
const QString kNumericEntity = QStringLiteral("&#[0-9]{1,3};");
const QString kEmail = QStringLiteral(R"([_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+)");
const QString kTitle = QStringLiteral("<title>(.*?)</title>");
// Group 2 is the target. It is matched lazily, so it ends at the first quote of either kind.
const QString kLink = QStringLiteral(R"(<a.*?href=("|')(.*?)('|").*?>)");

// The tag named `name` with its content attribute after the name (group 5).
QString metaNameFirst(const QString& name)
{
    // Groups are numbered from the left: the attribute's name, the two quotes around `name`, the
    // quote that opens the content, then the content. A bracket added before it would shift the
    // number ReadMetaTags passes.
    return QStringLiteral(R"(<meta[^>]+(name|http-equiv)\s*=\s*("|'))") + name
           + QStringLiteral(R"(("|')[^>]+content\s*=\s*("|')(.*?)("|')\s*(/>|>))");
}

// The same tag written with the content attribute first (group 2).
QString metaContentFirst(const QString& name)
{
    // The content may hold neither kind of quote, so the match cannot run on past the end of the
    // value.
    return QStringLiteral(R"(<meta[^>]+content\s*=\s*("|')([^'"]*)("|')[^>]+name\s*=\s*("|'))") + name
           + QStringLiteral(R"(("|')\s*(/>|>))");
}

// One of the other meta tags (group 4).
QString otherMeta(const QString& name)
{
    return QStringLiteral(R"(<meta[^>]+name=\s*("|'))") + name
           + QStringLiteral(R"(("|')[^>]+content=\s*("|')(.*?)("|')\s*(/>|>))");
}

} // namespace

TPageAnalysis::TPageAnalysis(const QString& address, const QString& phrase)
    : m_pageAddress(address)
{
    m_info.Url = address;
    m_info.Phrase = phrase;

    QString normal = phrase;
    normal.replace(QStringLiteral(" ."), QStringLiteral("."), Qt::CaseInsensitive);
    normal = KeepWordChars(normal);
    normal.replace(QStringLiteral("  "), QStringLiteral(" "));
    // An empty phrase would match at every position, and both Highlight and the occurrence count
    // would then report hits on any page.
    m_pagePhrase = normal.isEmpty() ? NoPhraseText : normal;
    // The quoted form is for the pattern built in ProcessPageText, where the dot of a phrase such
    // as "node.js" must stand for itself. Highlight does a plain replacement and uses the unquoted
    // form.
    m_quotedPhrase = RegExQuote(m_pagePhrase);

    // CountLinks and CountWords use these lists without a null check, so they must exist before
    // any step runs.
    m_info.Links = std::make_shared<TItemsList>();
    m_info.Words = std::make_shared<TItemsList>();
    m_info.Links->SetItemLimit(10);
    m_info.Words->SetItemLimit(10);
    m_checks.Percentage = 0;
}

void TPageAnalysis::SetIgnoreWords(const QStringList& words)
{
    // A new call replaces the earlier list. The words are stored in lower case because CountWords
    // looks them up that way.
    m_ignoreList.clear();
    for (const QString& w : words)
        m_ignoreList.insert(w.toLower());
}

// --- fetch -----------------------------------------------------------------

void TPageAnalysis::FetchPage()
{
    TWebStuff client;
    client.SetStopFlag(m_stop);
    client.SetTimeOut(FetchTimeoutMs);
    client.SetUserAgent(FetchUserAgent);
    QString address = m_pageAddress;
    // The right single quotation mark is sent as its three UTF-8 bytes, percent-encoded. Only this
    // local copy changes; m_pageAddress keeps the character for the later steps.
    address.replace(QChar(0x2019), QStringLiteral("%e2%80%99"));
    TWebReply reply = TWebReply::Failed();
    try {
        reply = client.Get(address);
    } catch (...) {
        // A request that throws is handled like one that failed, so the analysis goes on instead
        // of ending in this step.
        reply = TWebReply::Failed();
    }
    // Read after the try block, so the response is recorded for a failed request too.
    m_info.Response = client.Response();
    SetFetched(reply);
}

void TPageAnalysis::SetFetched(const TWebReply& reply)
{
    SetRawSource(reply.Ok() ? reply.Body() : QStringLiteral("ERROR"));
}

// Replaces the two forms of the source and nothing else: results of steps already run, and a score
// already computed, stay as they are.
void TPageAnalysis::SetRawSource(const QString& rawSource)
{
    m_rawSource = rawSource;
    // Lower-casing first and then replacing the lower-case entities gives the
    // same text as replacing them ignoring case: none of their letters has a
    // second upper-case form, and their replacements have no letters.
    m_source = rawSource.toLower();
    if (m_source.contains(u'&')) {
        static const std::pair<QString, QString> entities[] = {
            {QStringLiteral("&amp;"), QStringLiteral("&")},   {QStringLiteral("&#8217;"), QStringLiteral("'")},
            {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&#039;"), QStringLiteral("'")},
            {QStringLiteral("&lt;"), QStringLiteral("<")},    {QStringLiteral("&gt;"), QStringLiteral(">")}};
        // The order counts: "&amp;" is replaced first, so "&amp;quot;" turns into "&quot;" and
        // then into a plain quote.
        for (const auto& [entity, text] : entities)
            m_source.replace(entity, text);
    }
}

// --- text ------------------------------------------------------------------

QString TPageAnalysis::HtmlToText(const QString& html)
{
    // The two patterns are run only where they can match: a page of
    // megabytes is scanned by them once, a heading not at all.
    QString text = html;
    // Whole script and style blocks go before the tags do, since removing the tags alone would
    // leave their code behind as words.
    if (text.contains(QLatin1String("<script"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("<style"), Qt::CaseInsensitive))
        text = RegExReplace(kScriptsAndStyles, QStringLiteral(" "), text);
    text = StripTags(text);
    // Numeric entities become a space, not nothing, so "a&#160;b" stays two words.
    if (text.contains(QLatin1String("&#")))
        text = RegExReplace(kNumericEntity, QStringLiteral(" "), text);
    if (text.contains(u'&')) {
        text.replace(QStringLiteral("&nbsp"), QStringLiteral("&"), Qt::CaseInsensitive);
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
        text.replace(QStringLiteral("&raquo;"), QString(), Qt::CaseInsensitive);
    }
    text = KeepWordChars(text); // also drops the apostrophes
    // No letters below: replacing with regard to case is the same.
    text.replace(QStringLiteral("- "), QStringLiteral(" "));
    // A dash next to a space is dropped while one inside a word stays: "seo - tools" is "seo
    // tools" after the line above and "seo tools" once double spaces are halved, but "e-mail" is
    // untouched.
    text.replace(QStringLiteral(" -"), QStringLiteral(" "));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Joins a detached dot to the word before it; standing alone it would count as a word of its
    // own in WordCountOf.
    text.replace(QStringLiteral(" ."), QStringLiteral("."));
    // The replacement of double spaces makes a single pass, which turns four spaces into two, so
    // longer runs are left for this call.
    return CollapseSpaces(text);
}

int TPageAnalysis::WordCountOf(const QString& text)
{
    // The runs that "(([a-z0-9\-.]{1,}(\s{1,}|)))" finds, matched without
    // regard to case: letters of either case (and the Kelvin sign and long s,
    // which that matching takes for k and s), digits, "-" and ".".
    const auto inWord = [](char16_t u) {
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
               || u == u'.' || u == 0x212A || u == 0x017F;
    };
    // A run is counted at its first character, so one that reaches the end of the text needs no
    // closing step. "web 2.0 - tools" gives 4, as the lone dash is a run too.
    int runs = 0;
    bool inRun = false;
    for (QChar c : text) {
        const bool word = inWord(c.unicode());
        if (word && !inRun)
            ++runs;
        inRun = word;
    }
    return runs;
}

// Takes off one character at most: "..net" becomes ".net".
QString TPageAnalysis::TrimLeadingChar(QChar ch, const QString& text)
{
    return text.startsWith(ch) ? text.mid(1) : text;
}

QString TPageAnalysis::TrimTrailingChar(QChar ch, const QString& text)
{
    return RemoveTrailingChar(ch, text);
}

QString TPageAnalysis::Highlight(const QString& text) const
{
    QString result = text;
    // The replacement inserts m_pagePhrase itself, so a hit in another case takes on the phrase's
    // spelling. The search is for a plain substring: "art" is also found inside "start".
    result.replace(m_pagePhrase, QStringLiteral("<b>") + m_pagePhrase + QStringLiteral("</b>"), Qt::CaseInsensitive);
    return result;
}

TReportText TPageAnalysis::HighlightedText(const QString& text) const
{
    return TReportText{Highlight(text), text};
}

// --- steps -----------------------------------------------------------------

void TPageAnalysis::ProcessPageText()
{
    m_pageText = HtmlToText(m_source);
    m_info.WordCount = WordCountOf(m_pageText);
    // The blanks after the phrase are optional, so an occurrence at the very end of the text
    // counts, and so does one inside a longer word.
    m_info.PhraseOccurrences = RegExCount(QStringLiteral("((") + m_quotedPhrase + QStringLiteral(R"((\s{1,}|))))"),
                                          m_pageText);
}

void TPageAnalysis::ReadMetaTags()
{
    // Searched before the tags are stripped, so an address that stands only inside a mailto link
    // is found as well, in lower case.
    m_info.Emails = RegExLastMatch(kEmail, m_source);

    const auto metaText = [this](const QString& name) {
        QString text = RegExFirstGroup(metaNameFirst(name), m_source, 5);
        // The second form ends in the quoted name and the tag's end; without
        // that ending anywhere it cannot match, and on a large page of
        // unfinished tags trying it would cost dearly.
        if (text.isEmpty() && RegExMatches(name + QStringLiteral(R"(("|')\s*(/>|>))"), m_source))
            text = RegExFirstGroup(metaContentFirst(name), m_source, 2);
        return HighlightedText(KeepWordChars(text));
    };
    m_info.MetaKeywords = metaText(QStringLiteral("Keywords"));
    m_info.MetaDescription = metaText(QStringLiteral("Description"));

    const QChar cr(13);
    const QStringList labels{QStringLiteral("Robots: "), QStringLiteral("Revisit-after: "),
                             QStringLiteral("Distribution: "), QStringLiteral("Refresh: "),
                             QStringLiteral("Last-modified: ")};
    // Runs parallel to `labels`: entry i of both belongs to the same tag, so the two lists must
    // change together.
    const QStringList names{QStringLiteral("robots"), QStringLiteral("revisit-after"), QStringLiteral("distribution"),
                            QStringLiteral("refresh"), QStringLiteral("last-modified")};
    QString other;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0)
            other += cr;
        // The label is written even when its tag is not found, which keeps the number and order of
        // the lines fixed.
        other += labels.at(i) + RegExFirstGroup(otherMeta(names.at(i)), m_source, 4);
    }
    m_info.OtherMeta = other;
}

void TPageAnalysis::ReadTitleAndHeadings()
{
    m_info.Title = HighlightedText(HtmlToText(RegExFirstGroup(kTitle, m_source, 1)));
    // Counted on the plain text: the highlighted form "<b>seo</b> tools" would give four runs (b,
    // seo, b, tools) instead of two.
    m_info.TitleWordCount = WordCountOf(m_info.Title.Text);

    TReportLists* levels[] = {&m_info.H1, &m_info.H2, &m_info.H3};
    for (int n = 1; n <= 3; ++n) {
        TReportLists& list = *levels[n - 1];
        const QString level = QString::number(n);
        // The heading's text is matched lazily up to the first closing tag of its level, so two
        // headings in a row give two matches, not one long one.
        TDIRegExCustom re(QStringLiteral("<h") + level + QStringLiteral("[^>]*?>(.*?)</h") + level
                          + QStringLiteral(">"));
        re.SetSubjectString(m_source);
        if (re.Match() < 0)
            continue;
        do {
            const QString t = HtmlToText(re.GetSubString(1)).trimmed();
            // A heading without words, such as one holding only an image, is skipped. Both lists
            // grow together, because AnyContainsPhrase compares them index by index.
            if (!t.isEmpty()) {
                list.Text.append(t);
                list.Highlighted.append(Highlight(t));
            }
        } while (re.MatchNext() >= 0);
    }
}

void TPageAnalysis::ReadUrlInfo()
{
    TUrlInfo lookup;
    lookup.SetStopFlag(m_stop);
    lookup.Url = m_pageAddress;
    m_info.IP = lookup.GetHostIP().trimmed();
    m_info.PageRank = QString::number(lookup.GetPageRank());
    m_info.TrafficRank = QString::number(lookup.GetTrafficRank());
    // Tested after the trimming above, so an answer of blanks alone gets the dashes too.
    if (m_info.IP.isEmpty())
        m_info.IP = QStringLiteral("----");
}

void TPageAnalysis::CountLinks()
{
    const QString host = GetUrlPart(m_pageAddress, upHost);
    TDIRegExCustom re(kLink);
    // The raw source is searched because m_source is in lower case, and a path such as
    // "/Docs/Intro.html" would lose its spelling in the Links list.
    re.SetSubjectString(m_rawSource);
    if (re.Match() < 0)
        return;
    do {
        const QString target = re.GetSubString(2);
        // Leaves out targets such as "#top". The `continue` goes to the loop's condition, so the
        // next match is still fetched.
        if (!target.contains(u'.') && !target.contains(u'/'))
            continue;
        if (target.contains(QLatin1String("http"), Qt::CaseSensitive)) {
            if (target.contains(host, Qt::CaseSensitive))
                ++m_info.InternalLinks;
            else
                ++m_info.ExternalLinks;
        } else {
            // A target without "http" is taken as relative to the page, such as "/about.html".
            ++m_info.InternalLinks;
        }
        m_info.Links->Add(target);
    } while (re.MatchNext() >= 0);
}

void TPageAnalysis::CountWords()
{
    // The pieces that splitting the collapsed text at spaces gives (the word
    // text holds no quotes and no other blanks), taken one by one so that a
    // long page is not split any further than the words counted.
    const QString text = CollapseSpaces(m_pageText);
    TItemsList& words = *m_info.Words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).unicode() <= 32)
            ++i;
        const qsizetype start = i;
        while (i < n && text.at(i).unicode() > 32)
            ++i;
        // Only blanks were left, so there is no further piece.
        if (i == start)
            break;
        QStringView piece = QStringView(text).mid(start, i - start);
        // At most one dot is cut from each end: ".net." becomes "net" and "e.g." becomes "e.g". A
        // lone "." is empty after this cut and is dropped below.
        if (piece.startsWith(u'.'))
            piece = piece.mid(1);
        if (piece.endsWith(u'.'))
            piece.chop(1);
        // WordCountOf counts a lone dash but this loop does not, so the counts in the list need
        // not add up to WordCount.
        if (!piece.isEmpty() && piece != u"-") {
            const QString word = piece.toString();
            if (m_ignoreList.isEmpty() || !m_ignoreList.contains(word.toLower()))
                words.Add(word);
        }
        // Count() is the number of distinct words, so repeats do not use up the limit; the loop
        // ends when the 20001st distinct word has gone in.
        if (words.Count() > MaxCountedWords)
            break;
    }
}

void TPageAnalysis::ReadFirst50Words()
{
    // The pattern asks for fifty words in a row, each followed by a blank. A shorter text gives an
    // empty First50, and the check for the phrase in it then fails.
    m_info.First50 = HighlightedText(KeepWordChars(RegExFirstGroup(kFirst50, m_pageText, 1)));
}

// --- score -----------------------------------------------------------------

void TPageAnalysis::GetScore(TPageScore& score)
{
    if (!m_scored) {
        CalculateScore();
        m_scored = true;
    }
    score = m_checks;
}

void TPageAnalysis::CalculateScore()
{
    TPageScore& c = m_checks;
    // Points are taken off from nine. Seven single checks and the density pair can cost one point
    // each, so the score cannot fall below 1.
    c.Score = 9;
    const auto check = [&c](bool& flag, bool passes) {
        flag = passes;
        if (!passes)
            --c.Score;
    };
    check(c.PhraseInFirst50, m_info.First50.ContainsPhrase());
    check(c.PhraseInTitle, m_info.Title.ContainsPhrase());
    // Exactly ten words still pass, and so does a missing title with its 0 words; in the next
    // check, 425 words are not enough.
    check(c.TitleShort, m_info.TitleWordCount <= 10);
    check(c.EnoughWords, m_info.WordCount > 425);

    // Occurrences per hundred words: 12 in a text of 600 words give 2. A phrase of several words
    // counts once per occurrence, and an empty text gives 0 instead of a division by zero.
    const double density = (m_info.PhraseOccurrences > 0 && m_info.WordCount > 0)
                               ? double(m_info.PhraseOccurrences) / double(m_info.WordCount) * 100.0
                               : 0.0;
    const int phraseWords = RegExCount(kPhraseWord, m_pagePhrase);
    c.DensityAboveMin = density > 1;
    // The upper limit holds only for phrases of two or more words: at a density of 6 a single word
    // passes and a two-word phrase fails. Both flags cannot fail together, since a density of at
    // most 1 is also below 4.
    c.DensityOk = density <= 4 || phraseWords < 2;
    if (!c.DensityAboveMin || !c.DensityOk)
        --c.Score;

    check(c.PhraseInMetaKeywords, m_info.MetaKeywords.ContainsPhrase());
    check(c.PhraseInMetaDescription, m_info.MetaDescription.ContainsPhrase());
    check(c.PhraseInH1, m_info.H1.AnyContainsPhrase());
    c.Percentage = double(c.Score) / 9.0 * 100.0;
}
