#pragma once

// Builds test pages whose figures are known by construction: a title, one
// h1 heading, the keywords and description tags (the description written
// with its content attribute first) and a body of plain words. Every word is
// lower-case letters and digits, so the word count of the page is the number
// of words given.

#include <QString>
#include <QStringList>

struct PageSpec
{
    QString Title;
    QString H1;
    QString Keywords;
    QString Description;
    QStringList Body;

    int WordCount() const
    {
        const auto count = [](const QString& text) {
            return static_cast<int>(text.split(u' ', Qt::SkipEmptyParts).size());
        };
        return count(Title) + count(H1) + static_cast<int>(Body.size());
    }

    QString Html() const
    {
        QString html = QStringLiteral("<html><head>\n");
        if (!Title.isEmpty())
            html += QStringLiteral("<title>") + Title + QStringLiteral("</title>\n");
        if (!Keywords.isEmpty())
            html += QStringLiteral("<meta name=\"keywords\" content=\"") + Keywords + QStringLiteral("\">\n");
        if (!Description.isEmpty())
            html += QStringLiteral("<meta content=\"") + Description + QStringLiteral("\" name=\"description\" />\n");
        html += QStringLiteral("</head><body>\n");
        if (!H1.isEmpty())
            html += QStringLiteral("<h1>") + H1 + QStringLiteral("</h1>\n");
        html += QStringLiteral("<p>") + Body.join(u' ') + QStringLiteral("</p>\n</body></html>");
        return html;
    }
};

// `n` distinct filler words that hold no phrase word: "f0 f1 f2...".
inline QStringList Filler(int n, int from = 0)
{
    QStringList words;
    words.reserve(n);
    for (int i = from; i < from + n; ++i)
        words.append(QStringLiteral("f%1").arg(i));
    return words;
}

// The phrase's words `times` times.
inline QStringList Repeat(const QString& phrase, int times)
{
    QStringList words;
    for (int i = 0; i < times; ++i)
        words += phrase.split(u' ');
    return words;
}
