/*
 * Loads Qt's translations, then reads texts back from a stock file dialog and a line edit's
 * context menu to see that they took effect.
 */
#include "platform/core/Application.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// Qt's own texts are German whatever the locale (the test runs under C.UTF-8).
class TstApplication : public QObject
{
    Q_OBJECT

private slots:
    void qtTexteDeutsch()
    {
        // Has to come before the widgets, which fetch their texts as they are built.
        QVERIFY(LoadQtTranslations());
        QFileDialog d;
        // A native dialog would have no QLabel children to search.
        d.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(labels.contains(QStringLiteral("Suchen in:")), qPrintable(labels.join(u'|')));
        QLineEdit e;
        std::unique_ptr<QMenu> menu(e.createStandardContextMenu());
        QStringList actions;
        // The shortcut may follow the text after a tab; the part before it is compared.
        for (QAction* a : menu->actions())
            actions << a->text().section(u'\t', 0, 0);
        QVERIFY2(actions.contains(QStringLiteral("Alles auswählen")),
                 qPrintable(actions.join(u'|')));
        QVERIFY(actions.contains(QStringLiteral("&Rückgängig")));
    }
};

QTEST_MAIN(TstApplication)
#include "tst_application.moc"
