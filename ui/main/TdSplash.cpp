/*
 * Builds a frameless window that stays on top, with a drawn picture above a one-line status strip.
 * The constructor fixes the size and place, and SetStatus later changes only the strip.
 */
#include "main/TdSplash.h"

#include "base/AppVersion.h"
#include "base/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TdSplash::TdSplash(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Exactly the 252 of the picture plus the 28 of the strip; with no margins or spacing,
    // changing one height means changing this one too.
    setFixedSize(480, 280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* picture = new QLabel(this);
    picture->setPixmap(Pictures::Splash(480, 252, QStringLiteral("Quorvane"),
                                        QStringLiteral("Research tools for site owners and search advertisers"),
                                        QStringLiteral("Version ") + AppVersion::kVersion + QStringLiteral(" (")
                                            + AppVersion::kBuild + QLatin1Char(')')));
    layout->addWidget(picture);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setFixedHeight(28);
    lbStatus->setStyleSheet(QStringLiteral("background: #2F5F62; color: #E6F2F1; padding-left: 8px;"));
    // Plain text, so a status holding "<" or "&" appears as written and is not read as markup.
    lbStatus->setTextFormat(Qt::PlainText);
    lbStatus->setText(QString());
    layout->addWidget(lbStatus);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TdSplash::SetStatus(const QString& text)
{
    lbStatus->setVisible(true);
    lbStatus->setText(text);
}
