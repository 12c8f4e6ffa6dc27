#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A form's widget found as a test sees it: by its object name. Fails the
// program loudly when the form has none of that name and type.
template <class T>
T* named(const QObject& form, const char* name)
{
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child \"%s\" in %s", name, qPrintable(form.objectName()));
    return child;
}
