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

// PlainToolTip keeping the text's line breaks. As rich text, a long line
// wraps to a readable width instead of running wider than the screen.
inline QString PlainToolTipLines(const QString& text)
{
    return PlainToolTip(text).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
