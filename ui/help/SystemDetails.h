#pragma once

#include <QString>

// The block of system details the support form sends along: version, system,
// memory, screen, viewer and data folder, each line ended by a carriage return.
namespace SystemDetails {

QString Text();

} // namespace SystemDetails
