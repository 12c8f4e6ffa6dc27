#pragma once

#include <QString>

struct zip_error;

// libzip's own words for an error code or an error record.
QString ZipErrorText(int code);
QString ZipErrorText(zip_error* error);
