/*
 * Makes named actions and push buttons that stay in step with them: a click triggers the action,
 * and every change the action signals is copied back to the button's text and enabled state.
 */
#include "base/UiActions.h"

#include <QAction>
#include <QPushButton>

namespace UiActions {

QAction* Make(QWidget* owner, const QString& text, const char* name)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    owner->addAction(action);
    return action;
}

QPushButton* Button(QAction* action, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    // mid(1) drops the action's leading letter, so "aSubmit" gives "btnSubmit".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

} // namespace UiActions
