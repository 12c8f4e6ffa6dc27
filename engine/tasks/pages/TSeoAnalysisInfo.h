#pragma once

#include "analysis/TPageInfo.h"
#include "analysis/TPageScore.h"

#include <QMetaType>
#include <QString>

// One analysed result address of a keyword difficulty run.
struct TSeoAnalysisInfo
{
    QString Url;
    TPageScore Score;
    TPageInfo Page;
    quint8 InDmoz = 0;           // 1 when the host is listed in the open directory
    quint8 InYahooDirectory = 0; // 0 listed, 1 not listed, 2 directory page not fetched
    int ArchiveAge = 0;          // whole years since the archive's first capture
    int CacheAge = 0;            // days since the engine's cached copy; 0 when none
    double CountryBacklinks = 0; // from sites in the chosen country's top-level domain
    double Inlinks = 0;          // of the page
    double SiteInlinks = 0;      // of the whole site
    double EduGovBacklinks = 0;  // from "edu" and "gov" sites
    // Why the page analysis broke off (its figures are then partial); empty
    // when it ran through. The lookups after it are filled either way.
    QString Failure;
};

Q_DECLARE_METATYPE(TSeoAnalysisInfo)
