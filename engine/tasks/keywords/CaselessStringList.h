#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A plain list of texts in the order they were added (repeats allowed) whose
// lookup ignores letter case. The lookup goes through a set of case-folded
// texts, so a run that gathers thousands of keywords does not scan the list
// for every candidate.
class CaselessStringList
{
public:
    CaselessStringList() = default;
    explicit CaselessStringList(const QString& first) { append(first); }

    void append(const QString& text)
    {
        m_items.append(text);
        m_folded.insert(text.toCaseFolded());
    }
    bool contains(const QString& text) const { return m_folded.contains(text.toCaseFolded()); }
    int size() const { return static_cast<int>(m_items.size()); }
    const QStringList& items() const { return m_items; }

private:
    QStringList m_items;
    QSet<QString> m_folded;
};
