#pragma once

#include <QObject>

class QTableView;

// The width a list view's keyword column (its first) needs to show every
// keyword whole: the widest keyword and the cell's padding, at least the
// column's caption. Kept up as rows arrive; removed rows never shrink it,
// so a long list is measured only as it grows, and a list emptied or
// replaced is measured again.
class KeywordColumnWidth : public QObject
{
    Q_OBJECT
public:
    explicit KeywordColumnWidth(QTableView* view);

    int Needed() const { return m_needed; }

signals:
    void changed();

private:
    void Measure(int first, int last, bool fresh);

    QTableView* m_view;
    int m_needed = 0;
};
