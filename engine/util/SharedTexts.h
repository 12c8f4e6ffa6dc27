#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Many short texts made at once for a list that holds them all (a ranking of
// a hundred thousand addresses, say): their characters are kept in one block,
// so making the list costs one allocation rather than one per text and
// freeing it one release. Each text handed out is an ordinary QString that
// shares the block: copying it shares, changing it first copies it out (Qt's
// copy on write), and the block is freed with the last text that uses it.
// A single text kept from the list keeps the whole block; use it where the
// texts live and die together.
class SharedTexts
{
public:
    // Room for about this many texts and characters, to spare the growth.
    void Reserve(qsizetype texts, qsizetype chars);
    // Adds a text given in UTF-8; answers its number.
    qsizetype Add(QByteArrayView utf8);
    qsizetype Count() const { return qsizetype(m_starts.size()); }
    // Text number `index`; an empty text is an empty, not a null, QString.
    QString Text(qsizetype index);
    // Asks for what Text(index) reads to be brought near, for a caller about
    // to take many texts in an order of its own.
    void Prefetch(qsizetype index) const { __builtin_prefetch(m_starts.data() + index); }

private:
    // Makes the block hold at least `chars` characters.
    void Grow(qsizetype chars);

    QString m_block;
    qsizetype m_used = 0; // characters of the block in use
    // Where each text starts; it ends one before the next one's start, its
    // closing zero between them.
    std::vector<qsizetype> m_starts;
};
