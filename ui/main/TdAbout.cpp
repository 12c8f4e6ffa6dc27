/*
 * Lays out the dialog that shows the program's logo, name and version above a Close button. All
 * the work is in the constructor: it builds the widgets, ties the button to the dialog's accept
 * and fixes the size last.
 */
#include "main/TdAbout.h"

#include "base/AppVersion.h"
#include "base/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdAbout::TdAbout(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdAbout"));
    setWindowTitle(QStringLiteral("About Quorvane"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 16);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(Pictures::LogoMark(72));
    top->addWidget(picture, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Quorvane"), this);
    QFont f = name->font();
    // Relative to the font the label starts with, so the name follows the user's font size: 10
    // points become 18.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    name->setFont(f);
    name->setStyleSheet(QStringLiteral("color: #2F5F62;"));
    lbVersion = new QLabel(QStringLiteral("Version: ") + AppVersion::kVersion + QStringLiteral(" (") + AppVersion::kBuild
                               + QLatin1Char(')'),
                           this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    texts->addWidget(name);
    texts->addWidget(lbVersion);
    texts->addStretch(1);
    top->addSpacing(14);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    row->addWidget(btnClose);
    layout->addSpacing(12);
    layout->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after the whole layout is filled, because the size hint counts what was added. Each
    // side takes the larger value: a hint of 300 by 190 gives 360 by 190.
    setFixedSize(sizeHint().expandedTo(QSize(360, 170)));
}
