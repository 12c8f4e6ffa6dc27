#pragma once

#include "model/UntThreadMessages.h"

#include <QString>

class TDBClass;

// One text ad as a pay-per-click project stores it: a title, two text lines,
// the address shown in the ad and the address it leads to. Texts and
// addresses are stored once each (ad_text, urls) and shared by reference, so
// a stored ad is an `ads` row of five ids; every save of a new ad makes a new
// `ads` row even when an identical ad is already stored.
//
// The object holds no database resource: it opens the project file only
// while it loads or saves, unless the caller hands it a connection of its own.
class TAdwordsAd
{
public:
    // Longest target address kept; a longer one is cut to this many characters.
    static constexpr int MaxActualUrlLength = 255;

    // A new ad, not yet stored: ID -1, Modified.
    TAdwordsAd(const TPPCAd& ad, int projectId);

    // A stored ad, loaded at once from the project's file; an id that does not
    // exist gives empty texts. Raises TDbError when the file cannot be read.
    static TAdwordsAd CreateById(int adId, int projectId);
    // The same through a connection the caller already holds on the project file.
    static TAdwordsAd CreateById(int adId, int projectId, TDBClass& db);

    // Writes the ad when Modified, in one transaction on a connection of its own.
    // Raises TDbError when it cannot be written; the ad then stays Modified.
    void Save();
    // The same through the caller's connection, inside the caller's transaction
    // when one is open (a task storing many ads at once).
    void Save(TDBClass& db);

    int ID() const { return m_id; }
    // The urls row of the target address, as the last save stored it; 0 before any save.
    int TargetUrlId() const { return m_targetUrlId; }
    int ProjectId() const { return m_projectId; }
    bool Modified() const { return m_modified; }

    const QString& Title() const { return m_title; }
    // The text lines in their display form: one ampersand shows as one on a
    // label instead of being taken as a keyboard-accelerator mark.
    QString Headline1() const { return DisplayForm(m_headline1); }
    QString Headline2() const { return DisplayForm(m_headline2); }
    // The text lines as stored, for views that show text as it is (reports, files).
    const QString& Headline1Text() const { return m_headline1; }
    const QString& Headline2Text() const { return m_headline2; }
    const QString& Displayurl() const { return m_displayUrl; }
    const QString& ActualUrl() const { return m_actualUrl; }

    // Each marks the ad modified when the value differs (case-sensitive).
    void SetTitle(const QString& text);
    void SetHeadline1(const QString& text);
    void SetHeadline2(const QString& text);
    void SetDisplayurl(const QString& text);
    void SetActualUrl(const QString& text);

    // "&amp" (any case) becomes "&", then every "&" becomes "&&".
    static QString DisplayForm(const QString& text);

private:
    TAdwordsAd(int adId, int projectId);
    void Load(TDBClass& db);
    void SetText(QString& field, const QString& text);

    int m_id = -1;
    int m_projectId = -1;
    int m_targetUrlId = 0;
    bool m_modified = false;
    QString m_title;
    QString m_headline1;
    QString m_headline2;
    QString m_displayUrl;
    QString m_actualUrl;
};
