/*
 * Shows the exceptions as a sorted table and edits them in a copy, so the caller's list stays
 * untouched. The list keeps its own order; m_zeilen maps each table row to an index in Ausnahmen,
 * and the handlers go through it to find what is selected. ZeigeAusnahmen rebuilds both mapping
 * and table and has to follow every change of the list. New entries come from the single dialog,
 * the holidays or a calendar file, and are added after a check for room. With an active
 * subscription, edits and deletions are also noted in Abo. Window size and column widths are read
 * by LageIn and written back when the form is hidden.
 */
#include "dialogs/AusnahmenForm.h"

#include "components/EasyINI/EasyINI.h"
#include "dialogs/AusnahmeForm.h"
#include "dialogs/FeiertageForm.h"
#include "dialogs/Formatpruefung.h"
#include "dialogs/KalenderForm.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/Fonts.h"
#include "schedule/Feiertage.h"
#include "schedule/Kalender.h"

#include "ui_AusnahmenForm.h"
#include <QFile>
#include <QFileInfo>

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>

namespace {

const QString System = QStringLiteral("System");
const QString Breite = QStringLiteral("AusnahmenWidth");
const QString Hoehe = QStringLiteral("AusnahmenHeight");
// One string with the widths in the order of Gesetzt, separated by commas, such as "100,76,76,40".
const QString Spalten = QStringLiteral("AusnahmenSpalten");
// The columns the user sizes; the announcement takes the rest.
const int Gesetzt[] = {0, 1, 2, 4};

// The base class fills the option first; the elide mode is set afterwards so that it has the last
// word.
class TPfadDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};
} // namespace

// The order at the end matters: the table is filled before the default sizes are noted, because
// filling can widen columns. Noted earlier, those widths would look like changes by the user and
// be written to the settings file.
TAusnahmenForm::TAusnahmenForm(QWidget* parent, const TAusnahmeListe& Liste, const QDate& Heute,
                               QString& LetzteDatei)
    : TForm(parent), Ausnahmen(Liste), ui(new Ui::AusnahmenForm), m_heute(Heute),
      m_letzteDatei(LetzteDatei)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    // At least the size it had when it could not be resized.
    setMinimumSize(540, 332);
    resize(540, 332);
    SetPosition(poScreenCenter);
    QTableWidget* g = ui->Grid;
    g->setColumnWidth(0, 100);
    g->setColumnWidth(1, 76);
    g->setColumnWidth(2, 76);
    g->setColumnWidth(4, 40);
    // The number first, the announcement last, where it takes the rest.
    g->horizontalHeader()->moveSection(4, 0);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A long path keeps its file name in view; the tooltip holds it whole.
    g->setItemDelegateForColumn(3, new TPfadDelegate(g));
    connect(g, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded([this] { BBearbeitenClick(); }); });

    OnClick(ui->BNeu, [this] { BNeuClick(); });
    OnClick(ui->BBearbeiten, [this] { BBearbeitenClick(); });
    OnClick(ui->BLoeschen, [this] { BLoeschenClick(); });
    OnClick(ui->BAbgelaufen, [this] { BAbgelaufenClick(); });
    OnClick(ui->BFeiertage, [this] { BFeiertageClick(); });
    OnClick(ui->BKalender, [this] { BKalenderClick(); });
    OnClick(ui->BEigene, [this] { BEigeneClick(); });
    // Connected to the selection model that exists now; a model set on the grid later would bring
    // a new one without this connection.
    connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([this] { ZeigeEigene(); }); });
    SetButtonKind(ui->BitBtn1, mrOk);
    SetButtonKind(ui->BitBtn2, mrAbort);
    SetCancelButton(ui->BitBtn2);
    SetDefaultButton(ui->BitBtn1);
    ZeigeAusnahmen();
    m_vorgabe = size();
    m_vorgabeSpalten = SpaltenBreiten();
}

TAusnahmenForm::~TAusnahmenForm() = default;

