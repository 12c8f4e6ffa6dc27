-- The help database ("qv_help.adb"): first-use tips and help topics.
-- videourl is the path of the tutorial video page on the maker's product site.

CREATE TABLE Categories (
    id   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name CHAR(75)
);

CREATE TABLE HelpContents (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    category_id INTEGER,
    title       CHAR(75),
    notes       TEXT,
    videourl    VARCHAR(255)
);

CREATE TABLE FirstUse (
    shortname CHAR(30) NOT NULL,
    title     VARCHAR(50),
    notes     TEXT,
    videourl  VARCHAR(255)
);
CREATE INDEX title ON FirstUse (title);

INSERT INTO FirstUse (shortname, title, notes, videourl) VALUES
 ('keywordtools', 'Keyword Tools',
  'Find keywords worth targeting: collect suggestions from several sources for a seed phrase, look up estimated monthly searches, then sort and filter the list before adding the best keywords to a project.',
  '/files/video_tutorials/keyword-tools/keyword-tools.html'),
 ('seotools', 'Search Engine Tools',
  'Create a project for your site with its keywords, competitors and search engines, then check its positions. Each check is kept, so the reports and graphs show how every keyword moves over time. Backlinks and top sites are on the same page.',
  '/files/video_tutorials/se-tools/se-tools.html'),
 ('ppcanalysistools', 'PPC Analysis Tools',
  'Record the text ads shown for your keywords and see which advertisers appear most often, where they rank and which keywords each one buys. Run the check regularly to follow changes in the competition.',
  '/files/video_tutorials/ppc-analysis/ppc-analysis.html'),
 ('pageanalysis', 'Page Analysis',
  'Grade a single page for a chosen phrase: title, headings, body text, links and other on-page factors are checked and scored, with a report that says what to improve first.',
  '/files/video_tutorials/page-analysis/page-analysis.html'),
 ('SEOAnalysis', 'SEO Analysis',
  'Estimate how hard a keyword is to rank for: the pages that rank for it now are analysed and their strength summarised, so you can pick the keywords you can realistically win.',
  '/files/video_tutorials/seoanalysis/seoanalysis.html'),
 ('settings', 'Settings',
  'Set the delay between searches, the default Google location, automatic update checks, and a proxy if your network needs one. Use the connection test when searches fail.',
  '/files/video_tutorials/settings/settings.html');

INSERT INTO Categories (id, Name) VALUES
 (1, 'Keyword Tools'),
 (2, 'Search Engine Tools'),
 (3, 'PPC Analysis Tools'),
 (4, 'Page Analysis'),
 (5, 'SEO Analysis'),
 (6, 'Settings');

INSERT INTO HelpContents (category_id, title, notes, videourl)
SELECT c.id, f.title, f.notes, f.videourl
  FROM FirstUse f JOIN Categories c ON c.Name = f.title
 ORDER BY c.id;
