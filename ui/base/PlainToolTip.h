#pragma once

#include <QString>

// A tool tip that shows `text` exactly as written. Qt renders a tool tip
// that looks like HTML; texts taken from other people's pages (anchor
// texts, addresses) must never be rendered, so they go out escaped inside
// an explicit rich-text block.
inline QString PlainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
