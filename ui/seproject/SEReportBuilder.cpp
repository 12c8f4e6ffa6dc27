#include "seproject/SEReportBuilder.h"

#include "base/TemplateFill.h"

#include "util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>
#include <utility>

namespace SEReportBuilder {

namespace {

QString pathIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool readTemplate(const QString& folder, const QString& name, QString& text)
{
    QFile file(pathIn(folder, name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

bool InstallTemplates(const QString& folder)
{
    if (QFileInfo::exists(pathIn(folder, QStringLiteral("se_main.html"))))
        return true;
    QDir().mkpath(folder);
    try {
        for (const QString& name : TemplateFiles)
            ResourceToFile(pathIn(folder, name), QStringLiteral(":/reports/") + name);
    } catch (const std::exception& e) {
        qWarning("Report templates could not be written: %s", e.what());
        return false;
    }
    return true;
}

namespace {

QHash<QString, QString> byName(const QList<QPair<QString, QString>>& values)
{
    QHash<QString, QString> named;
    for (const auto& v : values)
        named.insert(v.first.toLower(), v.second);
    return named;
}

const QString MainName = QStringLiteral("se_main.html");
const QString Separator = QStringLiteral("<p> &nbsp; </p>");
const QString Closing = QStringLiteral("<p> &nbsp; </p></body></html>");

// The four nested blocks: each one's template and its placeholders, in the
// order lay() hands their values over.
enum TBlock { KeywordBlock, EngineBlock, DomainBlock, PageBlock, BlockCount };
const struct
{
    QString File;
    QStringList Names;
} Blocks[BlockCount] = {
    {QStringLiteral("se_keyword.html"), {QStringLiteral("keyword"), QStringLiteral("searchengines")}},
    {QStringLiteral("se_searchengine.html"), {QStringLiteral("searchengine"), QStringLiteral("domains")}},
    {QStringLiteral("se_domain.html"), {QStringLiteral("domain"), QStringLiteral("pages")}},
    {QStringLiteral("se_page.html"), {QStringLiteral("page"), QStringLiteral("bestrank"), QStringLiteral("rank")}},
};

// The five templates by file name.
using TTemplates = QHash<QString, QString>;

// A document's length alone: lay() works it out from the same layout as the
// document itself, without the memory for it.
struct TLength
{
    qint64 Chars = 0;

    TLength() = default;
    explicit TLength(qint64 chars)
        : Chars(chars)
    {
    }
    explicit TLength(const QString& text)
        : Chars(text.size())
    {
    }
    TLength& operator+=(const TLength& other)
    {
        Chars = AddLengths(Chars, other.Chars);
        return *this;
    }
    bool isEmpty() const { return Chars == 0; }
};

// The report laid out block by block, keyword > engine > domain > page, after
// `main`: `Text` is the document (QString) or its length (TLength), and
// `fill` fills one block's template with its values.
template <class Text, class Fill>
Text lay(const TSEReport& report, Text main, const Fill& fill)
{
    Text document = std::move(main);
    for (const TKeywordRanking& keyword : report) {
        Text engines;
        for (const TSearchEngineRanking& engine : keyword.SearchEngines) {
            Text domains;
            for (const TDomainRanking& domain : engine.Domains) {
                Text pages;
                for (const TPageRank& page : domain.Pages)
                    pages += fill(PageBlock, {Text(esc(page.Page)), Text(QString::number(page.BestRank)),
                                              Text(QString::number(page.LatestRank))});
                if (pages.isEmpty())
                    pages = Text(NoResultsRow);
                domains += fill(DomainBlock, {Text(esc(domain.Domain)), pages});
            }
            engines += fill(EngineBlock, {Text(esc(engine.SearchEngine)), domains});
        }
        document += Text(Separator);
        document += fill(KeywordBlock, {Text(esc(keyword.Keyword)), engines});
    }
    document += Text(Closing);
    return document;
}

// A template set measured: the length of se_main.html and what each block's
// template comes to for the lengths of its values.
struct TMeasures
{
    qint64 Main = 0;
    TTemplateMeasure Block[BlockCount];
};

TMeasures measure(const TTemplates& templates)
{
    TMeasures measures;
    measures.Main = templates.value(MainName).size();
    for (int b = 0; b < BlockCount; ++b)
        measures.Block[b] = TTemplateMeasure(templates.value(Blocks[b].File), Blocks[b].Names);
    return measures;
}

qint64 reportLength(const TSEReport& report, const TMeasures& measures)
{
    return lay(report, TLength(measures.Main),
               [&measures](TBlock block, const QList<TLength>& values) {
                   QList<qint64> lengths;
                   for (const TLength& v : values)
                       lengths.append(v.Chars);
                   return TLength(measures.Block[block].FilledLength(lengths));
               })
        .Chars;
}

// Reads the five templates of `folder`; false, with `missing` set to the
// file name, when one cannot be read.
bool readTemplates(const QString& folder, TTemplates& templates, QString* missing)
{
    for (const QString& name : TemplateFiles) {
        QString text;
        if (!readTemplate(folder, name, text)) {
            if (missing)
                *missing = name;
            return false;
        }
        templates.insert(name, text);
    }
    return true;
}

// Who makes the report too large. The program's own templates are the
// measure: when they too would make this report larger than the bound, the
// project's data do (keywords, engines and sites with their pages), and no
// template is to blame. When they would not, a template of the folder is out
// of proportion (one pasted into itself holds its text, and so the blocks
// inside it, over and over): the one that, with its stock text put back,
// shrinks the report the most. That names the template at fault rather than
// the block the report happened to pass the bound in.
QString templateAtFault(const TSEReport& report, const TMeasures& own)
{
    TTemplates stockTexts;
    if (!readTemplates(QStringLiteral(":/reports"), stockTexts, nullptr))
        throw std::runtime_error("the program's own report templates could not be read");
    const TMeasures stock = measure(stockTexts);
    if (reportLength(report, stock) > MaxReportChars)
        return {};
    QString worst = MainName;
    TMeasures restored = own;
    restored.Main = stock.Main;
    qint64 smallest = reportLength(report, restored);
    for (int b = 0; b < BlockCount; ++b) {
        restored = own;
        restored.Block[b] = stock.Block[b];
        const qint64 length = reportLength(report, restored);
        if (length < smallest) {
            smallest = length;
            worst = Blocks[b].File;
        }
    }
    return worst;
}

} // namespace

QString FillTemplate(const QString& text, const QList<QPair<QString, QString>>& values)
{
    return FillPlaceholders(text, byName(values));
}

QString Build(const TSEReport& report, const QString& folder, QString* missing, TTooLarge* tooLarge)
{
    TTemplates templates;
    if (!readTemplates(folder, templates, missing))
        return {};
    // Measured first: a report past the bound is refused before the memory
    // for it is asked for.
    const TMeasures own = measure(templates);
    if (reportLength(report, own) > MaxReportChars) {
        if (tooLarge)
            *tooLarge = TTooLarge{true, templateAtFault(report, own)};
        return {};
    }
    return lay(report, templates.value(MainName), [&templates](TBlock block, const QList<QString>& values) {
        QHash<QString, QString> named;
        for (qsizetype i = 0; i < values.size(); ++i)
            named.insert(Blocks[block].Names[i], values[i]);
        return FillPlaceholders(templates.value(Blocks[block].File), named);
    });
}

} // namespace SEReportBuilder
