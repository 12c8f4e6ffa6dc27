#pragma once

#include <QTimer>
#include <QWidget>

// The round busy indicator of the tool pages: a ring of segments in which a
// bright run goes round while it is visible and enabled. Colours come from
// the shared ProgressAppearance.
class TCircularProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TCircularProgress(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateTimer();

    QTimer m_timer;
    int m_step = 0;
};

// Tool pages call it with true when a task starts and false when it ends:
// the indicator is then both enabled and visible, or neither.
void ShowCircularProgress(QWidget* progress, bool on);
