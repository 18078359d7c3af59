#include "dialogs/ProfilForm.h"

#include "platform/core/HandlerGuard.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "schedule/ProfilStore.h"
#include "ui_ProfilForm.h"

#include <QEvent>

TProfilForm::TProfilForm(QWidget* parent, const TIniEditor& Ini)
    : TForm(parent), ui(new Ui::ProfilForm)
{
    ui->setupUi(this);
    QFont f = ArialFont(13);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    SetClientSize(334, 220);
    SetPosition(poScreenCenter);
    ui->LBProfile->setUniformItemSizes(true);
    // A click in the list, or a change of the selection by keyboard.
    connect(ui->LBProfile, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { LBProfileClick(); }); });
    connect(ui->LBProfile, &QListWidget::itemClicked, this,
            [this] { Guarded([this] { LBProfileClick(); }); });
    // A double-click anywhere in the list, also on its empty part.
    ui->LBProfile->viewport()->installEventFilter(this);
    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    SetButtonKind(ui->BitBtn1, mrOk);
    SetButtonKind(ui->BitBtn2, mrAbort);
    SetDefaultButton(ui->BitBtn1);
    FormCreate(Ini);
}

TProfilForm::~TProfilForm() = default;

void TProfilForm::FormCreate(const TIniEditor& Ini)
{
    for (const QString& name : ProfilListe(Ini)) {
        auto* item = new QListWidgetItem(name, ui->LBProfile);
        item->setSizeHint(QSize(0, 16));
    }
}

void TProfilForm::SetNameSichtbar(bool sichtbar)
{
    ui->ENeu->setVisible(sichtbar);
    ui->LNeu->setVisible(sichtbar);
    // Saving under a name starts at the name; loading at the list.
    if (sichtbar)
        ui->ENeu->setFocus();
    else
        ui->LBProfile->setFocus();
}

QString TProfilForm::ENeu() const
{
    return ui->ENeu->text();
}

void TProfilForm::LBProfileClick()
{
    const QList<QListWidgetItem*> sel = ui->LBProfile->selectedItems();
    if (!sel.isEmpty())
        ui->ENeu->setText(sel.first()->text());
}

void TProfilForm::LBProfileDblClick()
{
    if (NameGueltig())
        SetModalResult(mrOk);
}

void TProfilForm::BitBtn1Click()
{
    if (!NameGueltig())
        CancelClose();
}

bool TProfilForm::NameGueltig()
{
    // The name becomes a section and the values AktProfil and ProfilN; the
    // reader trims blanks and strips a pair of quotes, so such a name would
    // lead to a profile that cannot be reached again. Empty means "no
    // profile" and closes as before.
    const QString name = ui->ENeu->text();
    const QString kern = TIniDocument::TrimName(name);
    QString fehler;
    if (!name.isEmpty() && kern.isEmpty())
        fehler = QStringLiteral("Der Profilname darf nicht nur aus Leerzeichen bestehen!");
    else if (kern.size() >= 2 && (kern.front() == u'"' || kern.front() == u'\'') &&
             kern.back() == kern.front())
        fehler = QStringLiteral("Der Profilname darf nicht in Anführungszeichen stehen!");
    else if (name.contains(u'\n') || name.contains(u'\r'))
        fehler = QStringLiteral("Der Profilname darf keinen Zeilenumbruch enthalten!");
    if (fehler.isEmpty())
        return true;
    MessageDlg(fehler, TMsgDlgType::Error);
    ui->ENeu->setFocus();
    return false;
}

bool TProfilForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == ui->LBProfile->viewport())
        Guarded([this] { LBProfileDblClick(); });
    return TForm::eventFilter(watched, event);
}