// Restores the saved size and widths and remembers Ini for SpeichereLage, so Ini has to live until
// the form has been hidden. Without this call nothing is saved. Width and height are used together
// or not at all, and a size below the minimum is raised to it by resize.
void TAusnahmenForm::LageIn(TIniEditor& Ini)
{
    m_ini = &Ini;
    const int w = Ini.ReadInt(System, Breite, 0);
    const int h = Ini.ReadInt(System, Hoehe, 0);
    if (w > 0 && h > 0 && w <= 32767 && h <= 32767)
        resize(w, h);
    // A missing entry splits into one empty part, not four, and is ignored as a whole. With four
    // parts, an unusable one is skipped alone: "120,x,80,40" sets columns 0, 2 and 4 and leaves
    // column 1 as it is.
    const QStringList breiten = Ini.ReadStr(System, Spalten, QString()).split(u',');
    if (breiten.size() == int(std::size(Gesetzt)))
        for (size_t k = 0; k < std::size(Gesetzt); ++k) {
            bool ok = false;
            const int b = breiten[int(k)].toInt(&ok);
            if (ok && b > 0 && b <= 32767)
                ui->Grid->setColumnWidth(Gesetzt[k], b);
        }
    // Saved widths may be too narrow for the present contents, so they are widened where needed.
    SpaltenPassen();
}

QString TAusnahmenForm::SpaltenBreiten() const
{
    QStringList breiten;
    for (int c : Gesetzt)
        breiten << QString::number(ui->Grid->columnWidth(c));
    return breiten.join(u',');
}

void TAusnahmenForm::SpeichereLage()
{
    if (!m_ini)
        return;
    // Written only when they differ from what is kept (or, when nothing is,
    // from the form's own): a file stays as it is otherwise, and changes in
    // one replacement when they do.
    TProfileBatch batch;
    // The form's own size is the default for the comparison, not 0 as in LageIn: with nothing
    // saved, a width still at its default equals it and is not written, while one dragged to 600
    // is.
    if (m_ini->ReadInt(System, Breite, m_vorgabe.width()) != width())
        m_ini->WriteInt(System, Breite, width());
    if (m_ini->ReadInt(System, Hoehe, m_vorgabe.height()) != height())
        m_ini->WriteInt(System, Hoehe, height());
    const QString breiten = SpaltenBreiten();
    if (m_ini->ReadStr(System, Spalten, m_vorgabeSpalten) != breiten)
        m_ini->WriteStr(System, Spalten, breiten);
    batch.End();
}

// Hiding happens with OK and with Cancel, so the layout is kept even when the changes to the list
// are dropped.
void TAusnahmenForm::hideEvent(QHideEvent* e)
{
    Guarded([this] { SpeichereLage(); });
    TForm::hideEvent(e);
}

