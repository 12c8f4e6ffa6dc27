#pragma once

#include <QWidget>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The bar above a project's results grid: one button that starts the check
// or, while one runs, aborts it; the page's own buttons; "Export as CSV";
// the check's status and thread count, which take the width the buttons
// leave; the progress wheel. Its parts keep the names the pages' tests and
// the run wiring (ProjectRun) look for.
class TRunBar : public QWidget
{
    Q_OBJECT
public:
    TRunBar(QAction* start, QAction* abort, QAction* exportCsv, QWidget* parent);

    // Where the page puts its own buttons: before the export button, and
    // after it.
    QHBoxLayout* BeforeExport() const { return m_beforeExport; }
    QHBoxLayout* AfterExport() const { return m_afterExport; }

    // While a check runs the one button aborts it and export is hidden;
    // idle, a check can start (and export) only with rows to check.
    void Update(bool running, bool hasRows);

    QPushButton* btnAdd = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbThreads = nullptr;
    QWidget* advProgress = nullptr;

private:
    QAction* m_start;
    QAction* m_abort;
    bool m_running = false;
    QHBoxLayout* m_beforeExport = nullptr;
    QHBoxLayout* m_afterExport = nullptr;
};
