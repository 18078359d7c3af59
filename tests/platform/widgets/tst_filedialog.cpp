/*
 * Covers the open dialog from its filter string to the path it returns. QtNameFilters turns
 * "name|pattern" pairs into Qt's name filters; RunOpenDialog is then run once with a real
 * QFileDialog, driven by a timer from inside its modal loop, and once with TScriptedFiles
 * answering in its place.
 */
#include "platform/widgets/FileDialog.h"
#include "support/ScriptedFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

static const QString WavFilter = QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*");

class TstFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void filters_data()
    {
        // clang-format off
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        // The name keeps its own brackets and the pattern is added in a second pair; *.* becomes
        // *, which also matches names without a dot.
        QTest::newRow("program's filter") << WavFilter << QStringList{"WAV-Dateien (*.wav) (*.wav)", "Alle Dateien (*.*) (*)"};
        QTest::newRow("several patterns") << "Klang|*.wav;*.au" << QStringList{"Klang (*.wav *.au)"};
        QTest::newRow("trailing bar") << "Alle|*.*|" << QStringList{"Alle (*)"};
        QTest::newRow("name without pattern") << "Alle" << QStringList{"Alle (*)"};
        QTest::newRow("empty") << "" << QStringList{};
        // clang-format on
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(QtNameFilters(filter), qt);
    }

    void realDialog_data()
    {
        // clang-format off
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
        // clang-format on
    }
    void realDialog()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("abend.wav"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        TOpenDialogOptions o;
        o.Title = QStringLiteral("Ansage-Dateien laden");
        o.Filter = WavFilter;
        o.InitialDir = dir.path();
        bool seen = false;
        // Queued before RunOpenDialog, which blocks: the timer fires inside the dialog's own loop,
        // when the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed check here leaves just the lambda, so seen stays false and is tested again
            // after the dialog.
            QVERIFY(dlg);
            seen = true;
            QCOMPARE(dlg->windowTitle(), o.Title);
            QCOMPARE(dlg->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dlg->directory().absolutePath(), QDir(dir.path()).absolutePath());
            QCOMPARE(dlg->nameFilters(), QtNameFilters(WavFilter));
            if (accept) {
                dlg->selectFile(file);
                // accept() is protected in QFileDialog but public in QDialog; being virtual, the
                // call still runs QFileDialog's version.
                static_cast<QDialog*>(dlg)->accept();
            } else {
                dlg->reject();
            }
        });
        const QString chosen = RunOpenDialog(nullptr, o);
        QVERIFY(seen);
        // The chosen path comes back with the platform's separators, a celled dialog as an empty
        // string.
        QCOMPARE(chosen, accept ? QDir::toNativeSeparators(file) : QString());
    }

    void scripted()
    {
        TScriptedFiles files;
        files.Answers << QStringLiteral("/tmp/x.wav");
        TOpenDialogOptions o;
        o.Title = QStringLiteral("Zieldatei auswählen");
        // The first call uses up the one scripted answer; the second finds none and returns empty,
        // like a cancelled dialog. Both are recorded in Requests.
        QCOMPARE(RunOpenDialog(nullptr, o), QStringLiteral("/tmp/x.wav"));
        QCOMPARE(RunOpenDialog(nullptr, o), QString());
        QCOMPARE(files.Requests.size(), 2);
        QCOMPARE(files.Requests[0].Title, o.Title);
    }
};

QTEST_MAIN(TstFileDialog)
#include "tst_filedialog.moc"