// Rebuilds the whole table from Ausnahmen. It keeps the row number, not the exception, as the
// selection: after a change of order the caller has to call WaehleAusnahme to get back to a
// certain entry, and a selection of several rows is lost.
void TAusnahmenForm::ZeigeAusnahmen()
{
    QTableWidget* g = ui->Grid;
    const int alt = g->currentRow();
    const int n = int(Ausnahmen.size());
    // A yearly one shows, and is ordered by, its next occurrence.
    std::vector<QDate> vonTag(static_cast<size_t>(n)), bisTag(static_cast<size_t>(n));
    // The days are worked out once in advance and indexed like Ausnahmen, as the sort compares
    // them repeatedly and the cells show the same values.
    for (size_t i = 0; i < size_t(n); ++i) {
        const TAusnahme& a = Ausnahmen[i];
        vonTag[i] = a.Von;
        bisTag[i] = a.Bis;
        if (a.Jaehrlich)
            a.NaechstesVorkommen(m_heute, vonTag[i], bisTag[i]);
    }
    // Starts as 0, 1, 2 ... and is then sorted. If it ends as {2, 0, 1}, row 0 shows Ausnahmen[2],
    // whose number column says 3.
    m_zeilen.resize(size_t(n));
    std::iota(m_zeilen.begin(), m_zeilen.end(), 0);
    // By first day, then by start time. A missing time is less than any valid one, so a whole
    // first day comes before one that starts at 00:00. Equal entries keep their order in the list
    // because the sort is stable.
    std::stable_sort(m_zeilen.begin(), m_zeilen.end(), [&](int x, int y) {
        const TAusnahme& a = Ausnahmen[size_t(x)];
        const TAusnahme& b = Ausnahmen[size_t(y)];
        if (vonTag[size_t(x)] != vonTag[size_t(y)])
            return vonTag[size_t(x)] < vonTag[size_t(y)];
        return a.VonZeit < b.VonZeit;
    });
    g->setUpdatesEnabled(false);
    g->clearSelection();
    g->setRowCount(n);
    const QColor grau = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < n; ++r) {
        const size_t i = size_t(m_zeilen[size_t(r)]);
        const TAusnahme& a = Ausnahmen[i];
        auto mitZeit = [](const QDate& d, const QTime& t) {
            return t.isValid() ? DatumAlsText(d) + u' ' + t.toString(QStringLiteral("hh:mm"))
                               : DatumAlsText(d);
        };
        QStringList art;
        if (a.Jaehrlich)
            art << QStringLiteral("jährlich");
        if (a.Abo)
            art << QStringLiteral("abonniert");
        // The additions go behind the name in one pair of brackets: "Urlaub (jährlich,
        // abonniert)". The number is the position in the list counted from 1, not the table row.
        const QString texte[5] = {art.isEmpty() ? a.Name
                                                : a.Name + QStringLiteral(" (") +
                                                      art.join(QStringLiteral(", ")) + u')',
                                  mitZeit(vonTag[i], a.VonZeit), mitZeit(bisTag[i], a.BisZeit),
                                  a.Ansage, QString::number(i + 1)};
        // Over: it never applies again.
        const bool vorbei = a.Vorbei(m_heute);
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            item->setToolTip(texte[c]);
            if (c == 0 && a.Abo)
                item->setToolTip(
                    texte[c] + QStringLiteral("\nAus dem abonnierten Kalender") +
                    (m_aboOrt.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_aboOrt)) +
                    QStringLiteral(": Jedes Lesen ersetzt es."));
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (vorbei)
                item->setForeground(grau);
            // The table takes over the item and deletes the one it replaces, so nothing is freed
            // here.
            g->setItem(r, c, item);
        }
    }
    SpaltenPassen();
    g->setUpdatesEnabled(true);
    // Limits the old row to those that exist: -1 from a table without a current row becomes 0, and
    // row 7 of a list shortened to 5 becomes 4.
    if (n > 0)
        g->selectRow(qBound(0, alt, n - 1));
    // Called directly as well, since the button also depends on the Abo marks, which can change
    // without the selection changing.
    ZeigeEigene();
}

// The location is set before the table is rebuilt, because the tooltips of subscribed entries
// contain it.
void TAusnahmenForm::SetAbo(const TAbo& Bisher)
{
    Abo = Bisher;
    m_aboOrt = AboQuelle(Bisher.Quelle).Ort;
    ZeigeAusnahmen();
}

// One subscribed entry in the selection is enough; BEigeneClick passes over the others.
void TAusnahmenForm::ZeigeEigene()
{
    std::vector<int> i = Ausgewaehlt();
    ui->BEigene->setEnabled(
        std::any_of(i.begin(), i.end(), [this](int k) { return Ausnahmen[size_t(k)].Abo; }));
}

// Turns the selected subscribed entries into the user's own. The selection is taken as list
// indices before the rebuild, which clears it; the indices stay valid because no entry is added or
// removed.
void TAusnahmenForm::BEigeneClick()
{
    const std::vector<int> gewaehlt = Ausgewaehlt();
    bool geaendert = false;
    for (int i : gewaehlt)
        if (Ausnahmen[size_t(i)].Abo) {
            AboAlsEigene(Ausnahmen[size_t(i)]);
            geaendert = true;
        }
    if (!geaendert)
        return;
    ZeigeAusnahmen();
    // The same rows stay selected.
    QItemSelection auswahl;
    // Each index is looked up in the new mapping, as the rebuild may have put its entry in another
    // row. The rows are collected first and selected in one step.
    for (int i : gewaehlt) {
        const auto it = std::find(m_zeilen.begin(), m_zeilen.end(), i);
        if (it != m_zeilen.end()) {
            const int r = int(it - m_zeilen.begin());
            auswahl.select(ui->Grid->model()->index(r, 0),
                           ui->Grid->model()->index(r, ui->Grid->columnCount() - 1));
        }
    }
    ui->Grid->selectionModel()->select(auswahl, QItemSelectionModel::ClearAndSelect);
}

