/*
 * Measures the widgets of a shown window against the room their text and style need, and returns
 * the faults as lines of text, an empty list meaning none was found. Faults looks at sizes and
 * clipping, TextFaults hands each visible widget to the check for its type, and CutCellsWithoutTip
 * asks cut cells for their tool tip. The checks read live geometry, so the window must be shown
 * and its layouts settled first, which Settle and Relayout do. PrepareScreen has to run before the
 * QApplication exists and ApplyProgramLook after it, since screen size and look decide what fits.
 */
#include "LayoutCheck.h"

#include "HangGuard.h"

#include "base/TStatusLabel.h"
#include "base/UiLook.h"
#include "util/SettingsStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include <cstdlib>

namespace {

// Base classes widen this list: QAbstractButton brings in check boxes, radio buttons and tool
// buttons, and QAbstractItemView brings in headers, which Faults has to leave out again as parts.
bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}

// Names the window as well, because a fault line is read on its own. The quoted text stays empty
// for anything but a button.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 '%2' %3 in %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text, w->window()->objectName());
}

// Where a widget's rectangle leaves an ancestor's, up to the window or to the
// scroll area that shows it (which scrolls instead of clipping).
QString clipping(const QWidget* w)
{
    // Both rectangles are taken in window coordinates, so they compare directly however deeply the
    // widget is nested.
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        // The viewport's name also catches scrolling widgets that are not a QScrollArea, such as
        // item views. The walk ends here, so ancestors further out are not compared.
        if (qobject_cast<const QScrollArea*>(a) || a->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return {};
        const QRect area(a->mapTo(w->window(), QPoint(0, 0)), a->size());
        // The nearest ancestor that cuts is the one reported. A widget at 90,10 of 50x20 in an
        // area at 0,0 of 120x40 ends at x 139, past the area's last column 119, and counts as
        // clipped.
        if (!area.contains(own))
            return QStringLiteral("clipped by %1 (%2 outside %3)")
                .arg(QString::fromLatin1(a->metaObject()->className()) + QLatin1Char(' ') + a->objectName())
                .arg(QStringLiteral("%1,%2 %3x%4").arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height()),
                     QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
        // A dialog's parent belongs to another window, and mapTo must not be asked to map from
        // there into this one.
        if (a->isWindow())
            break;
    }
    return {};
}

