/*
 * Turns a week of opening hours and up to four announcements into plan entries. Zeiten reads the
 * controls into a TOeffnungszeiten, and OeffnungsPlan makes the entries or a list of errors from
 * it. Each change of a time, a tick or a file runs this path again through Vorschau, so the list
 * shows what OK would produce. OkClick runs it once more, asks for the files the plan needs,
 * checks their formats and leaves the result in Eintraege.
 */
#include "dialogs/OeffnungszeitenForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/MediaPlayer.h"
#include "ui_OeffnungszeitenForm.h"

#include <QAction>
#include <QFileInfo>

namespace {

// Open, break, closed, weekend: the order of m_ansagen.
const char* const AnsageName[4] = {"geöffnet", "Pause", "geschlossen", "Wochenende"};

// The time comes as a fraction of a day, so 08:30 is about 0.35417 and times 1440 gives 510.
// Rounding is needed because the product may lie just below the whole minute, and cutting it off
// would lose one.
int MinuteAus(const QString& text, TBefunde& Befunde)
{
    return qRound(ZeitAusText(text, Befunde) * 1440.0);
}

// The reverse of MinuteAus: 510 gives "08:30".
QString Zeit(int minute)
{
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

} // namespace

TOeffnungszeitenForm::TOeffnungszeitenForm(QWidget* parent, QString& LetzteDatei)
    : TForm(parent), ui(new Ui::OeffnungszeitenForm)
{
    ui->setupUi(this);
    SetPosition(poScreenCenter);
    Ui::OeffnungszeitenForm* u = ui.get();
    // The form names each day's six fields after the day; the compiler checks them.
#define SAGOTRON_TAG(n)                                                                            \
    TTagFelder{u->CB##n,        u->ME##n##Von,      u->ME##n##Bis,                                 \
               u->CB##n##Pause, u->ME##n##PauseVon, u->ME##n##PauseBis}
    // The index is the weekday from 1 for Sunday to 7 for Saturday, as in the Tage of the plan;
    // entry 0 is not filled.
    m_tage[1] = SAGOTRON_TAG(Sonntag);
    m_tage[2] = SAGOTRON_TAG(Montag);
    m_tage[3] = SAGOTRON_TAG(Dienstag);
    m_tage[4] = SAGOTRON_TAG(Mittwoch);
    m_tage[5] = SAGOTRON_TAG(Donnerstag);
    m_tage[6] = SAGOTRON_TAG(Freitag);
    m_tage[7] = SAGOTRON_TAG(Samstag);
#undef SAGOTRON_TAG
    // A typical office week to start from: Monday to Friday with lunch.
    const TTagesZeiten vorgabe;
    for (int tag = 1; tag <= 7; ++tag) {
        const TTagFelder& f = m_tage[tag];
        const bool werktag = tag >= 2 && tag <= 6;
        // The values are set before the signals are connected, so that filling in the defaults
        // does not rebuild the preview for each field; the Freigeben at the end of the constructor
        // does it once.
        for (TMaskEdit* me : {f.Von, f.Bis, f.PauseVon, f.PauseBis})
            me->SetEditMask(QStringLiteral("!90:00;1;_"));
        f.Von->SetText(Zeit(vorgabe.Von));
        f.Bis->SetText(Zeit(vorgabe.Bis));
        f.PauseVon->SetText(Zeit(vorgabe.PauseVon));
        f.PauseBis->SetText(Zeit(vorgabe.PauseBis));
        f.Offen->setChecked(werktag);
        f.Pause->setChecked(werktag);
        for (QCheckBox* cb : {f.Offen, f.Pause})
            connect(cb, &QCheckBox::toggled, this, [this] { Guarded([this] { Freigeben(); }); });
        for (TMaskEdit* me : {f.Von, f.Bis, f.PauseVon, f.PauseBis})
            connect(me, &QLineEdit::textChanged, this, [this] { Guarded([this] { Vorschau(); }); });
    }
    // These three arrays, AnsageName and the list of needed announcements in OkClick share one
    // order. Swapping two places in one of them would ask for the wrong file.
    QLineEdit* const felder[4] = {u->EGeoeffnet, u->EPause, u->EGeschlossen, u->EWochenende};
    QPushButton* const wahl[4] = {u->BWahlGeoeffnet, u->BWahlPause, u->BWahlGeschlossen,
                                  u->BWahlWochenende};
    QPushButton* const play[4] = {u->BPlayGeoeffnet, u->BPlayPause, u->BPlayGeschlossen,
                                  u->BPlayWochenende};
    for (int i = 0; i < 4; ++i) {
        TAnsageFeld& a = m_ansagen[i];
        a.Feld = felder[i];
        a.Wahl = new TAnsageWahl(this, felder[i], play[i], LetzteDatei);
        a.Format = new TAnsageFormat(felder[i]);
        // Copied into local pointers so that each handler captures its own pair by value; the
        // loop's variables are gone when it runs.
        TAnsageWahl* w = a.Wahl;
        TAnsageFormat* fmt = a.Format;
        w->Player()->OnNotify = [w] { w->Fertig(); };
        connect(w->Telefon(), &QAction::triggered, this, [w, fmt] {
            Guarded([w, fmt] { w->AmTelefonAnhoeren(fmt->ZielFormat(), Angleichung()); });
        });
        OnClick(wahl[i], [w] { w->Waehlen(); });
        OnClick(play[i], [w] { w->Anhoeren(); });
        connect(felder[i], &QLineEdit::textChanged, this,
                [this] { Guarded([this] { Vorschau(); }); });
    }
    OnClick(ui->BitBtn3, [this] { OkClick(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);
    Freigeben();
}

TOeffnungszeitenForm::~TOeffnungszeitenForm() = default;

bool TOeffnungszeitenForm::Ersetzen() const
{
    return ui->CBErsetzen->isChecked();
}

void TOeffnungszeitenForm::SetZielFormat(const TTonformat& Format)
{
    for (TAnsageFeld& a : m_ansagen)
        a.Format->SetZielFormat(Format);
}

// Appends to Fehler without clearing it. A closed day is skipped before its times are read, so a
// bad time in its disabled fields is not reported, and the same holds for the break times of a day
// without a break. The remaining days are still read after an error, so one pass collects the
// errors of the whole week.
TOeffnungszeiten TOeffnungszeitenForm::Zeiten(QStringList& Fehler) const
{
    TOeffnungszeiten z;
    TBefunde befunde;
    for (int tag = 1; tag <= 7; ++tag) {
        const TTagFelder& f = m_tage[tag];
        TTagesZeiten& t = z.Tage[size_t(tag)];
        t.Offen = f.Offen->isChecked();
        if (!t.Offen)
            continue;
        t.Von = MinuteAus(f.Von->Text(), befunde);
        t.Bis = MinuteAus(f.Bis->Text(), befunde);
        // Closing at 00:00 is closing at midnight.
        if (t.Bis == 0)
            t.Bis = 1440;
        t.Pause = f.Pause->isChecked();
        if (t.Pause) {
            t.PauseVon = MinuteAus(f.PauseVon->Text(), befunde);
            t.PauseBis = MinuteAus(f.PauseBis->Text(), befunde);
        }
    }
    for (const TBefund& b : befunde)
        Fehler << b.Text();
    z.Geoeffnet = ui->EGeoeffnet->text();
    z.Pause = ui->EPause->text();
    z.Geschlossen = ui->EGeschlossen->text();
    z.Wochenende = ui->EWochenende->text();
    return z;
}

// The break times need both ticks, open and break. The break tick itself is only disabled on a
// closed day, not removed, so opening the day again brings its break back.
void TOeffnungszeitenForm::Freigeben()
{
    for (int tag = 1; tag <= 7; ++tag) {
        const TTagFelder& f = m_tage[tag];
        const bool offen = f.Offen->isChecked();
        f.Von->setEnabled(offen);
        f.Bis->setEnabled(offen);
        f.Pause->setEnabled(offen);
        f.PauseVon->setEnabled(offen && f.Pause->isChecked());
        f.PauseBis->setEnabled(offen && f.Pause->isChecked());
    }
    Vorschau();
}

// Errors take the place of the plan: entries are listed only when neither the reading nor the plan
// reports one. Half-typed times therefore show up here as text and not as a message box.
void TOeffnungszeitenForm::Vorschau()
{
    QStringList fehler;
    const TOeffnungsPlan p = OeffnungsPlan(Zeiten(fehler));
    QStringList zeilen = fehler + p.Fehler;
    if (zeilen.isEmpty())
        for (const TEintrag& e : p.Eintraege) {
            const QString datei = e.Ansage.isEmpty() ? QStringLiteral("(keine Ansage gewählt)")
                                                     : QFileInfo(e.Ansage).fileName();
            // Tabs part the days, the time and the file name into columns.
            zeilen << TageAlsText(e.Tage) + u'\t' + UhrzeitText(e) + u'\t' + datei;
        }
    ui->LBVorschau->clear();
    ui->LBVorschau->addItems(zeilen);
}

// Eintraege is set only at the very end, so each early return leaves it as it was and keeps the
// dialog open.
void TOeffnungszeitenForm::OkClick()
{
    QStringList fehler;
    TOeffnungsPlan p = OeffnungsPlan(Zeiten(fehler));
    fehler += p.Fehler;
    if (!fehler.isEmpty()) {
        // All errors go into one box, a line for each.
        MessageDlg(fehler.join(u'\n'), TMsgDlgType::Error);
        CancelClose();
        return;
    }
    // A file is demanded only where the plan uses it: in a week without breaks the break field may
    // stay empty, and its format is not checked either.
    const bool braucht[4] = {p.BrauchtGeoeffnet, p.BrauchtPause, p.BrauchtGeschlossen,
                             p.BrauchtWochenende};
    for (int i = 0; i < 4; ++i)
        if (braucht[i] && m_ansagen[i].Feld->text().isEmpty()) {
            MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage „%1“ aus!")
                           .arg(QString::fromUtf8(AnsageName[i])),
                       TMsgDlgType::Error);
            CancelClose();
            m_ansagen[i].Feld->setFocus();
            return;
        }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    for (int i = 0; i < 4; ++i)
        if (braucht[i] && !m_ansagen[i].Format->PruefeBeiOk(this)) {
            CancelClose();
            m_ansagen[i].Feld->setFocus();
            return;
        }
    // A conversion put new files into the fields.
    p = OeffnungsPlan(Zeiten(fehler));
    // The entries of the first plan still carry the paths from before the check, so only those of
    // the second may be handed over.
    Eintraege = std::move(p.Eintraege);
}
