#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// One entry of a top-N view.
struct TAItem
{
    QString Item;
    int Count = 0;

    bool operator==(const TAItem&) const = default;
};
using TAItems = QList<TAItem>;

// Counts how often each distinct text occurs and hands back the most
// frequent ones. Items are compared exactly (case included) after being cut
// to their first 255 characters.
//
// Lookups go through a hash, so adding costs no scan; the count order is
// built when a view is read. Items of equal count keep the order in which
// they were first added.
//
// Not thread-safe: each owner uses its list from one thread.
class TItemsList
{
public:
    static constexpr int MaxItemLength = 255;

    TItemsList() = default;

    // Adds `n` to the item's count: 0 when it was present, 1 when it is new.
    int AddItem(const QString& item, int n);
    int Add(const QString& item) { return AddItem(item, 1); }
    bool FindItem(const QString& item) const;
    // The item's count, -1 when it is absent.
    int GetItemCount(const QString& item) const;

    // The top-N limit of GetItems (read and written under this one name); 10 after creation.
    int SetItemLimit() const { return m_limit; }
    void SetItemLimit(int limit) { m_limit = limit; }
    // Number of distinct items.
    int Count() const { return static_cast<int>(m_rows.size()); }

    // The first SetItemLimit items by count, highest first.
    TAItems GetItems() const;
    // Every item by count, highest first.
    TAItems GetAllItems() const;

    static QString Cut(const QString& item);

private:
    TAItems TopItems(int limit) const;

    struct Row
    {
        QString Item;
        qint64 Count = 0;
    };
    std::vector<Row> m_rows;
    QHash<QString, int> m_index; // item -> row
    int m_limit = 10;
};
