/*
 * Splits both texts into unsigned 64-bit components and compares them from the left; the first
 * difference decides.
 */
#include "update/VersionNumber.h"

#include <QList>

#include <algorithm>

namespace {

QList<quint64> components(const QString& text)
{
    QList<quint64> parts;
    const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
    for (const QString& piece : pieces) {
        bool ok = false;
        // Digits only: "+1" or " 2" are not version components.
        const bool digits = !piece.isEmpty()
                            && std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        const quint64 value = digits ? piece.toULongLong(&ok) : 0;
        // One bad piece, or one too large for 64 bits, discards the parts already read: "3.x"
        // gives an empty list and so equals "0".
        if (!ok)
            return {};
        parts.append(value);
    }
    return parts;
}

} // namespace

namespace VersionNumber {

int Compare(const QString& a, const QString& b)
{
    const QList<quint64> x = components(a);
    const QList<quint64> y = components(b);
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        // "3.4" against "3.4.1" pads the third component with 0, and 0 < 1 gives -1; "3.10"
        // against "3.9" gives 1.
        const quint64 l = i < x.size() ? x[i] : 0;
        const quint64 r = i < y.size() ? y[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

} // namespace VersionNumber
