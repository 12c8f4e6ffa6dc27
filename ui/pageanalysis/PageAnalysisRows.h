#pragma once

#include <QList>
#include <QString>

// One row of the page-analysis grid.
struct TPageRow
{
    QString Page;
    QString Keyword;
    QString Score;

    bool operator==(const TPageRow&) const = default;
};
using TPageRows = QList<TPageRow>;