// Widths only grow here: each becomes the largest of a minimum, the present width and what the
// contents need. A date column at 76 whose text needs 110 gets 110; one the user drew to 130 stays
// at 130.
void TAusnahmenForm::SpaltenPassen()
{
    // Dates with a time of day and the numbers are not cut; a width the
    // user gave that is wider stays.
    QTableWidget* g = ui->Grid;
    for (int c : {1, 2, 4}) {
        // Read before resizeColumnToContents, which overwrites it.
        const int breite = g->columnWidth(c);
        g->resizeColumnToContents(c);
        g->setColumnWidth(c, qMax(qMax(c == 4 ? 30 : 76, breite), g->columnWidth(c)));
    }
}

// The list index of the current row, or -1 when there is none, as in an empty table.
int TAusnahmenForm::Auswahl() const
{
    const int r = ui->Grid->currentRow();
    return r >= 0 && size_t(r) < m_zeilen.size() ? m_zeilen[size_t(r)] : -1;
}

// The list indices of the selected rows in ascending order, whatever order they were selected in;
// empty without a selection.
std::vector<int> TAusnahmenForm::Ausgewaehlt() const
{
    std::vector<int> i;
    for (const QModelIndex& z : ui->Grid->selectionModel()->selectedRows())
        if (size_t(z.row()) < m_zeilen.size())
            i.push_back(m_zeilen[size_t(z.row())]);
    std::sort(i.begin(), i.end());
    return i;
}

// Takes a list index, not a row, and does nothing if the index is not shown. Call it after
// ZeigeAusnahmen, which renews the mapping it searches.
void TAusnahmenForm::WaehleAusnahme(int i)
{
    const auto it = std::find(m_zeilen.begin(), m_zeilen.end(), i);
    if (it != m_zeilen.end())
        ui->Grid->selectRow(int(it - m_zeilen.begin()));
}

// Room for one more is checked before the dialog opens, so that nobody fills it in for nothing.
// The new entry goes to the end of the list and is then selected wherever the sort has put it.
void TAusnahmenForm::BNeuClick()
{
    if (const QString voll = AusnahmenPlatzFehlt(Ausnahmen.size(), 1); !voll.isEmpty()) {
        MessageDlg(voll, TMsgDlgType::Error);
        return;
    }
    TAusnahmeForm dlg(this, m_heute, m_letzteDatei);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() == mrOk) {
        Ausnahmen.push_back(dlg.Ausnahme);
        ZeigeAusnahmen();
        WaehleAusnahme(int(Ausnahmen.size()) - 1);
    }
}

void TAusnahmenForm::BBearbeitenClick()
{
    const int i = Auswahl();
    if (i < 0)
        return;
    TAusnahmeForm dlg(this, m_heute, m_letzteDatei);
    // The whole entry is copied, so that fields the dialog has no control for come back unchanged.
    dlg.Ausnahme = Ausnahmen[size_t(i)];
    dlg.ZeigeAusnahme();
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() == mrOk) {
        TAusnahme neu = dlg.Ausnahme;
        // Needs the old entry beside the new one, so it has to run before the assignment below
        // overwrites it.
        if (Abo.Aktiv())
            AboBearbeitet(Abo, Ausnahmen[size_t(i)], neu, Ausnahmen);
        Ausnahmen[size_t(i)] = std::move(neu);
        ZeigeAusnahmen();
        // A changed date can move the entry to another row, so it is selected again by its index,
        // which stays the same.
        WaehleAusnahme(i);
    }
}