// The screen description lives as long as the process.
QString screenConfigPath(const QSize& size)
{
    // The process id keeps test programs that run at the same time from overwriting each other's
    // file.
    const QString path = QDir::temp().filePath(QStringLiteral("qv-screen-%1x%2-%3.json")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(QCoreApplication::applicationPid()));
    QFile config(path);
    // Both numbers occur twice in the text, and each arg call fills both places: 1366 and 768 give
    // the name s1366x768 and the same width and height. Equal DPI values and a ratio of 1 mean no
    // scaling.
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(QStringLiteral(R"({"screens": [{"name": "s%1x%2", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(size.width())
                         .arg(size.height())
                         .toUtf8());
    return path;
}

// The style options Qt fills for painting (protected members, reached through
// a member pointer named in a derived class).
template <class Widget>
struct Opened : Widget
{
    // Naming the member through Opened satisfies the access rule for protected members, yet the
    // pointer has the type of the class that declares the function. It can therefore be applied to
    // a plain Widget, and no Opened object is ever created.
    static auto Fill() { return &Opened::initStyleOption; }
};

// Widget has to be the class whose initStyleOption takes this Option, so callers name both instead
// of relying on deduction.
template <class Widget, class Option>
Option styleOptionOf(const Widget* w)
{
    Option option;
    (w->*Opened<Widget>::Fill())(&option);
    return option;
}

// The tab bar's function also takes the tab's index, so it does not fit the template above.
QStyleOptionTab tabOption(const QTabBar* bar, int index)
{
    QStyleOptionTab option;
    (bar->*Opened<QTabBar>::Fill())(&option, index);
    return option;
}

// A caption as shown: "&&" is an ampersand, a single "&" marks a shortcut.
QString shown(QString text)
{
    // Double ampersands are parked under a control character first, or the removal would take them
    // too. "Save && &Close" becomes "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Like describe, but the caller supplies the text, so a caption can appear without its shortcut
// marks or shortened to its first characters.
QString what(const QWidget* w, const QString& text)
{
    return QStringLiteral("%1 '%2' \"%3\" in %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text, w->window()->objectName());
}

// Only words the fault: the caller has already found that `need` exceeds `room`, both in pixels.
QString cutBy(const QWidget* w, const QString& text, int need, int room)
{
    return QStringLiteral("%1 cut: needs %2 px, has %3").arg(what(w, text)).arg(need).arg(room);
}

// The tool tip `target` gives at `at` (its own coordinates), as plain text;
// empty when it gives none. A marker tip shown first tells a tip left from
// before from none at all. `offScreen` tells whether the tip leaves the screen.
QString toolTipAt(QWidget* target, const QPoint& at, bool* offScreen)
{
    const QPoint global = target->mapToGlobal(at);
    const QString marker = QStringLiteral("no tip given");
    QToolTip::showText(global, marker, target);
    QHelpEvent help(QEvent::ToolTip, at, global);
    // Sent and not posted, so the widget has already answered when the tip is read below.
    QApplication::sendEvent(target, &help);
    // A tip set by the widget has replaced the marker and is kept. An event the widget ignored
    // leaves the marker, which is cleared, and a tip already hidden counts as empty.
    QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    if (tip == marker)
        tip.clear();
    *offScreen = false;
    const QRect screen = target->screen()->geometry();
    // The tip's window is a private Qt class, so it is found by class name among the top-level
    // widgets. The marker running off the screen does not count, because `tip` is empty then.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible() && !screen.contains(w->frameGeometry()))
            *offScreen = !tip.isEmpty();
    QToolTip::hideText();
    // Rich tips are reduced to their words, since callers compare them with plain text.
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// The tip holds the whole text (lines may be wrapped or joined otherwise).
bool holds(const QString& tip, const QString& whole)
{
    // Semicolon separators and line breaks both end up as one space. The text "3 read; 1 failed"
    // is thus held by a tip that shows "3 read" and "1 failed" on two lines. The tip may say more
    // than the text, as only containment is tested.
    QString flat = whole;
    flat.replace(QStringLiteral("; "), QStringLiteral(" "));
    QString flatTip = tip;
    flatTip.replace(QStringLiteral("; "), QStringLiteral(" "));
    return flatTip.simplified().contains(flat.simplified());
}

// Room a status line could have: its parent's width less what the widgets
// beside it need at least.
int lineRoom(const QLabel* label)
{
    const QWidget* parent = label->parentWidget();
    // Without a parent nothing stands beside the label, so its own width is all the room there is.
    if (!parent)
        return label->width();
    const QRect own = label->geometry();
    int room = parent->contentsRect().width();
    int beside = 0;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w == label || w->isWindow() || !w->isVisible())
            continue;
        const QRect g = w->geometry();
        // Only widgets whose vertical span meets the label's share its line. With the label on
        // rows 10 to 29, a widget starting at row 30 is passed over.
        if (g.bottom() < own.top() || g.top() > own.bottom())
            continue;
        // A button counts with its full size hint, since squeezing it would cut its caption. Other
        // widgets count with the least they accept, and an invalid hint of -1 must not add room.
        const int need = qobject_cast<const QAbstractButton*>(w) ? w->sizeHint().width() : w->minimumSizeHint().width();
        room -= std::max({need, w->minimumWidth(), 0});
        ++beside;
    }
    // Each neighbour costs one spacing. A parent 400 px wide with neighbours of 60 and 40, margins
    // of 9 and 9 and a spacing of 6 leaves 400 - 100 - 18 - 12 = 270. A grid with two different
    // spacings reports -1, which counts as 0.
    if (const QLayout* layout = parent->layout()) {
        const QMargins m = layout->contentsMargins();
        room -= m.left() + m.right() + beside * std::max(layout->spacing(), 0);
    }
    return room;
}

// A label's text cut by its width or height; a status line may be cut only
// when longer than its line, and then with the whole text as its tip.
QStringList labelFaults(QLabel* label)
{
    QStringList faults;
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return faults;
    const QMargins m = label->contentsMargins();
    // A negative indent means that Qt chooses it, and it is taken as 0 here.
    const int indent = std::max(label->indent(), 0);
    // The label's margin applies on both sides, the indent on one. A width of 120 with no contents
    // margins, a margin of 2 and an indent of 4 leaves 112.
    const int room = label->width() - m.left() - m.right() - 2 * label->margin() - indent;
    const QFontMetrics fm = label->fontMetrics();
    if (auto* status = qobject_cast<TStatusLabel*>(label)) {
        // Cut is what the label painted last.
        status->repaint();
        const QString whole = status->OneLine();
        const int need = fm.horizontalAdvance(whole);
        if (!status->IsCut())
            return faults;
        // `room` is what the label has now, `line` what its row could give it. A text of 300 px
        // cut at 200 is a layout fault when the line offers 350, but not when it offers 250. The
        // tip is checked in both cases.
        const int line = lineRoom(label);
        if (need <= line)
            faults << QStringLiteral("%1 cut with room on its line: needs %2 px, has %3 of %4")
                          .arg(what(label, whole))
                          .arg(need)
                          .arg(room)
                          .arg(line);
        bool offScreen = false;
        const QString tip = toolTipAt(label, label->rect().center(), &offScreen);
        // The tip is held against the label's full text and not the one-line form, which works
        // because holds flattens line breaks.
        if (!holds(tip, label->text()))
            faults << QStringLiteral("%1 cut without its whole text as tip (tip: \"%2\")").arg(what(label, whole), tip);
        if (offScreen)
            faults << QStringLiteral("%1: its tip leaves the screen").arg(what(label, whole));
        return faults;
    }
    // For AutoText this asks the same question Qt does, so that tags are not measured as if they
    // were visible characters.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (label->wordWrap() || rich) {
        // Wrapped text needs the height it takes at this width.
        const int high = label->heightForWidth(label->width());
        if (high > label->height())
            faults << QStringLiteral("%1 cut: %2 px high, its text takes %3")
                          .arg(what(label, label->text().left(60)))
                          .arg(label->height())
                          .arg(high);
        if (!rich) {
            // No word may be wider than the line.
            for (const QString& word :
                 label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room)
                    faults << cutBy(label, word, fm.horizontalAdvance(word), room);
        } else {
            // The document takes the label's font and no margin of its own, so its ideal width is
            // that of the text alone and compares with `room`.
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            const int need = static_cast<int>(doc.idealWidth());
            // Rich text that wraps is judged by the height test above only, since its ideal width
            // may exceed the line without anything being cut.
            if (!label->wordWrap() && need > room)
                faults << cutBy(label, doc.toPlainText().left(60), need, room);
        }
        return faults;
    }
    // A QLabel treats "&" as a shortcut mark only when it has a buddy. Without one the character
    // is painted and has to be measured.
    const QString text = label->buddy() ? shown(label->text()) : label->text();
    int need = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        need = std::max(need, fm.horizontalAdvance(line));
    if (need > room)
        faults << cutBy(label, text, need, room);
    // Three lines of 16 px need 48, so a label 40 px high is reported.
    const int high = static_cast<int>(lines.size()) * fm.height();
    if (high > label->height() - m.top() - m.bottom())
        faults << QStringLiteral("%1 cut: %2 px high, its %3 lines take %4")
                      .arg(what(label, text))
                      .arg(label->height())
                      .arg(lines.size())
                      .arg(high);
    return faults;
}

QStringList buttonFaults(QAbstractButton* button)
{
    QStringList faults;
    const QString text = shown(button->text());
    if (text.isEmpty())
        return faults;
    const QFontMetrics fm = button->fontMetrics();
    // An icon costs its width plus 4 px: a caption of 50 px beside an icon of 16 needs 70.
    const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int need = fm.horizontalAdvance(text) + iconRoom;
    QStyle* style = button->style();
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        // Caption, style margin and menu arrow have to fit together into the contents rectangle
        // that the style reports. The arrow counts only when the button has a menu.
        const auto option = styleOptionOf<QPushButton, QStyleOptionButton>(push);
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, push);
        const int menu = push->menu() ? style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push) : 0;
        if (need + margin + menu > contents.width())
            faults << cutBy(button, text, need + margin + menu, contents.width());
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        // The caption beside the box or dot, within the button.
        QStyleOptionButton option;
        QStyle::SubElement contentsOf = QStyle::SE_CheckBoxContents;
        if (auto* check = qobject_cast<QCheckBox*>(button)) {
            option = styleOptionOf<QCheckBox, QStyleOptionButton>(check);
        } else {
            option = styleOptionOf<QRadioButton, QStyleOptionButton>(qobject_cast<QRadioButton*>(button));
            contentsOf = QStyle::SE_RadioButtonContents;
        }
        const QRect contents = style->subElementRect(contentsOf, &option, button);
        // The style's contents rectangle may reach past the button's right edge. Contents 100 px
        // wide starting at 20 in a button of 90 leave 70, not 100.
        const int room = std::min(contents.width(), button->width() - contents.left());
        if (need > room)
            faults << cutBy(button, text, need, room);
    } else if (auto* tool = qobject_cast<QToolButton*>(button);
               // Without an icon a tool button shows its caption in any style.
               tool && (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())) {
        // The size hint already covers icon, caption and frame in the button's own style, so
        // `need` matters only for the instant menu below.
        int toolNeed = tool->sizeHint().width();
        // An instant menu's arrow is drawn in the button's corner, over a
        // centred caption unless the caption leaves it room on both sides.
        if (tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
            toolNeed = std::max(toolNeed, need + 2 * style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool));
        // For an instant menu, a caption of 60 px and an arrow of 12 ask for at least 60 + 2 * 12
        // = 84.
        if (toolNeed > tool->width())
            faults << cutBy(button, text, toolNeed, tool->width());
    }
    return faults;
}

