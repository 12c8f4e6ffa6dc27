#include "base/TemplateFill.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

const QRegularExpression& Placeholder()
{
    static const QRegularExpression placeholder(QStringLiteral("%%([A-Za-z0-9_]+)%%"));
    return placeholder;
}

} // namespace

qsizetype FilledLength(const QString& text, const QHash<QString, QString>& values)
{
    qsizetype length = text.size();
    auto it = Placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto found = values.constFind(m.captured(1).toLower());
        if (found != values.constEnd())
            length += found.value().size() - m.capturedLength();
    }
    return length;
}

QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values)
{
    const QRegularExpression& placeholder = Placeholder();
    QString out;
    out.reserve(text.size() * 2);
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto found = values.constFind(m.captured(1).toLower());
        if (found == values.constEnd())
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += found.value();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