// Deletes the selected rows, or the current one if none is selected. The entries are first marked
// and then removed in one pass, so the indices in weg stay valid throughout the marking.
void TAusnahmenForm::BLoeschenClick()
{
    std::vector<int> weg = Ausgewaehlt();
    if (weg.empty() && Auswahl() >= 0)
        weg.push_back(Auswahl());
    if (weg.empty())
        return;
    // The first selected row stays the current one.
    int zeile = ui->Grid->rowCount();
    // The selected rows come in no fixed order, so the smallest is searched: with rows 5 and 3 it
    // is 3. If none is selected, zeile still equals the row count and the current row is taken.
    for (const QModelIndex& z : ui->Grid->selectionModel()->selectedRows())
        zeile = qMin(zeile, z.row());
    if (zeile == ui->Grid->rowCount())
        zeile = ui->Grid->currentRow();
    std::vector<bool> loeschen(Ausnahmen.size());
    for (int i : weg) {
        loeschen[size_t(i)] = true;
        // The calendar's next read does not bring it back.
        if (Abo.Aktiv())
            AboGeloescht(Abo, Ausnahmen[size_t(i)]);
    }
    // Closes the gaps while keeping the order. Of five entries with 1 and 3 marked, 2 moves to 1
    // and 4 to 2, j ends at 3 and the rest is cut off. The test for i != j avoids moving an entry
    // onto itself.
    size_t j = 0;
    for (size_t i = 0; i < Ausnahmen.size(); ++i)
        if (!loeschen[i]) {
            if (i != j)
                Ausnahmen[j] = std::move(Ausnahmen[i]);
            ++j;
        }
    Ausnahmen.resize(j);
    ui->Grid->setCurrentCell(zeile, 0);
    ZeigeAusnahmen();
}

void TAusnahmenForm::BAbgelaufenClick()
{
    if (AbgelaufeneEntfernen(Ausnahmen, m_heute) > 0)
        ZeigeAusnahmen();
}

// Checks for room twice: for one entry before the dialog opens, and for the number chosen after
// it. If they do not all fit, none is added.
void TAusnahmenForm::BFeiertageClick()
{
    if (const QString voll = AusnahmenPlatzFehlt(Ausnahmen.size(), 1); !voll.isEmpty()) {
        MessageDlg(voll, TMsgDlgType::Error);
        return;
    }
    TFeiertageForm dlg(this, m_heute, m_letzteDatei, &Ausnahmen);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() != mrOk)
        return;
    if (const QString voll = AusnahmenPlatzFehlt(Ausnahmen.size(), dlg.Gewaehlt.size());
        !voll.isEmpty()) {
        MessageDlg(voll, TMsgDlgType::Error);
        return;
    }
    for (const TFeiertag& f : dlg.Gewaehlt)
        Ausnahmen.push_back(FeiertagAlsAusnahme(f, dlg.Ansage));
    const int neu = int(dlg.Gewaehlt.size());
    if (neu > 0)
        ZeigeAusnahmen();
    // Nothing chosen has two causes: there was nothing left to enter, or the user ticked nothing.
    // The first gets its own message here, the second the text below.
    if (neu == 0 && dlg.AlleEingetragen) {
        MessageDlg(QStringLiteral("Keine neuen Feiertage: alle sind schon eingetragen."),
                   TMsgDlgType::Information);
        return;
    }
    QString text = neu == 0   ? QStringLiteral("Keine Feiertage eingetragen.")
                   : neu == 1 ? QStringLiteral("1 Feiertag eingetragen.")
                              : QStringLiteral("%1 Feiertage eingetragen.").arg(neu);
    if (dlg.Eingetragen == 1)
        text += QStringLiteral("\n1 Feiertag war schon eingetragen.");
    else if (dlg.Eingetragen > 1)
        text += QStringLiteral("\n%1 Feiertage waren schon eingetragen.").arg(dlg.Eingetragen);
    MessageDlg(text, TMsgDlgType::Information);
}

