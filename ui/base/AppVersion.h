#pragma once

#include <QString>

// The running program's version, in the forms the windows show it.
namespace AppVersion {

inline const QString kVersion = QStringLiteral("3.3.12");
inline const QString kBuild = QStringLiteral("2262");
inline const QString kFull = kVersion + QLatin1Char('.') + kBuild; // "3.3.12.2262"

} // namespace AppVersion
