/*
 * Lets the user tick the events of a calendar and give them announcements, and runs long calendar
 * work in small blocks. A TKalenderLeser delivers the events; ZeigeTermine copies them into
 * m_termine and builds one row for each in the same order, so a row number finds its event. A
 * changed year goes through NeueJahre, which expands the events by way of KalenderArbeiten and
 * lists them again. Announcements of single events are kept in m_eigene under a key that outlasts
 * the relisting. OK collects the ticked events in Gewaehlt and gives the field's file to those
 * without an announcement of their own.
 */
#include "dialogs/KalenderForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Kalender.h"
#include "ui_KalenderForm.h"

#include "ui_KalenderLesenForm.h"
#include <QAction>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace {

// Which of the two times is valid decides the form: only a start of 08:00 gives "ab 08:00", only
// an end of 12:00 gives "bis 12:00", neither gives "ganztags".
QString Uhrzeit(const TAusnahme& a)
{
    const QString von = a.VonZeit.toString(QStringLiteral("hh:mm"));
    const QString bis = a.BisZeit.toString(QStringLiteral("hh:mm"));
    if (a.VonZeit.isValid() && a.BisZeit.isValid())
        return von + QStringLiteral(" – ") + bis;
    if (a.VonZeit.isValid())
        return QStringLiteral("ab ") + von;
    if (a.BisZeit.isValid())
        return QStringLiteral("bis ") + bis;
    return QStringLiteral("ganztags");
}

// The column numbers of the list. ZeigeTermine fills its array of texts in exactly this order, so
// a new column needs its place in both; spAnzahl must stay last because it is the count.
enum TSpalte
{
    spName,
    spVon,
    spBis,
    spZeit,
    spJaehrlich,
    spAnsage,
    spHerkunft,
    spHinweis,
    spAnzahl
};

// The progress of reading a calendar: its own loop does the work, block by
// block, so "Abbruch" is seen between two of them.
class TKalenderLesenForm : public TForm
{
public:
    // The two functions are copied, but whatever they capture by reference must live until
    // ShowModal has returned.
    TKalenderLesenForm(QWidget* parent, const QString& Text, const std::function<bool()>& Block,
                       const std::function<double()>& Anteil)
        : TForm(parent), ui(new Ui::KalenderLesenForm), m_block(Block), m_anteil(Anteil)
    {
        ui->setupUi(this);
        setFont(ArialFont(13));
        SetClientSize(361, 128);
        SetPosition(poScreenCenter);
        ui->LText->setText(Text);
        SetButtonKind(ui->BAbbrechen, mrAbort);
        SetCancelButton(ui->BAbbrechen);
        // With interval 0 the timer fires again as soon as the loop has handled its waiting
        // events, so a click on the button gets its turn between two timeouts.
        m_takt.setInterval(0);
        connect(&m_takt, &QTimer::timeout, this, [this] { Guarded([this] { NaechsterBlock(); }); });
        m_takt.start();
    }
    // True only once the block has reported its end; after a cancel it stays false, which is how
    // KalenderArbeiten tells the two apart.
    bool Fertig() const { return m_fertig; }

private:
    void NaechsterBlock()
    {
        // A timeout can still arrive after the dialog has got its result; no block may run then.
        if (ModalResult() != mrNone || m_fertig) {
            m_takt.stop();
            return;
        }
        // Blocks for a moment per turn of the loop.
        QElapsedTimer uhr;
        uhr.start();
        // A block is not interrupted, so the 20 ms are checked only between blocks and a slow one
        // makes the turn longer.
        while (!m_fertig && uhr.elapsed() < 20)
            m_fertig = !m_block();
        // The share from 0 to 1 becomes thousandths: 0.25 sets the bar to 250.
        ui->PBFortschritt->setValue(int(m_anteil() * 1000.0));
        if (m_fertig)
            SetModalResult(mrOk);
    }

    std::unique_ptr<Ui::KalenderLesenForm> ui;
    std::function<bool()> m_block;
    std::function<double()> m_anteil;
    bool m_fertig = false;
    QTimer m_takt;
};

} // namespace

// The dialog goes on where the loop here stopped, since the state of the work lies behind Block
// and not in this function. Once Block has returned false it is not called again. With SofortMs at
// 0 the loop does not run at all and the dialog appears at once.
bool KalenderArbeiten(QWidget* parent, const QString& Text, const std::function<bool()>& Block,
                      const std::function<double()>& Anteil, int SofortMs)
{
    // A small calendar is done before a window could even appear.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < SofortMs)
        if (!Block())
            return true;
    TKalenderLesenForm dlg(parent, Text, Block, Anteil);
    dlg.ShowModal();
    return dlg.Fertig();
}

