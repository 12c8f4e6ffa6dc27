/*
 * Lays out one row with a button that both starts and stops a check, an export button, two status
 * labels and a progress indicator. The buttons do no work themselves but trigger the actions
 * handed in. The owner passes its state to Update, which decides what the main button says and
 * which action its next click triggers.
 */
#include "project/TRunBar.h"

#include "base/TCircularProgress.h"
#include "base/TStatusLabel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRunBar::TRunBar(QAction* start, QAction* abort, QAction* exportCsv, QWidget* parent)
    : QWidget(parent)
    , m_start(start)
    , m_abort(abort)
{
    setObjectName(QStringLiteral("pTop"));
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    btnAdd = new QPushButton(start->text(), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setMinimumWidth(120);
    // m_running is read at the click, so this one connection serves both actions.
    connect(btnAdd, &QPushButton::clicked, this, [this] { (m_running ? m_abort : m_start)->trigger(); });
    btnExportasCSV = new QPushButton(exportCsv->text(), this);
    btnExportasCSV->setObjectName(QStringLiteral("btnExportasCSV"));
    connect(btnExportasCSV, &QPushButton::clicked, exportCsv, &QAction::trigger);
    auto* progress = new TCircularProgress(this);
    progress->setObjectName(QStringLiteral("advProgress"));
    advProgress = progress;
    ShowCircularProgress(advProgress, false);
    lbStatus = new TStatusLabel(QStringLiteral("Status: Idle"), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbThreads = new QLabel(QStringLiteral("In progress: 0"), this);
    lbThreads->setObjectName(QStringLiteral("lbThreads"));
    lbThreads->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_beforeExport = new QHBoxLayout;
    m_afterExport = new QHBoxLayout;
    bar->addWidget(btnAdd);
    bar->addLayout(m_beforeExport);
    bar->addWidget(btnExportasCSV);
    bar->addLayout(m_afterExport);
    auto* labels = new QVBoxLayout;
    labels->addWidget(lbStatus);
    labels->addWidget(lbThreads);
    bar->addLayout(labels, 1);
    bar->addWidget(advProgress);
}

void TRunBar::Update(bool running, bool hasRows)
{
    m_running = running;
    m_start->setEnabled(!running && hasRows);
    btnExportasCSV->setVisible(!running && hasRows);
    // A running check keeps the button usable even without rows, so that it can be aborted: (true,
    // false) gives an enabled abort button, (false, false) a disabled start button.
    btnAdd->setEnabled(running || hasRows);
    btnAdd->setText(running ? m_abort->text() : m_start->text());
}
