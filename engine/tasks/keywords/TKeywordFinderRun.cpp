/*
 * Drives one keyword run on the main thread by chaining bosses and reacting to their signals. In a
 * search the suggestion boss ends first, BossEnded then starts the finder, and the popularity boss
 * runs beside both; a counts-only run has just the popularity boss. New keywords pass through
 * List, which records them, queues them for counting and announces them. The popularity boss
 * collects that queue through its feed callback and leaves its loop only after m_listingDone is
 * set or it is stopped. A boss pointer stays set until its finished signal has been handled, so
 * the three pointers together tell whether a run goes on.
 */
#include "tasks/keywords/TKeywordFinderRun.h"

#include "tasks/keywords/TKeywordFinderBoss.h"
#include "tasks/keywords/TKeywordPopularity.h"
#include "tasks/keywords/TKeywordSuggestionBoss.h"

namespace {

QStringList KeywordsOf(const TKeywordFinderResult& result)
{
    QStringList keywords;
    keywords.reserve(result.Suggestions.size());
    for (const TSuggestionResult& s : result.Suggestions)
        keywords.append(s.Keyword);
    return keywords;
}

} // namespace

const QString TKeywordFinderRun::IdleText = QStringLiteral("Idle");
const QString TKeywordFinderRun::NothingFoundText = QStringLiteral("Sorry nothing found for that keyword..");

TKeywordFinderRun::TKeywordFinderRun(QObject* parent)
    : TTaskRun(parent)
{
}

TKeywordFinderRun::~TKeywordFinderRun()
{
    // The bosses' callbacks read m_listed and m_countQueue, which are declared after the boss
    // pointers and so would be destroyed before them. Resetting the bosses here ends them while
    // those members still exist.
    m_popularity.reset();
    m_finder.reset();
    m_suggestion.reset();
}

bool TKeywordFinderRun::IsRunning() const
{
    return m_suggestion || m_finder || m_popularity;
}

void TKeywordFinderRun::Reset()
{
    m_stopped = false;
    m_listed = CaselessStringList();
    m_counted.clear();
    m_expandQueue.clear();
    m_countQueue.clear();
    m_listingDone = false;
    m_failure.clear();
    m_failedCounts = 0;
    m_countsFailure.clear();
    m_sourceFailures.Clear();
}

bool TKeywordFinderRun::StartSearch(const QString& keyword, int target)
{
    // Reset would empty the lists that running bosses still draw on, so a second start is refused
    // before anything is touched.
    if (IsRunning())
        return false;
    Reset();
    m_keyword = keyword;
    m_target = target;
    const QString seed = keyword.toLower();
    List({seed}, true);

    m_suggestion = std::make_unique<TKeywordSuggestionBoss>(TKeywordSuggestionInput{seed, target});
    TKeywordSuggestionBoss* boss = m_suggestion.get();
    connect(boss, &TKeywordSuggestionBoss::resultReady, this,
            [this, boss](const TKeywordFinderResult& result) { SuggestionsReady(boss, result); });
    connect(boss, &TKeywordSuggestionBoss::sourceFailed, this,
            [this](const TKeywordSourceFailure& f) { m_sourceFailures.Add(f); });
    // Wire also starts the boss, so the connections specific to this boss must be made before it
    // or early results could be missed.
    Wire(*boss);
    StartPopularity();
    return true;
}

bool TKeywordFinderRun::StartCounts(const QStringList& keywords)
{
    if (IsRunning())
        return false;
    Reset();
    List(keywords, false);
    Send(&TKeywordFinderRun::statusChanged, QStringLiteral("Fetching popularity figures.."));
    // No finder will end in this kind of run to set the flag, so it is set here. Otherwise the
    // popularity boss would keep asking for keywords until stopped.
    m_listingDone = true;
    StartPopularity();
    return true;
}

void TKeywordFinderRun::Stop()
{
    // Set before the bosses are asked to stop, so that BossEnded does not answer the end of the
    // suggestion boss by starting the finder.
    m_stopped = true;
    for (TBoss* boss : std::initializer_list<TBoss*>{m_suggestion.get(), m_finder.get(), m_popularity.get()})
        if (boss)
            boss->Terminate();
}

void TKeywordFinderRun::Wire(TBoss& boss)
{
    connect(&boss, &TBoss::statusReported, this, &TKeywordFinderRun::StatusReported);
    connect(&boss, &TBoss::taskFailed, this, [this](const QString& reason) {
        if (m_failure.isEmpty())
            m_failure = reason;
    });
    connect(&boss, &TBoss::finished, this, [this, b = &boss] { BossEnded(b); });
    boss.Start();
}

void TKeywordFinderRun::StartPopularity()
{
    // Runs on the main thread while the boss waits, so m_countQueue needs no lock. The done flag
    // and the last keywords arrive in one call, and the boss checks for both afterwards, so it
    // cannot end with keywords still to be handed over.
    m_popularity = std::make_unique<TKeywordPopularity>(TKeywordPopularityInput{[this](TKeywordPopularity& boss) {
        boss.SetMasterDone(m_listingDone);
        for (const QString& k : std::as_const(m_countQueue))
            boss.AddKeyword(k);
        m_countQueue.clear();
    }});
    TKeywordPopularity* boss = m_popularity.get();
    connect(boss, &TKeywordPopularity::countsFound, this, &TKeywordFinderRun::CountsFound);
    connect(boss, &TKeywordPopularity::countsFailed, this, &TKeywordFinderRun::CountsFailed);
    Wire(*boss);
}

