/*
 * Turns libzip errors into text, wrapping a bare code in a temporary error record first.
 */
#include "core/ZipError.h"

#include <zip.h>

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a QString before the record that owns the words is released.
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString ZipErrorText(zip_error* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}