QStringList tabFaults(QTabBar* tabs)
{
    QStringList faults;
    // The padding the style puts around a tab's caption is part of the tab's width, so it is added
    // to every caption below.
    const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        const QString text = shown(tabs->tabText(i));
        const QStyleOptionTab option = tabOption(tabs, i);
        const int icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
        const int need = tabs->fontMetrics().horizontalAdvance(text) + icon + space;
        // Width is tested first and the position only for a tab that is wide enough, so a tab
        // gives one fault at most. A tab scrolled partly or wholly out of the bar is reported as
        // outside.
        const QRect at = tabs->tabRect(i);
        if (at.width() < need)
            faults << cutBy(tabs, text, need, at.width());
        else if (!tabs->rect().contains(at))
            faults << QStringLiteral("%1: tab \"%2\" outside its bar").arg(what(tabs, QString()), text);
    }
    return faults;
}

QStringList groupFaults(QGroupBox* box)
{
    QStringList faults;
    const QString title = shown(box->title());
    if (title.isEmpty())
        return faults;
    const auto option = styleOptionOf<QGroupBox, QStyleOptionGroupBox>(box);
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int need = box->fontMetrics().horizontalAdvance(title);
    // The style may place the title beyond the box's edge, where it is not seen, so only the
    // overlap counts as room. With no overlap the width is 0.
    const QRect room = label.intersected(box->rect());
    if (room.width() < need)
        faults << cutBy(box, title, need, room.width());
    return faults;
}

