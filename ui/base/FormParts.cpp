/*
 * Builds labels, groups, buttons and scrolling pages that the forms share, with Qt parents owning
 * what is created.
 */
#include "base/FormParts.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace FormParts {

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QGroupBox* Group(const QString& title, const QString& note, QWidget* parent, QVBoxLayout** layout)
{
    auto* group = new QGroupBox(title, parent);
    auto* groupLayout = new QVBoxLayout(group);
    if (!note.isEmpty())
        groupLayout->addWidget(Note(note, group));
    if (layout)
        *layout = groupLayout;
    return group;
}

QPushButton* ActionButton(QAction* action, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(objectName);
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // QAction::changed reports only later changes, hence the setEnabled above for the starting
    // state. The caption is not followed: a new action text leaves the button as it was. With the
    // button as context, the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

void KeepRoomWhenHidden(QWidget* widget)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QVBoxLayout* ScrollingPage(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    // Both inner names derive from the page's object name, which must therefore be set before this
    // call.
    scroll->setObjectName(page->objectName() + QStringLiteral("_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("_content"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return layout;
}

void NameWidgets(const char* names, std::initializer_list<QObject*> widgets)
{
    const QStringList list = QString::fromLatin1(names).split(QLatin1Char(','));
    int i = 0;
    for (QObject* widget : widgets) {
        // A null entry is skipped but still counts, so the later widgets keep their own names.
        // From "btnOK, btnCancel" the second piece is " btnCancel", hence the trimming.
        if (widget)
            widget->setObjectName(list.value(i).trimmed());
        ++i;
    }
}

} // namespace FormParts
