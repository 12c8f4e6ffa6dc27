#pragma once

#include "base/OffThread.h"
#include "ppc/TePPCProjectNav.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class TCircularProgress;
class TdDatePicker;
class TPPCProject;
class TPPCReportGrid;

// What the PPC report pages share: the navigator's open project, the busy
// refusal, and queries run off the window thread. While a query runs the
// page holds the project (the navigator neither closes nor changes it), the
// progress shows, and a second click is ignored; its result or its failure
// comes back on the window thread.
class TPPCReportPage : public QWidget, public IPPCProjectView
{
    Q_OBJECT
public:
    TPPCReportPage(TePPCProjectNav& navigator, QWidget* parent = nullptr);
    ~TPPCReportPage() override;

    // IPPCProjectView
    bool HoldsProject() const override { return Querying(); }

    bool Querying() const { return m_query.IsRunning(); }

signals:
    // A query ended, with its result shown or its failure told.
    void queryFinished();

protected:
    TPPCProject* Project() const { return m_project; }
    TePPCProjectNav* Navigator() const { return m_nav; }
    // While an ad fetch holds the project: true, and "Project is updating..."
    // when `tell`.
    bool RefuseWhileBusy(bool tell = true) const;
    // The progress indicator the page places in its button bar.
    TCircularProgress* Progress() const { return advProgress; }

    // The date picker in `mode` over the open project's checks that have
    // results; false when it was cancelled.
    bool PickDates(TdDatePicker& picker, int mode);

    // Runs `work` on the open project on a thread of its own; `done` gets its
    // result on the window thread. A failure is logged and shown with its
    // reason, and `done` is not called. False when no project is open or a
    // query already runs.
    template <class Result>
    bool RunQuery(std::function<Result(TPPCProject&)> work, std::function<void(Result&)> done)
    {
        auto result = std::make_shared<std::optional<Result>>();
        return Start([work = std::move(work), result](TPPCProject& p) { result->emplace(work(p)); },
                     [done = std::move(done), result] { done(**result); });
    }

    // Shows the details of `grid`'s current row with `show` (a row of the
    // grid's model), whichever way the row became current, and again on a
    // click on it. A row made current while a query runs is shown once that
    // query has ended, so the details never stay on a row left meanwhile.
    // While the project is busy the details of the row left go at once with
    // `clear` (a click is told why nothing shows), and the current row's
    // show once the project is free. `show` gets whether the row came by a
    // click: only then may it answer with a message.
    void FollowCurrentRow(TPPCReportGrid& grid, std::function<void()> clear,
                          std::function<void(int, bool byMouse)> show);

    // The enabled and shown state of the page's actions.
    virtual void ActionsUpdate() = 0;

private:
    struct Followed;
    void ShowFollowed(const std::shared_ptr<Followed>& followed, bool byMouse);
    bool Start(std::function<void(TPPCProject&)> work, std::function<void()> done);
    void Finished(const QString& failure, const std::function<void()>& done);
    void WaitForQuery();

    QPointer<TePPCProjectNav> m_nav;
    TPPCProject* m_project = nullptr;
    TCircularProgress* advProgress = nullptr;
    TOffThread m_query;
};
