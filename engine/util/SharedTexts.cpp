#include "util/SharedTexts.h"

#include <algorithm>
#include <cstring>

#if QV_SHARED_TEXTS_IN_BLOCK

void SharedTexts::Reserve(qsizetype texts, qsizetype chars)
{
    m_starts.reserve(size_t(texts));
    m_block.reserve(chars);
}

qsizetype SharedTexts::Add(QByteArrayView utf8)
{
    const qsizetype start = m_used;
    // Addresses are nearly always ASCII: widened straight into the block;
    // anything else goes through the UTF-8 decoder.
    Grow(start + utf8.size() + 1);
    char16_t* out = reinterpret_cast<char16_t*>(m_block.data()) + start;
    qsizetype length = 0;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const QString decoded = QString::fromUtf8(utf8);
            Grow(start + decoded.size() + 1);
            out = reinterpret_cast<char16_t*>(m_block.data()) + start;
            std::copy(decoded.utf16(), decoded.utf16() + decoded.size(), out);
            length = decoded.size();
            break;
        }
        out[length++] = char16_t(static_cast<unsigned char>(c));
    }
    // Each text ends in a zero in the block, as every QString's characters do.
    reinterpret_cast<char16_t*>(m_block.data())[start + length] = u'\0';
    m_used = start + length + 1;
    m_starts.push_back(start);
    return qsizetype(m_starts.size()) - 1;
}

void SharedTexts::Grow(qsizetype chars)
{
    // The block's size runs ahead of what is used, within what was reserved
    // or in doublings past it, so that adding a text is a plain write.
    if (chars <= m_block.size())
        return;
    qsizetype size = std::max(chars, 2 * m_block.size());
    if (chars <= m_block.capacity())
        size = std::min(size, m_block.capacity());
    m_block.resize(size);
}

QString SharedTexts::Text(qsizetype index)
{
    const qsizetype start = m_starts.at(size_t(index));
    const qsizetype end = size_t(index) + 1 < m_starts.size() ? m_starts[size_t(index) + 1] - 1 : m_used - 1;
    const qsizetype length = end - start;
    if (length == 0)
        return QString(QLatin1String(""));
    // A QString may begin anywhere inside its block (Qt's own lists and
    // texts do so after removing from the front); this one holds a reference
    // to the block like any copy would.
    QString::DataPointer& block = m_block.data_ptr();
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), block.data() + start, length));
}

#else

void SharedTexts::Reserve(qsizetype texts, qsizetype /*chars*/)
{
    m_slots.reserve(size_t(texts));
}

qsizetype SharedTexts::Add(QByteArrayView utf8)
{
    Slot& slot = m_slots.emplace_back();
    slot.Size = qint32(utf8.size());
    if (slot.Size <= kInline) {
        if (slot.Size > 0)
            std::memcpy(slot.Bytes, utf8.data(), size_t(slot.Size));
    } else {
        const qsizetype start = m_long.size();
        std::memcpy(slot.Bytes, &start, sizeof start);
        m_long.append(utf8);
    }
    return qsizetype(m_slots.size()) - 1;
}

QString SharedTexts::Text(qsizetype index)
{
    const Slot& slot = m_slots.at(size_t(index));
    if (slot.Size == 0)
        return QString(QLatin1String(""));
    if (slot.Size <= kInline)
        return QString::fromUtf8(slot.Bytes, slot.Size);
    qsizetype start = 0;
    std::memcpy(&start, slot.Bytes, sizeof start);
    return QString::fromUtf8(m_long.constData() + start, slot.Size);
}

#endif
