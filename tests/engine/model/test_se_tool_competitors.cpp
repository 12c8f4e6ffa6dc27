/*
 * Checks how saved projects are listed and how a rival site is added to one of them. An address is
 * first cut down to its lower-cased host, and that host is what gets stored and compared, so two
 * pages of one site count as a single entry. The tests that need real projects run on the shared
 * fixture and look at the outcome twice: as rows in the project file and through a freshly loaded
 * project.
 */
#include "ProjectTestSupport.h"

#include "model/SeToolCompetitors.h"
#include "storage/TDbError.h"

using SeToolCompetitors::TAddResult;

namespace {

class SeToolCompetitorsTest : public ProjectTest
{
protected:
    int CompetitorRows(int projectId)
    {
        TdbSEProject file(projectId);
        return file.GetCount(QStringLiteral("SELECT id FROM project_competition"));
    }
};

} // namespace

TEST(SeToolCompetitorsHost, IsTheLowerCasedHostOfTheAddress)
{
    // The last two cases are the loose forms: outer spaces are dropped, and an address with no
    // scheme still yields a host, so "Example.com/page" gives "example.com".
    const struct {
        const char* website;
        const char* host;
    } cases[] = {
        {"http://WWW.Example.com/Some/Page.html?q=1", "www.example.com"},
        {"https://shop.example.co.uk/", "shop.example.co.uk"},
        {"  http://Example.com  ", "example.com"},
        {"Example.com/page", "example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.website);
        EXPECT_EQ(SeToolCompetitors::SiteHost(QString::fromLatin1(c.website)), QString::fromLatin1(c.host));
    }
}

TEST_F(SeToolCompetitorsTest, ProjectsAreListedByNameWithTheirIds)
{
    // Beta is saved before Alpha, so a list in order of saving would fail the checks below.
    auto b = NewProject(QStringLiteral("b.example"), {seGoogle}, {});
    b->SetName(QStringLiteral("Beta"));
    b->Save();
    auto a = NewProject(QStringLiteral("a.example"), {seGoogle}, {});
    a->SetName(QStringLiteral("Alpha"));
    a->Save();

    const QList<SeToolCompetitors::TProjectEntry> list = SeToolCompetitors::Projects();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Name, QStringLiteral("Alpha"));
    EXPECT_EQ(list[0].Id, a->Id());
    EXPECT_EQ(list[1].Name, QStringLiteral("Beta"));
    EXPECT_EQ(list[1].Id, b->Id());
}

TEST_F(SeToolCompetitorsTest, AnAddressIsStoredAsItsHostOnceWhateverItsPageOrCase)
{
    auto project = NewProject(QStringLiteral("own.example"), {seGoogle},
                              {QStringLiteral("blue widgets")});
    const int id = project->Id();

    EXPECT_EQ(SeToolCompetitors::Add(id, QStringLiteral("http://WWW.Rival.example/widgets/blue.html")),
              TAddResult::Added);
    // The same site by another page and in other letters is the same competitor.
    EXPECT_EQ(SeToolCompetitors::Add(id, QStringLiteral("https://www.rival.example/")), TAddResult::AlreadyListed);
    // Counted in the file itself, since the answer AlreadyListed alone would not prove that no
    // second row was written.
    EXPECT_EQ(CompetitorRows(id), 1);

    // The project reads it back as a competitor it can match results against.
    TSearchEngineProject reread(id);
    EXPECT_EQ(reread.Competition(), QStringList{QStringLiteral("www.rival.example")});
}

TEST_F(SeToolCompetitorsTest, AProjectThatCannotBeOpenedRaises)
{
    // The databases folder taken away: the project file cannot be made.
    QDir(DatabasesFolder()).removeRecursively();
    // A plain file now takes the folder's name, the path less its last character, so the folder
    // cannot simply be created again when Add opens the project.
    QFile blocker(DatabasesFolder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(SeToolCompetitors::Add(77, QStringLiteral("http://rival.example/")), TDbError);
    QFile::remove(blocker.fileName());
}
