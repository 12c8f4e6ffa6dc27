#pragma once

#include "storage/TDBClass.h"

// Runs a block in one transaction: commits on Commit(), rolls back when left
// without it (an exception, an early return). Opened inside another
// transaction of the same connection it is a savepoint: Commit() keeps its
// changes within the outer transaction, leaving it undoes just its own.
class TDbTransaction
{
public:
    explicit TDbTransaction(TDBClass& db);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    void Commit();

private:
    TDBClass& m_db;
    bool m_nested = false;
    bool m_done = false;
};
