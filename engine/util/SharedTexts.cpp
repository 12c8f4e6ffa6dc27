#include "util/SharedTexts.h"

#include <algorithm>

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
#if QV_SHARED_TEXTS_IN_BLOCK
    // A QString may begin anywhere inside its block (Qt's own lists and
    // texts do so after removing from the front); this one holds a reference
    // to the block like any copy would.
    QString::DataPointer& block = m_block.data_ptr();
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), block.data() + start, length));
#else
    return QString(m_block.constData() + start, length);
#endif
}
