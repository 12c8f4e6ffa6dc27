#include "util/SharedTexts.h"

void SharedTexts::Reserve(qsizetype texts, qsizetype chars)
{
    m_spans.reserve(size_t(texts));
    m_block.reserve(chars);
    AdviseHugePages(m_block.constData(), size_t(m_block.capacity()) * sizeof(QChar));
}

qsizetype SharedTexts::Add(QByteArrayView utf8)
{
    const qsizetype start = m_block.size();
    // Addresses are nearly always ASCII: widened in place without a
    // decoder; anything else goes through the UTF-8 decoder.
    bool ascii = true;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        m_block.resize(start + utf8.size());
        char16_t* out = reinterpret_cast<char16_t*>(m_block.data()) + start;
        for (const char c : utf8)
            *out++ = char16_t(static_cast<unsigned char>(c));
    } else {
        m_block.append(QString::fromUtf8(utf8));
    }
    const qsizetype length = m_block.size() - start;
    // Each text ends in a zero in the block, as every QString's characters do.
    m_block.append(QChar(u'\0'));
    m_spans.emplace_back(start, length);
    return qsizetype(m_spans.size()) - 1;
}

QString SharedTexts::Text(qsizetype index)
{
    const auto [start, length] = m_spans.at(size_t(index));
    if (length == 0)
        return QString(QLatin1String(""));
    // A QString may begin anywhere inside its block (Qt's own lists and
    // texts do so after removing from the front); this one holds a reference
    // to the block like any copy would.
    QString::DataPointer& block = m_block.data_ptr();
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), block.data() + start, length));
}
