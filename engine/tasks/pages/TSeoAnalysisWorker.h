#pragma once

#include "tasks/TWorker.h"
#include "tasks/pages/TSeoAnalysisInfo.h"

#include <QString>

// Analyses one result address of a keyword difficulty run: the page for the
// phrase, the open directory, the Yahoo directory, the web archive, the age
// of Google's cached copy and four backlink counts; then posts the record.
// Every lookup that fails leaves its neutral value; a stop ends the unit
// between lookups and posts nothing. An error inside the page analysis ends
// that step only: the record carries its reason (Failure) and the boss
// reports it.
class TSeoAnalysisWorker : public TWorker
{
public:
    explicit TSeoAnalysisWorker(TBoss& boss);

    QString GoogleLocation;
    QString Keyword;
    void SetUrl(const QString& url);

    const TSeoAnalysisInfo& Info() const { return m_info; }

    // The country's top-level domain as backlink filter: the last run of
    // letters of its Google domain ending ("uk" for "co.uk"; "com" for a
    // name not in the table).
    static QString CountryDomain(const QString& googleLocation);

protected:
    void Execute() override;
    void DeliverResult() override;
    // The page analysis step: fills Page and Score of the record.
    virtual void AnalysePage();
    const QString& Url() const { return m_url; }
    TSeoAnalysisInfo& Record() { return m_info; }

private:
    void RunPageStep();

    QString m_url;
    TSeoAnalysisInfo m_info;
};