QStringList headerFaults(QHeaderView* header)
{
    QStringList faults;
    const QAbstractItemModel* model = header->model();
    // Row captions of a vertical header are not checked.
    if (!model || header->orientation() != Qt::Horizontal)
        return faults;
    // Here `i` is the logical index, which the hidden test, the size and the model's caption all
    // use, so columns moved by the user still match their captions.
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = model->headerData(i, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty())
            continue;
        // The section the rows are sorted by keeps room for its arrow.
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = i;
        option.orientation = Qt::Horizontal;
        option.text = text;
        option.textAlignment = header->defaultAlignment();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
            option.sortIndicator = QStyleOptionHeader::SortDown;
        // The style derives the width from the option's text, font and arrow, so the option has to
        // be complete before this call; the QSize argument carries nothing.
        const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        if (header->sectionSize(i) < need)
            faults << cutBy(header, text, need, header->sectionSize(i));
    }
    return faults;
}

QStringList comboFaults(QComboBox* combo)
{
    QStringList faults;
    // An editable combo box shows its text in a line edit, which scrolls, so a long entry there is
    // no fault.
    if (combo->isEditable() || combo->currentText().isEmpty())
        return faults;
    const auto option = styleOptionOf<QComboBox, QStyleOptionComboBox>(combo);
    // The edit field leaves out the frame and the drop-down arrow. Only the current entry is
    // measured against it, not the others in the list.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                       combo);
    const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    const int need = combo->fontMetrics().horizontalAdvance(combo->currentText()) + icon;
    if (need > field.width())
        faults << cutBy(combo, combo->currentText(), need, field.width());
    return faults;
}

