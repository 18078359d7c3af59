#include "platform/widgets/FileDialog.h"
#include "platform/core/PrivateProfile.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

static TFileDialogResponder& Responder()
{
    static TFileDialogResponder r;
    return r;
}

void SetFileDialogResponder(TFileDialogResponder responder)
{
    Responder() = std::move(responder);
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString list = i + 1 < parts.size() ? parts[i + 1] : QString();
        QStringList patterns;
        for (const QString& p : list.split(u';')) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                patterns << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
        }
        if (name.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Qt takes the patterns from the last parentheses, so they are always
        // appended, even when the name shows them already.
        result << name + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

QString RunOpenDialog(QWidget* parent, const TOpenDialogOptions& options)
{
    // The real dialog's loop is noticed by a write batch; a scripted answer
    // must find the files as the real dialog would.
    if (Responder()) {
        ProfileEventLoopStarts();
        return Responder()(options);
    }

    // On the heap: a parent destroyed while the dialog is open takes it along.
    QPointer<QFileDialog> dlg = new QFileDialog(parent, options.Title, options.InitialDir);
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(options.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The names are shown as the program gives them.
    dlg->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(options.Filter);
    if (!filters.isEmpty())
        dlg->setNameFilters(filters);
    const int result = dlg->exec();
    if (!dlg)
        return QString();
    const QStringList files = dlg->selectedFiles();
    delete dlg;
    if (result != QDialog::Accepted || files.isEmpty())
        return QString();
    return QDir::toNativeSeparators(files.first());
}
