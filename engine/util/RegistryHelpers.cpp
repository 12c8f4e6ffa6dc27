/*
 * Looks a setting up by name and converts it, falling back to the caller's default when the name
 * is absent or, for integers and booleans, when the conversion fails.
 */
#include "util/RegistryHelpers.h"

#include <QStringList>

int ReadRegInteger(const QSettings& registry, const QString& name, int defaultValue)
{
    if (!registry.contains(name))
        return defaultValue;
    bool ok = false;
    const int value = registry.value(name).toInt(&ok);
    return ok ? value : defaultValue;
}

bool ReadRegBool(const QSettings& registry, const QString& name, bool defaultValue)
{
    if (!registry.contains(name))
        return defaultValue;
    const QVariant value = registry.value(name);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const int number = value.toInt(&ok);
    // Any nonzero number is true: "2" gives true, "0" false. Text such as "true" fails toInt and
    // falls through to the word checks.
    if (ok)
        return number != 0;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Neither a number nor a known word, such as "yes" or an empty text, so the default stands.
    return defaultValue;
}

QString ReadRegString(const QSettings& registry, const QString& name, const QString& defaultValue)
{
    if (!registry.contains(name))
        return defaultValue;
    const QVariant value = registry.value(name);
    // An INI value with an unquoted comma reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
