#include "base/UiLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

#include <memory>

namespace {
std::unique_ptr<TProgressAppearance> g_appearance;
}

TProgressAppearance* ProgressAppearance = nullptr;
QColor AccentColor;
QColor PanelColor;

void InitProgressAppearance()
{
    g_appearance = std::make_unique<TProgressAppearance>();
    g_appearance->ActiveSegments = QColor(0xC6, 0xF3, 0xEE);
    g_appearance->InactiveSegments = QColor(0xC0, 0xC0, 0xC0);
    g_appearance->TransitionSegments = QColor(0x93, 0xC4, 0xBE);
    ProgressAppearance = g_appearance.get();
    AccentColor = QColor(0x50, 0x8B, 0x8E);
    PanelColor = QColor(0xEE, 0xF8, 0xF0);
}

void FreeProgressAppearance()
{
    ProgressAppearance = nullptr;
    g_appearance.reset();
}

namespace UiLook {

void ApplyApplicationStyle(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QPalette p = app.palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF6));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF7, 0xFA, 0xFA));
    p.setColor(QPalette::Highlight, QColor(0x50, 0x8B, 0x8E));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Button, QColor(0xFB, 0xFC, 0xFC));
    p.setColor(QPalette::Link, QColor(0x2F, 0x6F, 0x73));
    app.setPalette(p);

    QFont font = app.font();
    if (font.pointSizeF() < 10)
        font.setPointSizeF(10);
    app.setFont(font);

    app.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #D5DEDE; border-radius: 6px; margin-top: 14px;"
        "  background: #FFFFFF; padding: 10px 8px 8px 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;"
        "  color: #3C6E71; font-weight: bold; }"
        // No min-width: the sheet would set it as each button's own minimum
        // when it polishes the button, and a layout could then squeeze the
        // button below its caption. Without it a button is never narrower
        // than its caption and padding.
        "QPushButton { padding: 5px 14px; border: 1px solid #B9C9C9; border-radius: 4px;"
        "  background: #FFFFFF; }"
        "QPushButton:hover { background: #EEF8F0; border-color: #508B8E; }"
        "QPushButton:default { border: 1px solid #508B8E; }"
        "QPushButton:disabled { color: #9AA5A5; background: #F2F4F4; }"
        "QTabWidget::pane { border: 1px solid #D5DEDE; border-radius: 4px; background: #FFFFFF; top: -1px; }"
        "QTabBar::tab { padding: 6px 14px; border: 1px solid #D5DEDE; border-bottom: none;"
        "  border-top-left-radius: 4px; border-top-right-radius: 4px; background: #EEF2F2; margin-right: 2px; }"
        // The open tab stands out by colour, not by a bold caption: a wider
        // caption would widen its window each time another tab opens.
        "QTabBar::tab:selected { background: #FFFFFF; color: #2F5F62; border-top: 1px solid #508B8E; }"
        "QLineEdit, QPlainTextEdit { border: 1px solid #C4D0D0; border-radius: 3px; padding: 3px;"
        "  background: #FFFFFF; }"
        "QLineEdit:focus, QPlainTextEdit:focus { border-color: #508B8E; }"));
}

QString HeadingStyle()
{
    return QStringLiteral("color: %1; font-size: 17pt; font-weight: 600;").arg(AccentColor.name());
}

void ShowSelectionInPanelColor(QAbstractItemView* grid)
{
    grid->setStyleSheet(grid->styleSheet()
                        + QStringLiteral("QAbstractItemView::item:selected { background: %1; color: black; }")
                              .arg(PanelColor.name()));
}

} // namespace UiLook