namespace {
// Both loops end at whatever state is not Weiter, an error included; none is reported from here.
// Reading has to come before the expansion, which covers Heute's year and the next, the same years
// that Aufbauen puts into the spin boxes.
std::unique_ptr<TKalenderLeser> Gelesen(const QByteArray& Inhalt, const QDate& Heute)
{
    auto l = std::make_unique<TKalenderLeser>(Inhalt);
    while (l->LiesBlock() == TKalenderLeser::Weiter) {
    }
    l->Jahre(Heute.year(), Heute.year() + 1);
    while (l->ErweitereBlock() == TKalenderLeser::Weiter) {
    }
    return l;
}
} // namespace

// Leser stays the caller's and must outlive the form, which keeps only its address; m_eigen
// remains empty.
TKalenderForm::TKalenderForm(QWidget* parent, TKalenderLeser& Leser, const QDate& Heute,
                             QString& LetzteDatei)
    : TForm(parent), ui(new Ui::KalenderForm), m_leser(&Leser)
{
    Aufbauen(Heute, LetzteDatei);
}

// The form owns this reader. m_leser takes its address from m_eigen, so m_eigen must stay declared
// before it in the class: members are initialised in the order of declaration.
TKalenderForm::TKalenderForm(QWidget* parent, const QByteArray& Inhalt, const QDate& Heute,
                             QString& LetzteDatei)
    : TForm(parent), ui(new Ui::KalenderForm), m_eigen(Gelesen(Inhalt, Heute)),
      m_leser(m_eigen.get())
{
    Aufbauen(Heute, LetzteDatei);
}

void TKalenderForm::Aufbauen(const QDate& Heute, QString& LetzteDatei)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(720, 452);
    SetPosition(poScreenCenter);
    // Set before valueChanged is connected further down, so that filling in the proposed years
    // does not start a second expansion of what the reader holds already.
    ui->SEVon->setValue(Heute.year());
    ui->SEBis->setValue(Heute.year() + 1);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    // The format and the loudness are fetched when the action is triggered, so a SetZielFormat
    // after construction still counts.
    connect(m_ansage->Telefon(), &QAction::triggered, this, [this] {
        Guarded([this] { m_ansage->AmTelefonAnhoeren(m_format->ZielFormat(), Angleichung()); });
    });
    OnClick(ui->BAufnehmen, [this] { m_ansage->Aufnehmen(m_format->ZielFormat()); });
    // Queued: the expansion may run a dialog of its own.
    for (QSpinBox* s : {ui->SEVon, ui->SEBis})
        connect(
            s, &QSpinBox::valueChanged, this, [this] { Guarded([this] { NeueJahre(); }); },
            Qt::QueuedConnection);

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    OnClick(ui->BDiesem, [this] { BDiesemClick(); });
    OnClick(ui->BAllen, [this] { BAllenClick(); });
    ui->LVTermine->setColumnWidth(spName, 180);
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);
    ZeigeTermine();
}

TKalenderForm::~TKalenderForm() = default;

void TKalenderForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

// KalenderArbeiten returns true whenever the blocks have ended, also when they ended in an error.
// Therefore the block leaves its last state in stand, and that tells a failed expansion from a
// finished one.
void TKalenderForm::NeueJahre()
{
    m_leser->Jahre(ui->SEVon->value(), ui->SEBis->value());
    TKalenderLeser::TStand stand = TKalenderLeser::Weiter;
    const bool fertig = KalenderArbeiten(
        this, QStringLiteral("Die Termine der gewählten Jahre werden ausgerechnet ..."),
        [&] { return (stand = m_leser->ErweitereBlock()) == TKalenderLeser::Weiter; },
        [&] { return m_leser->Anteil(); }, SofortMs);
    // Listed in each case, also after a cancel or an error, so that m_termine and the rows agree
    // with the reader again before a box opens.
    ZeigeTermine();
    if (!fertig)
        MessageDlg(QStringLiteral("Die Termine der gewählten Jahre wurden nicht ausgerechnet: "
                                  "abgebrochen."),
                   TMsgDlgType::Error);
    else if (stand == TKalenderLeser::Fehler)
        MessageDlg(m_leser->Fehlertext(), TMsgDlgType::Error);
}