// With a target of 100 and 31 keywords listed, the limit is 100 - 31 + 1 = 70: the seed takes one
// place and 69 new keywords bring the list to 100. If 100 are listed already, the limit is 1,
// which the seed alone fills.
void TKeywordFinderRun::StartFinder()
{
    // The finder counts the seed among what it has found, and the seed is
    // already listed: one more, so the list reaches the target exactly.
    TKeywordFinderInput input{
        m_keyword, m_target - m_listed.size() + 1, {}, m_expandQueue, [this](const QString& candidate) {
            return m_listed.contains(candidate);
        }};
    for (quint8 source = kwsYahoo; source <= kwsGoogle; ++source)
        input.Sources.append(source);
    m_finder = std::make_unique<TKeywordFinderBoss>(std::move(input));
    TKeywordFinderBoss* boss = m_finder.get();
    // These keywords are listed without being queued for expansion, because the finder works from
    // the copy of m_expandQueue it received at its start.
    connect(boss, &TKeywordFinderBoss::resultFound, this,
            [this](const TKeywordFinderResult& result) { List(KeywordsOf(result), false); });
    connect(boss, &TKeywordFinderBoss::sourceFailed, this,
            [this](const TKeywordSourceFailure& f) { m_sourceFailures.Add(f); });
    Wire(*boss);
}

void TKeywordFinderRun::List(const QStringList& keywords, bool expand)
{
    if (keywords.isEmpty())
        return;
    for (const QString& k : keywords) {
        m_listed.append(k);
        if (expand)
            m_expandQueue.append(k);
        m_countQueue.append(k);
    }
    Send(&TKeywordFinderRun::keywordsListed, keywords);
}

void TKeywordFinderRun::SuggestionsReady(TKeywordSuggestionBoss* boss, const TKeywordFinderResult& result)
{
    // Suggestions arriving after their boss was retired are dropped: the finder has its queue by
    // then and would not expand them.
    if (boss == m_suggestion.get())
        List(KeywordsOf(result), true);
}

void TKeywordFinderRun::StatusReported(const TBossStatus& status)
{
    // While the suggestions are fetched, the line is theirs.
    if (!m_suggestion || status.ThreadHandle == m_suggestion->ThreadHandle())
        Send(&TKeywordFinderRun::statusChanged, status.Text);
    // The thread count is passed on from whichever boss reports, even when its text is held back;
    // two active workers give 3.
    Send(&TKeywordFinderRun::threadsChanged, status.ActiveWorkers + 1);
}

void TKeywordFinderRun::CountsFound(const TKeywordPopularityMsg& counts)
{
    // The worker lowers the case of the service's answer, so an imported "SEO" comes back as
    // "seo". Folding the case here and in CountsFailed makes both find the same entry.
    for (const TKeywordPopularityResult& r : counts.Results)
        if (m_listed.contains(r.Keyword))
            m_counted.insert(r.Keyword.toCaseFolded());
    Send(&TKeywordFinderRun::countsFound, counts);
}

void TKeywordFinderRun::CountsFailed(const TKeywordCountsFailure& failure)
{
    // The task has logged it. A keyword that received counts keeps them.
    for (const QString& k : failure.Keywords)
        if (m_listed.contains(k) && !m_counted.contains(k.toCaseFolded()))
            ++m_failedCounts;
    // The number grows with each failed batch but the reason stays the first one, so failures of
    // 49 and then 10 keywords read as 59 with the first batch's reason.
    if (m_countsFailure.isEmpty())
        m_countsFailure = failure.Reason;
    Send(&TKeywordFinderRun::countsFailed, failure);
    Send(&TKeywordFinderRun::statusChanged, CountsFailureText());
}

void TKeywordFinderRun::BossEnded(TBoss* boss)
{
    if (boss == m_suggestion.get()) {
        // Retired before StartFinder, so that StatusReported stops reserving the status line for
        // the suggestions. The finder starts within this same call, which keeps IsRunning true at
        // the check below.
        Retire(m_suggestion);
        if (!m_stopped)
            StartFinder();
    } else if (boss == m_finder.get()) {
        // The popularity boss learns of this at its next feed call, together with the keywords
        // still queued, and ends after counting them.
        m_listingDone = true;
        Retire(m_finder);
    } else if (boss == m_popularity.get()) {
        Retire(m_popularity);
    }
    if (IsRunning())
        return;
    m_expandQueue.clear();
    Send(&TKeywordFinderRun::ended, EndStatus());
}

QString TKeywordFinderRun::CountsFailureText() const
{
    return QStringLiteral("Search counts failed for %1 keyword(s): %2").arg(m_failedCounts).arg(m_countsFailure);
}

QString TKeywordFinderRun::EndStatus() const
{
    // A boss failure hides the other failures. Source failures come next, with failed counts
    // appended after "; ", and failed counts stand alone only when no source failed.
    if (!m_failure.isEmpty())
        return QStringLiteral("Failed: ") + m_failure;
    if (!m_sourceFailures.IsEmpty())
        return m_sourceFailures.Text() + (m_failedCounts > 0 ? QStringLiteral("; ") + CountsFailureText() : QString());
    if (m_failedCounts > 0)
        return CountsFailureText();
    // In a search the seed takes one place in the list, so a size below 2 means that nothing was
    // added to it.
    return m_listed.size() < 2 ? NothingFoundText : IdleText;
}
