/*
 * Keeps the application's title in a function-local static, empty until set.
 */
#include "platform/Application.h"

static QString& Title()
{
    static QString title;
    return title;
}

QString ApplicationTitle()
{
    return Title();
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}