// Only the address of Liste is kept, and OK reads it again, so it must live as long as the form is
// used. The rows are rebuilt, which resets ticks set by hand.
void TKalenderForm::SetVorhanden(const TAusnahmeListe& Liste)
{
    m_vorhanden = &Liste;
    ZeigeTermine();
}

// Rewrites just the one column instead of calling ZeigeTermine, so ticks set by hand survive.
void TKalenderForm::SetQuelle(const QString& Name)
{
    m_quelle = Name;
    for (int i = 0; i < ui->LVTermine->topLevelItemCount() && size_t(i) < m_termine.size(); ++i) {
        QTreeWidgetItem* item = ui->LVTermine->topLevelItem(i);
        item->setText(spHerkunft, Herkunft(m_termine[size_t(i)].Zeile));
        item->setToolTip(spHerkunft, item->text(spHerkunft));
    }
    ui->LVTermine->resizeColumnToContents(spHerkunft);
}

QString TKalenderForm::Herkunft(int Zeile) const
{
    return m_quelle.isEmpty() ? QStringLiteral("Zeile %1").arg(Zeile)
                              : QStringLiteral("%1, Zeile %2").arg(m_quelle).arg(Zeile);
}

QString TKalenderForm::Schluessel(size_t i) const
{
    const TAusnahme& a = m_termine[i].Ausnahme;
    return QStringLiteral("%1|%2|%3")
        .arg(m_termine[i].Zeile)
        .arg(a.Von.toJulianDay())
        .arg(a.VonZeit.isValid() ? a.VonZeit.msecsSinceStartOfDay() : -1);
}