// The window test drops dialogs and popups that are children of `top` but windows of their own,
// which findChildren returns as well.
bool shownIn(const QWidget* w, const QWidget* top)
{
    return w->isVisible() && w->window() == top;
}

} // namespace

namespace LayoutCheck {

// Every fault of the visible fields of `top`, one line each.
QStringList Faults(QWidget* top)
{
    QStringList faults;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // The search returns descendants only, so `top` is added to be checked like the rest.
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != top)
            continue;
        // Parts of a field (a spin box's text, a list's header) go with it.
        const bool part = qobject_cast<QHeaderView*>(w) || (w->parentWidget() && isInput(w->parentWidget()))
                          || w->objectName().startsWith(QLatin1String("qt_"));
        if (isInput(w) && !part) {
            // Widgets without a minimum hint report -1, and the test for a positive need passes
            // over them.
            const int need = w->minimumSizeHint().height();
            if (need > 0 && w->height() < need)
                faults << QStringLiteral("%1: %2 px high, needs %3").arg(describe(w)).arg(w->height()).arg(need);
            // A button squeezed below its caption shows it cut ("ave r").
            if (auto* button = qobject_cast<QPushButton*>(w); button && button->width() < button->sizeHint().width())
                faults << QStringLiteral("%1: %2 px wide, its caption needs %3")
                              .arg(describe(w))
                              .arg(w->width())
                              .arg(button->sizeHint().width());
            const QString clip = clipping(w);
            if (!clip.isEmpty())
                faults << describe(w) + QStringLiteral(": ") + clip;
        }
        // A coarse test on the caption's width alone. The check in tabFaults also counts the icon
        // and the style's padding.
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const int need = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tabs->tabRect(i).width() < need || !tabs->rect().contains(tabs->tabRect(i)))
                    faults << QStringLiteral("tab '%1' of %2 clipped").arg(tabs->tabText(i), top->objectName());
            }
        }
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
            const QAbstractItemModel* model = header->model();
            // The model is tested in the loop condition, so a header without one is passed over.
            for (int i = 0; model && i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = model->headerData(i, Qt::Horizontal).toString();
                const int need = header->fontMetrics().horizontalAdvance(text);
                if (header->sectionSize(i) < need)
                    faults << QStringLiteral("column '%1' of %2 clipped").arg(text, top->objectName());
            }
        }
    }
    // A page wider than the scroll area that shows it makes the user scroll
    // sideways to reach its buttons.
    for (QScrollArea* area : top->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->window() != top || !area->widget())
            continue;
        // Only the width is compared, because scrolling down a long page is accepted. A page
        // without a minimum hint gives -1 and is never reported.
        const int need = area->widget()->minimumSizeHint().width();
        if (need > area->viewport()->width())
            faults << QStringLiteral("%1 '%2' needs %3 px, its scroll area shows %4")
                          .arg(QString::fromLatin1(area->widget()->metaObject()->className()),
                               area->widget()->objectName())
                          .arg(need)
                          .arg(area->viewport()->width());
    }
    // A window larger than the screen cuts off its own edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area leaves out panels and task bars, and the window's size is taken without
    // its frame. On a free area of 1366 x 768 a window of 1400 x 700 is reported for its width
    // alone.
    if (top->isWindow() && (top->width() > screen.width() || top->height() > screen.height()))
        faults << QStringLiteral("%1 is %2x%3, larger than the screen")
                      .arg(top->objectName())
                      .arg(top->width())
                      .arg(top->height());
    return faults;
}

