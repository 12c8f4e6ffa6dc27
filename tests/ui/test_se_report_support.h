#pragma once

// What the report and printing tests share: opening a project as the user
// does (chosen in the list, then "Load"), running checks through the
// positions page's button, answering the report settings dialog, and
// reading the files the pages write.

#include "test_se_support.h"

#include "seproject/TdSearchEngineReportSettings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

template <typename T>
T* Child(QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qWarning("No child \"%s\"", name);
    return child;
}

// Chooses the project in the navigator's list and clicks "Load".
inline void ClickLoad(SEPagesHost& host, int id)
{
    auto* projects = Child<QComboBox>(host.nav, "cbProjects");
    projects->setCurrentIndex(projects->findData(id));
    Child<QPushButton>(host.nav, "btnLoad")->click();
    // The pages follow the project once the load has run.
    QCoreApplication::processEvents();
}

// One positions check of the open project, started with the page's button.
inline bool RunCheck(SEPagesHost& host)
{
    QSignalSpy ended(host.positions, SIGNAL(UpdateEnded()));
    Child<QPushButton>(host.positions, "btnAdd")->click();
    return ended.wait(HangGuard::LimitMs());
}

inline void SelectTexts(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(texts.contains(list->item(i)->text()));
}

// An answer for the report settings dialog: these keywords and domains
// (the dialog's own choice where a list is empty), then "OK".
inline std::function<int(QDialog&)> ChooseInSettings(const QStringList& keywords, const QStringList& sites = {})
{
    return [keywords, sites](QDialog& dialog) {
        if (!keywords.isEmpty())
            SelectTexts(Child<QListWidget>(&dialog, "lbKeywords"), keywords);
        if (!sites.isEmpty())
            SelectTexts(Child<QListWidget>(&dialog, "lbWebsites"), sites);
        Child<QPushButton>(&dialog, "btnOK")->click();
        return dialog.result();
    };
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages of a PDF as Qt's writer lays them out: one "/Type /Page" object each.
inline int PdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    auto it = page.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++pages;
    }
    return pages;
}

// A menu entry of "Print & Save", run as a click on it does.
inline void RunMenuEntry(QWidget* page, const char* name)
{
    auto* options = Child<QToolButton>(page, "btnOptions");
    QVERIFY(options->isVisibleTo(page->window()));
    QAction* entry = Child<QAction>(page, name);
    QVERIFY(options->menu()->actions().contains(entry));
    QVERIFY2(entry->isEnabled(), name);
    entry->trigger();
}