// Builds the list from nothing, so ticks go back to their proposal while announcements return
// through m_eigene. Row i must stay event i: the button handlers and SetQuelle index m_termine by
// row, and sorting the rows would give announcements to the wrong events.
void TKalenderForm::ZeigeTermine()
{
    m_termine = m_leser->Termine();
    // One flag per event, at the same index; without a list set, an empty one stands in.
    const std::vector<bool> da =
        SchonEingetragen(m_vorhanden ? *m_vorhanden : TAusnahmeListe(), m_termine);
    QTreeWidget* l = ui->LVTermine;
    l->setUpdatesEnabled(false);
    l->clear();
    const QColor grau = palette().color(QPalette::Disabled, QPalette::Text);
    QList<QTreeWidgetItem*> zeilen;
    zeilen.reserve(qsizetype(m_termine.size()));
    for (size_t i = 0; i < m_termine.size(); ++i) {
        const TKalenderTermin& t = m_termine[i];
        const TAusnahme& a = t.Ausnahme;
        QStringList hinweis;
        if (da[i])
            hinweis << QStringLiteral("schon eingetragen");
        if (t.Frei)
            hinweis << QStringLiteral("als frei markiert");
        const QString eigene = m_eigene.value(Schluessel(i));
        const QString herkunft = Herkunft(t.Zeile);
        const QString texte[spAnzahl] = {a.Name,
                                         DatumAlsText(a.Von),
                                         DatumAlsText(a.Bis),
                                         Uhrzeit(a),
                                         a.Jaehrlich ? QStringLiteral("jährlich") : QString(),
                                         eigene.isEmpty() ? QString()
                                                          : QFileInfo(eigene).fileName(),
                                         herkunft,
                                         hinweis.join(QStringLiteral(", "))};
        auto* item = new QTreeWidgetItem();
        for (int c = 0; c < spAnzahl; ++c) {
            item->setText(c, texte[c]);
            // The announcement column shows the bare file name, so its tooltip carries the whole
            // path.
            item->setToolTip(c, c == spAnsage ? eigene : texte[c]);
            if (da[i])
                item->setForeground(c, grau);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Only a proposal: an event that is there already or marked as free can still be ticked by
        // hand.
        item->setCheckState(spName, da[i] || t.Frei ? Qt::Unchecked : Qt::Checked);
        zeilen << item;
    }
    l->addTopLevelItems(zeilen);
    // Starts at spVon because the name column keeps the fixed width given in Aufbauen; long names
    // would push the others out of view.
    for (int c = spVon; c < spAnzahl; ++c)
        l->resizeColumnToContents(c);
    l->setUpdatesEnabled(true);
    if (!zeilen.isEmpty())
        l->setCurrentItem(zeilen.first());
}

// Termine holds indexes into m_termine. Nothing is stored until the field, the selection and the
// format check have all passed, so a refused call leaves earlier announcements as they were.
void TKalenderForm::SetzeEigene(const std::vector<size_t>& Termine)
{
    if (ui->EAnsage->text().isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        ui->EAnsage->setFocus();
        return;
    }
    if (Termine.empty()) {
        MessageDlg(QStringLiteral("Wählen Sie mindestens einen Termin aus!"), TMsgDlgType::Error);
        ui->LVTermine->setFocus();
        return;
    }
    // Checked now, as OK checks the field: Ja may put a converted copy there.
    if (!m_format->PruefeBeiOk(this))
        return;
    // Read only after the check, since that may have exchanged the path in the field.
    const QString ansage = ui->EAnsage->text();
    for (size_t i : Termine) {
        m_eigene.insert(Schluessel(i), ansage);
        QTreeWidgetItem* item = ui->LVTermine->topLevelItem(int(i));
        item->setText(spAnsage, QFileInfo(ansage).fileName());
        item->setToolTip(spAnsage, ansage);
    }
    ui->LVTermine->resizeColumnToContents(spAnsage);
}

// Works on the current row whether it is ticked or not. Without one the index is -1, the list
// stays empty and SetzeEigene asks for a selection.
void TKalenderForm::BDiesemClick()
{
    const int i = ui->LVTermine->indexOfTopLevelItem(ui->LVTermine->currentItem());
    std::vector<size_t> termine;
    if (i >= 0 && size_t(i) < m_termine.size())
        termine.push_back(size_t(i));
    SetzeEigene(termine);
}

// Takes the rows ticked at this moment; one that is ticked later has no announcement of its own
// and gets the field's file on OK.
void TKalenderForm::BAllenClick()
{
    std::vector<size_t> termine;
    for (int i = 0; i < ui->LVTermine->topLevelItemCount() && size_t(i) < m_termine.size(); ++i)
        if (ui->LVTermine->topLevelItem(i)->checkState(spName) == Qt::Checked)
            termine.push_back(size_t(i));
    SetzeEigene(termine);
}

void TKalenderForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TKalenderForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TKalenderForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

// Gewaehlt is built anew with each attempt and stays filled when the dialog is kept open, so it
// counts only after the form was closed with OK.
void TKalenderForm::BitBtn3Click()
{
    Gewaehlt.clear();
    // Tells whether a ticked event depends on the field. If none does, the field may be empty and
    // its file is not checked.
    bool ohneEigene = false;
    for (int i = 0; i < ui->LVTermine->topLevelItemCount() && size_t(i) < m_termine.size(); ++i)
        if (ui->LVTermine->topLevelItem(i)->checkState(spName) == Qt::Checked) {
            TAusnahme a = m_termine[size_t(i)].Ausnahme;
            a.Ansage = m_eigene.value(Schluessel(size_t(i)));
            ohneEigene = ohneEigene || a.Ansage.isEmpty();
            Gewaehlt.push_back(std::move(a));
        }
    QWidget* fokus = nullptr;
    if (Gewaehlt.empty()) {
        MessageDlg(QStringLiteral("Wählen Sie mindestens einen Termin aus!"), TMsgDlgType::Error);
        fokus = ui->LVTermine;
    }
    // With nothing ticked and an empty field both messages appear, and the focus goes to the field
    // as the later one.
    if ((Gewaehlt.empty() || ohneEigene) && ui->EAnsage->text().isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (!fokus && ohneEigene && !m_format->PruefeBeiOk(this))
        fokus = ui->EAnsage;
    if (!fokus && m_vorhanden) {
        // Counts only those chosen events that the plan does not hold yet, so ticking an entered
        // one again takes no room.
        const QString voll =
            AusnahmenPlatzFehlt(m_vorhanden->size(), NeueAusnahmen(*m_vorhanden, Gewaehlt).size());
        if (!voll.isEmpty()) {
            MessageDlg(voll, TMsgDlgType::Error);
            fokus = ui->LVTermine;
        }
    }
    // The field's file after the check, which may have put a converted copy there.
    for (TAusnahme& a : Gewaehlt)
        if (a.Ansage.isEmpty())
            a.Ansage = ui->EAnsage->text();
    // A focus target means that some check failed; the button would otherwise close the form with
    // mrOk.
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}
