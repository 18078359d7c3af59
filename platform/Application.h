#pragma once
#include <QString>

// The application object's title: the standard error box's caption.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
