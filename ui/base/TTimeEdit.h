#pragma once

#include <QTimeEdit>

// A time picker ("HH:mm:ss") that takes typed digits wherever the cursor is,
// as a user types a time: two digits (or one that cannot begin a longer
// number) fill the hours, minutes or seconds under the cursor and move on to
// the next part; ":" (or a blank or ".") after a digit moves on as well. The
// arrows keep stepping the part under the cursor.
class TTimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TTimeEdit(const QTime& time, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void TypeDigit(int digit);
    // The part after the current one is selected for the next digits.
    void NextSection();

    // Digits typed into the current part so far.
    QString m_typed;
    int m_typedSection = -1;
};
