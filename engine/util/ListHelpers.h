#pragma once

#include <QString>
#include <QStringList>

// Index of Text in a list sorted by ordinal (UTF-16 code unit, case-sensitive)
// comparison; -1 when absent.
int BinarySearch(const QString& text, const QStringList& list);

// Items of A that B does not contain plus items of B that A does not
// contain, each occurrence counted. Plain string lists compare without regard
// to case.
int CountListDifferences(const QStringList& listA, const QStringList& listB,
                         Qt::CaseSensitivity cs = Qt::CaseInsensitive);
