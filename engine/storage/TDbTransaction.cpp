#include "storage/TDbTransaction.h"

TDbTransaction::TDbTransaction(TDBClass& db) : m_db(db)
{
    m_db.BeginTransaction();
}

TDbTransaction::~TDbTransaction()
{
    if (m_done)
        return;
    try {
        m_db.Rollback();
    } catch (...) {
        // Leaving a scope must not throw; a failed rollback leaves SQLite to
        // undo the transaction when the connection closes.
    }
}

void TDbTransaction::Commit()
{
    m_db.Commit();
    m_done = true;
}
