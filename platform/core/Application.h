#pragma once
#include <QString>

// The application object's title: the standard error box's caption.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Loads Qt's own German texts (file dialogs, context menus), whatever the
// locale: the interface is German. False when they are not installed.
bool LoadQtTranslations();