// Reads a calendar file, lets the user choose among its events and adds those the list does not
// have yet. The list is changed near the end, so an abort, a read error or a cancelled dialog
// leaves it as it was.
void TAusnahmenForm::BKalenderClick()
{
    if (const QString voll = AusnahmenPlatzFehlt(Ausnahmen.size(), 1); !voll.isEmpty()) {
        MessageDlg(voll, TMsgDlgType::Error);
        return;
    }
    TOpenDialogOptions o;
    o.Title = QStringLiteral("Kalender importieren");
    o.Filter = QStringLiteral("Kalender (*.ics)|*.ics|Alle Dateien (*.*)|*.*");
    o.MustExist = true;
    const QString datei = RunOpenDialog(this, o);
    if (datei.isEmpty())
        return;
    // A regular file only (a pipe would never end), read up to just over
    // the size the reader takes.
    QFile f(datei);
    QByteArray inhalt;
    if (QFileInfo(datei).isFile() && f.open(QIODevice::ReadOnly))
        inhalt = f.read(MaxKalenderGroesse + 1);
    // Not open covers both a file that could not be opened and one that is not regular, as open()
    // was not tried for it; the error state catches a read that failed midway.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        MessageDlg(QStringLiteral("Die Kalenderdatei kann nicht gelesen werden:\n") + datei,
                   TMsgDlgType::Error);
        return;
    }
    f.close();
    // Read once: the dialog expands other years from what is read here.
    TKalenderLeser leser(inhalt);
    inhalt.clear();
    TKalenderLeser::TStand stand = TKalenderLeser::Weiter;
    bool gelesen = false;
    // Works in small steps so that the wait can be shown and aborted. The steps form two phases:
    // blocks are read until the reader is finished, then the events are expanded for this year and
    // the next.
    const bool fertig = KalenderArbeiten(
        this, QStringLiteral("Der Kalender wird gelesen ..."),
        [&] {
            if (!gelesen) {
                stand = leser.LiesBlock();
                if (stand == TKalenderLeser::Fertig) {
                    gelesen = true;
                    leser.Jahre(m_heute.year(), m_heute.year() + 1);
                    // Set back, or the finished reading would end the work before the expansion
                    // has begun.
                    stand = TKalenderLeser::Weiter;
                }
            } else {
                stand = leser.ErweitereBlock();
            }
            return stand == TKalenderLeser::Weiter;
        },
        [&] { return gelesen ? 0.5 + leser.Anteil() / 2 : leser.Anteil() / 2; }, KalenderSofortMs);
    if (!fertig) {
        MessageDlg(QStringLiteral("Das Lesen des Kalenders wurde abgebrochen, es wird nichts "
                                  "eingetragen."),
                   TMsgDlgType::Information);
        return;
    }
    // An error also ends the steps, so it is told apart from success by the state and not by
    // fertig.
    if (stand == TKalenderLeser::Fehler) {
        MessageDlg(leser.Fehlertext(), TMsgDlgType::Error);
        return;
    }
    // The dialog goes on using leser, which therefore has to outlive it; being declared earlier,
    // it is destroyed later.
    TKalenderForm dlg(this, leser, m_heute, m_letzteDatei);
    dlg.SofortMs = KalenderSofortMs;
    dlg.SetQuelle(QFileInfo(datei).fileName());
    dlg.SetVorhanden(Ausnahmen);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() != mrOk)
        return;
    // Entries already in the list are left out before room is checked, so a repeated import into a
    // nearly full list is not refused for events it would not add.
    const TAusnahmeListe neue = NeueAusnahmen(Ausnahmen, dlg.Gewaehlt);
    if (const QString voll = AusnahmenPlatzFehlt(Ausnahmen.size(), neue.size()); !voll.isEmpty()) {
        MessageDlg(voll, TMsgDlgType::Error);
        return;
    }
    const int neu = int(neue.size());
    Ausnahmen.insert(Ausnahmen.end(), neue.begin(), neue.end());
    if (neu > 0)
        ZeigeAusnahmen();
    MessageDlg(neu == 0   ? QStringLiteral("Keine neuen Termine: alle sind schon eingetragen.")
               : neu == 1 ? QStringLiteral("1 Termin eingetragen.")
                          : QStringLiteral("%1 Termine eingetragen.").arg(neu),
               TMsgDlgType::Information);
}
