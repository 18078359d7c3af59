#pragma once
#include <QString>

// The application object's title: the standard error box's caption.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Loads Qt's own German texts (file dialogs, context menus), whatever the
// locale: the interface is German. False when they are not installed.
bool LoadQtTranslations();

// Whether a process frees its memory piece by piece before it ends: only
// where a leak checker looks at the end (the sanitizer build). Elsewhere the
// system takes all of it back at once when the process ends, much faster.
#if defined(__SANITIZE_ADDRESS__)
#define SAGOTRON_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SAGOTRON_LEAK_CHECKED 1
#endif
#endif
#ifndef SAGOTRON_LEAK_CHECKED
#define SAGOTRON_LEAK_CHECKED 0
#endif
constexpr bool FreigabeVorDemEnde = SAGOTRON_LEAK_CHECKED != 0;
