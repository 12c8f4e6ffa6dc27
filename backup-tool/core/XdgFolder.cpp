/*
 * Resolves a base folder from an environment variable, with a folder below home as the fallback.
 */
#include "core/XdgFolder.h"

#include <QDir>

QString XdgBaseFolder(const char* variable, const QString& underHome)
{
    const QString base = qEnvironmentVariable(variable);
    return base.isEmpty() ? QDir::homePath() + QLatin1Char('/') + underHome : base;
}
