#include "storage/TDbTransaction.h"

namespace {

// SQLite matches a name to the most recent savepoint that has it, so one
// name serves every level of nesting.
const QString kSavepoint = QStringLiteral("qv_nested");

} // namespace

TDbTransaction::TDbTransaction(TDBClass& db) : m_db(db), m_nested(db.InTransaction())
{
    if (m_nested)
        m_db.Execute(QStringLiteral("SAVEPOINT ") + kSavepoint);
    else
        m_db.BeginTransaction();
}

TDbTransaction::~TDbTransaction()
{
    if (m_done)
        return;
    try {
        if (!m_nested) {
            m_db.Rollback();
        } else if (m_db.InTransaction()) {
            // An error that undid the whole outer transaction took the
            // savepoint with it; there is nothing of ours left to undo.
            m_db.Execute(QStringLiteral("ROLLBACK TO ") + kSavepoint);
            m_db.Execute(QStringLiteral("RELEASE ") + kSavepoint);
        }
    } catch (...) {
        // Leaving a scope must not throw; a failed rollback leaves SQLite to
        // undo the transaction when the connection closes.
    }
}

void TDbTransaction::Commit()
{
    if (m_nested)
        m_db.Execute(QStringLiteral("RELEASE ") + kSavepoint);
    else
        m_db.Commit();
    m_done = true;
}
