#pragma once

#include "util/ServiceAddresses.h"

#include <QString>

// The maker's own addresses. Each is a setting (group "Services") with the
// built-in default below, and tests point them at the local fixture server.
namespace MakerSite {

inline constexpr ServiceAddress kProductSite{"maker/productSite", "https://www.quorvane.com"};
inline constexpr ServiceAddress kSupportHost{"maker/supportHost", "https://www.quorvane.com"};
inline constexpr ServiceAddress kSupportEmail{"maker/supportEmail", "support@quorvane.com"};

// The product site's address without a trailing '/'.
QString ProductSite();
// ProductSite() + path (path begins with '/').
QString Url(const QString& path);
QString SupportHost();
QString SupportEmail();

} // namespace MakerSite
