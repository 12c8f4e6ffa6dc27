#pragma once

#include <QList>
#include <QStringList>

// One row of a keyword list: the keyword and its count texts, in the order
// of the list's columns (the sorter's lists carry one count, the finder's
// result list four). A count text is a whole number, "-" (no figures came)
// or empty.
using TKeywordRow = QStringList;
using TKeywordRows = QList<TKeywordRow>;
