#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Many short texts gathered at once for a list that will hold them all (a
// ranking of a hundred thousand addresses, say) and taken back in an order of
// their own. Their characters are kept in one block, so adding a text costs
// no allocation of its own; each text handed out is an ordinary QString.
//
// How a text is handed out is chosen at configure time
// (cmake/QvSharedTexts.cmake):
// - QV_SHARED_TEXTS_IN_BLOCK: each text handed out begins inside the block
//   and shares it (Qt's copy on write copies a text out before any change),
//   so that making the list costs no allocation per text and freeing it one
//   release, and the block is freed with the last text that uses it. This
//   leans on the layout of Qt's array pointer, which Qt does not promise:
//   configure runs the checks in cmake/checks/SharedTextsBlock.cpp against
//   the Qt at hand and takes this way only where they pass. A single text
//   kept from the list keeps the whole block: use it where the texts live and
//   die together.
// - otherwise, with public Qt only, each text handed out is a copy of its
//   characters (some 27-43% slower for a large ranking).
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
