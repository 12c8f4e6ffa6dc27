/*
 * Runs the steps of a page analysis on its own std::thread and reports the end through signals.
 * Start launches Run, which calls RunSteps, turns an exception into m_failure and then announces
 * the end. The analysis holds a pointer to m_stop, so Terminate acts inside a request as well as
 * between two steps.
 */
#include "analysis/TPageAnalysisThread.h"

#include "util/ProgramLog.h"
#include "util/SignalHandOver.h"

TPageAnalysisThread::TPageAnalysisThread(const QString& address, const QString& phrase, QObject* parent)
    : QObject(parent)
    , m_analysis(std::make_unique<TPageAnalysis>(address, phrase))
{
    m_analysis->SetStopFlag(&m_stop);
}

TPageAnalysisThread::~TPageAnalysisThread()
{
    Terminate();
    std::lock_guard guard(m_startLock);
    if (m_thread.joinable()) {
        // A thread cannot join itself; std::thread::join would throw here.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // freed from a direct handler of its own finished()
        else
            m_thread.join();
    }
}

void TPageAnalysisThread::SetIgnoreWords(const QStringList& words)
{
    m_analysis->SetIgnoreWords(words);
}

void TPageAnalysisThread::Start()
{
    std::lock_guard guard(m_startLock);
    // The thread stays joinable after its work is done, because only the destructor joins it, so
    // one object runs its analysis once.
    if (m_thread.joinable() || m_finished.load())
        return;
    m_thread = std::thread([this] { Run(); });
}

void TPageAnalysisThread::RunSteps()
{
    using Step = void (TPageAnalysis::*)();
    static constexpr Step steps[] = {&TPageAnalysis::FetchPage,       &TPageAnalysis::ProcessPageText,
                                     &TPageAnalysis::ReadMetaTags,    &TPageAnalysis::ReadTitleAndHeadings,
                                     &TPageAnalysis::ReadUrlInfo,     &TPageAnalysis::CountLinks,
                                     &TPageAnalysis::CountWords,      &TPageAnalysis::ReadFirst50Words};
    for (Step step : steps) {
        if (Terminated())
            break;
        (m_analysis.get()->*step)();
    }
}

void TPageAnalysisThread::Run()
{
    // An error inside a step ends the analysis there; the end event still fires.
    try {
        RunSteps();
    } catch (...) {
        m_failure = ProgramLog::CurrentExceptionText();
    }
    if (!m_failure.isEmpty()) {
        ProgramLog::LogFailure(QStringLiteral("TPageAnalysisThread"),
                               m_analysis->PageAddress() + QStringLiteral(": ") + m_failure);
        EmitHandedOver(this, &TPageAnalysisThread::taskFailed, m_failure);
    }
    // Set before the signal goes out, so a receiver of finished() already sees IsFinished() as
    // true.
    m_finished.store(true);
    EmitHandedOver(this, &TPageAnalysisThread::finished);
}
