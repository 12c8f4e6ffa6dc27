#pragma once

#include <QString>

// The outcome of an archive operation: empty error text means it succeeded.
struct TArchiveResult
{
    QString Error;

    bool Ok() const { return Error.isEmpty(); }
    static TArchiveResult Success() { return {}; }
    static TArchiveResult Failure(const QString& error) { return {error}; }
};