// Unlike Faults, this does not skip the parts of a field, so a table's header and the bar of a tab
// widget get their own checks. Each widget goes to one check at most, by the first type that
// matches.
QStringList TextFaults(QWidget* top)
{
    QStringList faults;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!shownIn(w, top))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            faults << labelFaults(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            faults << buttonFaults(button);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            faults << tabFaults(tabs);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            faults << groupFaults(box);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            faults << headerFaults(header);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            faults << comboFaults(combo);
    }
    return faults;
}

QStringList CutCellsWithoutTip(QWidget* top)
{
    QStringList faults;
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        // A header is an item view too and would be searched for cells here; its captions belong
        // to headerFaults.
        if (!shownIn(view, top) || qobject_cast<QHeaderView*>(view) || !view->model())
            continue;
        // A combo box's own list is a popup, never in view here.
        const QAbstractItemModel* model = view->model();
        const QRect inView = view->viewport()->rect();
        const auto check = [&](const QModelIndex& index) {
            const QRect cell = view->visualRect(index);
            // Hidden rows and columns have an empty rectangle, and cells scrolled out of view
            // cannot be pointed at for a tip.
            if (cell.isEmpty() || !inView.intersects(cell))
                return;
            const QString text = index.data(Qt::DisplayRole).toString();
            // The delegate's size hint says how wide the cell would like to be, padding included.
            // At or below the column's width the text is whole and needs no tip.
            if (text.isEmpty() || view->sizeHintForIndex(index).width() <= cell.width())
                return;
            bool offScreen = false;
            // The tip is asked for in the middle of the visible part, since the cell's own centre
            // may lie outside the viewport. A cell from x 150 to 349 in a viewport 200 px wide is
            // asked at 174.
            const QString tip = toolTipAt(view->viewport(), cell.intersected(inView).center(), &offScreen);
            const QString where = QStringLiteral("%1 '%2' row %3 column %4 \"%5\" cut")
                                      .arg(QString::fromLatin1(view->metaObject()->className()), view->objectName())
                                      .arg(index.row())
                                      .arg(index.column())
                                      .arg(text);
            // A missing tip is reported before one that leaves the screen, so a cell gives one
            // line at most.
            if (!holds(tip, text))
                faults << QStringLiteral("%1 without its whole text as tip (tip: \"%2\")").arg(where, tip);
            else if (offScreen)
                faults << where + QStringLiteral(": its tip leaves the screen");
        };
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QModelIndex first = model->index(r, 0);
            const QRect row = view->visualRect(first);
            // Rows run downwards, so the first one below the view ends the walk and long lists
            // stay quick. The rectangle of a hidden row is empty and says nothing about position,
            // so it must not end the loop.
            if (row.top() > inView.bottom() && !row.isEmpty())
                break;
            for (int c = 0; c < model->columnCount(); ++c)
                check(model->index(r, c));
        }
    }
    return faults;
}

