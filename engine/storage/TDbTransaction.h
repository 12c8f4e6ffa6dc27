#pragma once

#include "storage/TDBClass.h"

// Runs a block in one transaction: commits on Commit(), rolls back when left
// without it (an exception, an early return).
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
    bool m_done = false;
};
