/*
 * Keeps the title in one function-local static shared by getter and setter, and installs Qt's
 * German translator at most once.
 */
#include "platform/core/Application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

bool LoadQtTranslations()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Set only after success, so a failed load can be tried again.
    translator = t;
    return true;
}
