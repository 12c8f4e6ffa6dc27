#pragma once

#include <QString>
#include <QStringList>

// Keyword edits made since the last save, so that a dialog can add and remove
// freely and the project file is touched only on save. Both lists stay sorted
// (ordinal, case-sensitive) and are searched by binary search.
class TListChanges
{
public:
    const QStringList& getAdded() const { return m_added; }
    const QStringList& getDeleted() const { return m_deleted; }

    // Pending addition; withdraws a pending deletion of the same text.
    void Add(const QString& keyword);
    // Withdraws a pending addition, else records a pending deletion.
    void Delete(const QString& keyword);
    // Withdraws a pending deletion.
    void UndoDelete(const QString& keyword);
    void Clear();

    bool IsEmpty() const { return m_added.isEmpty() && m_deleted.isEmpty(); }

    // Index of `text` in a sorted list, or -1.
    static int Find(const QStringList& list, const QString& text);

private:
    static void InsertSorted(QStringList& list, const QString& text);
    static void RemoveSorted(QStringList& list, const QString& text);

    QStringList m_added;
    QStringList m_deleted;
};
