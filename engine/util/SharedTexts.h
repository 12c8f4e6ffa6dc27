#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Many short texts gathered at once for a list that will hold them all (a
// ranking of a hundred thousand addresses, say) and taken back in an order
// of their own. Adding a text costs no allocation of its own; each text
// handed out is an ordinary QString, independent of the list and of every
// other text.
//
// How a text is handed out is chosen at configure time
// (cmake/QvSharedTexts.cmake):
// - QV_SHARED_TEXTS_IN_BLOCK: the characters are kept in one QString block
//   and each text handed out begins inside it, sharing it (Qt's copy on write
//   copies a text out before any change), so that making the list costs no
//   allocation per text and freeing it one release. This leans on the layout
//   of Qt's array pointer, which Qt does not promise: configure runs the
//   checks in SharedTextsCheck.cpp against the Qt at hand and takes this way
//   only where they pass. A single text kept from the list keeps the whole
//   block.
// - otherwise, with public Qt only: each text's UTF-8 bytes sit in a slot of
//   one cache line with its length (a longer text's bytes in a block beside
//   the slots), so that taking a text back costs one memory access, and each
//   text handed out is a QString of its own made from them.
class SharedTexts
{
public:
    // Room for about this many texts and characters, to spare the growth.
    void Reserve(qsizetype texts, qsizetype chars);
    // Adds a text given in UTF-8; answers its number.
    qsizetype Add(QByteArrayView utf8);
    qsizetype Count() const;
    // Text number `index`; an empty text is an empty, not a null, QString.
    QString Text(qsizetype index);
    // Asks for what Text(index) reads to be brought near, for a caller about
    // to take many texts in an order of its own.
    void Prefetch(qsizetype index) const;

private:
#if QV_SHARED_TEXTS_IN_BLOCK
    // Makes the block hold at least `chars` characters.
    void Grow(qsizetype chars);

    QString m_block;
    qsizetype m_used = 0; // characters of the block in use
    // Where each text starts; it ends one before the next one's start, its
    // closing zero between them.
    std::vector<qsizetype> m_starts;
#else
    struct alignas(64) Slot
    {
        qint32 Size; // in bytes
        // The bytes when they fit, else where they start in m_long.
        char Bytes[60];
    };
    static constexpr qint32 kInline = qint32(sizeof(Slot::Bytes));

    std::vector<Slot> m_slots;
    QByteArray m_long;
#endif
};

#if QV_SHARED_TEXTS_IN_BLOCK
inline qsizetype SharedTexts::Count() const
{
    return qsizetype(m_starts.size());
}

inline void SharedTexts::Prefetch(qsizetype index) const
{
    __builtin_prefetch(m_starts.data() + index);
}
#else
inline qsizetype SharedTexts::Count() const
{
    return qsizetype(m_slots.size());
}

inline void SharedTexts::Prefetch(qsizetype index) const
{
    __builtin_prefetch(m_slots.data() + index);
}
#endif