// Lets the layouts follow a change (a new tab's bold caption, a panel shown)
// as they do before the user sees it.
void Relayout()
{
    // A layout that resizes its children can post new layout requests, which a later round picks
    // up. The fixed number of rounds keeps a widget that always asks again from holding up the
    // test.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

bool Settle(QWidget* w)
{
    w->show();
    // On false the window did not appear within the guard's limit and its layouts were not
    // settled, so callers should not measure it.
    if (!QTest::qWaitForWindowExposed(w, HangGuard::LimitMs()))
        return false;
    Relayout();
    return true;
}

QStringList FaultsOnEveryTab(QWidget* top)
{
    QStringList faults;
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            // The page is not set back afterwards: the pager stays on its last page, and that is
            // the page a later measurement sees.
            tabs->setCurrentIndex(i);
            Relayout();
            faults << Faults(top);
        }
    }
    // Covers a window without any visible pager, which the loop above never measures.
    faults << Faults(top);
    // A fault outside the pages turns up once for each page. With one pager of three pages it is
    // found four times, counting the last pass, and is reported once.
    faults.removeDuplicates();
    return faults;
}

// Call this before the window is made, so that the window finds the values when it reads the
// settings. Each topic has its own key, such as FirstRun/settings.
void QuietStart()
{
    auto s = SettingsStore::open();
    s->setValue(QStringLiteral("CheckUpdates"), 0);
    for (const char* topic :
         {"settings", "keywordtools", "seotools", "ppcanalysistools", "pageanalysis", "SEOAnalysis"})
        s->setValue(QStringLiteral("FirstRun/") + QLatin1String(topic), 1);
    s->sync();
}

void SaveShot(QWidget& w, const QString& name)
{
    const QByteArray folder = qgetenv("QV_SCREENSHOT_DIR");
    // Without the variable nothing is saved, so tests can call this unconditionally.
    if (folder.isEmpty())
        return;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The screen size in the name keeps pictures of different screens apart: the name "main" on
    // 1366 x 768 gives main_1366x768.png.
    const QString base = QStringLiteral("%1/%2_%3x%4")
                             .arg(QString::fromLocal8Bit(folder), name)
                             .arg(screen.width())
                             .arg(screen.height());
    w.window()->grab().save(base + QStringLiteral(".png"));
    // An unset variable or one that is not a number reads as 0, so there is no pause by default.
    const int pause = qEnvironmentVariableIntValue("QV_SCREENSHOT_PAUSE_MS");
    if (pause <= 0)
        return;
    // The file stays empty, as its existence is the signal. It is written after the picture and
    // before the wait, so whoever watches for it finds the window still standing.
    QFile ready(base + QStringLiteral(".ready"));
    if (ready.open(QIODevice::WriteOnly))
        ready.close();
    // This wait keeps handling events, so the window goes on painting while it is being
    // photographed.
    QTest::qWait(pause);
}

void PrepareScreen(const QSize& size)
{
    // Initialised by the first call only: a later call with another size keeps the first file.
    // Being static also lets the exit handler use it without a capture, which std::atexit could
    // not take.
    static const QString path = screenConfigPath(size);
    // Registered after `path` is built, so at exit it runs before `path` is destroyed.
    std::atexit([] { QFile::remove(path); });
    // Qt reads the variable while the QApplication is constructed, so setting it later has no
    // effect. A -platform argument on the command line still overrides it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

void ApplyProgramLook()
{
    // Font and padding enter into every width measured above, so this has to come before a window
    // is measured. It dereferences qApp, which must exist by then.
    UiLook::ApplyApplicationStyle(*qApp);
}

} // namespace LayoutCheck
