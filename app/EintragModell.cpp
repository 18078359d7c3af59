/*
 * Serves the plan's entries to the grid as a table of days, time and announcement. The model keeps
 * only a reference to the list, and data formats a cell when a view asks for it. m_zeilen is the
 * row count the views were last told; it follows the list only through Zuruecksetzen, Angefuegt
 * and Entfernt. The caller therefore changes the list first and then calls the method that fits
 * the change. SetzeMarken stores what Marke later turns into words, icon and tooltip.
 */
#include "app/EintragModell.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

TEintragModell::TEintragModell(const TEintragListe& Eintraege, QObject* parent)
    : QAbstractTableModel(parent), m_eintraege(Eintraege)
{
    m_zeilen = qMax(1, int(m_eintraege.size()));
}

int TEintragModell::rowCount(const QModelIndex& parent) const
{
    // Cells have no children: only the invalid parent, which stands for the table itself, has
    // rows.
    return parent.isValid() ? 0 : m_zeilen;
}

int TEintragModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QString TEintragModell::Marke(int row) const
{
    // Row -1 of an invalid index and the spare row of an empty plan have no entry to ask about.
    if (row < 0 || size_t(row) >= m_eintraege.size())
        return QString();
    QStringList t;
    if (row == m_jetzt)
        t << QStringLiteral("Spielt jetzt");
    // Unset until the first SetzeMarken; calling an empty std::function would throw.
    if (m_problem) {
        const QString p = m_problem(m_eintraege[size_t(row)]->Ansage);
        if (!p.isEmpty())
            t << p;
    }
    return t.join(u'\n');
}

// The function is stored and called later from Marke, so whatever it captures must still exist
// then. The signal names only the roles of the marks, since the cell texts stay the same. The
// range is valid for an empty plan too, as m_zeilen is at least 1.
void TEintragModell::SetzeMarken(int jetzt, std::function<QString(const QString& ansage)> problem)
{
    m_jetzt = jetzt;
    m_problem = std::move(problem);
    emit dataChanged(index(0, 2), index(m_zeilen - 1, 2),
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

QVariant TEintragModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Icon and accessible description exist only in the announcement column; in the other columns
    // these roles fall out at the next check.
    const bool marken = index.column() == 2 &&
                        (role == Qt::DecorationRole || role == Qt::AccessibleDescriptionRole);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && !marken)
        return {};
    const size_t r = size_t(index.row());
    // An empty plan has one row but no entry: its cells show an empty text and have no tooltip or
    // mark.
    if (r >= m_eintraege.size())
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    const TEintrag& e = *m_eintraege[r];
    if (marken || role == Qt::ToolTipRole) {
        const QString marke = index.column() == 2 ? Marke(index.row()) : QString();
        if (role == Qt::AccessibleDescriptionRole)
            return marke.isEmpty() ? QVariant() : QVariant(marke);
        // Marke joins its parts with a line break. "Spielt jetzt" alone gets the play icon;
        // "Spielt jetzt" followed by "Datei nicht vorhanden" is a different text and gets the
        // warning.
        if (role == Qt::DecorationRole) {
            if (marke.isEmpty())
                return {};
            // A problem outweighs playing now; the words say both.
            const bool problem = marke != QStringLiteral("Spielt jetzt");
            return QApplication::style()->standardIcon(problem ? QStyle::SP_MessageBoxWarning
                                                               : QStyle::SP_MediaPlay);
        }
        // The path may be cut in the grid; its tooltip holds it whole.
        if (index.column() != 2 || e.Ansage.isEmpty())
            return marke.isEmpty() ? QVariant() : QVariant(marke);
        return marke.isEmpty() ? e.Ansage : e.Ansage + u'\n' + marke;
    }
    switch (index.column()) {
    case 0:
        return TageAlsText(e.Tage);
    case 1:
        return UhrzeitText(e);
    default:
        return e.Ansage;
    }
}

QVariant TEintragModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const kopf[] = {"Tag", "Uhrzeit", "Ansage"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QString::fromLatin1(kopf[section]);
    // The base class answers the rest, among it the row numbers of the vertical header.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TEintragModell::Zuruecksetzen()
{
    // A reset makes views drop their current cell and selection, so a caller that wants a row
    // selected does that afterwards.
    beginResetModel();
    m_zeilen = qMax(1, int(m_eintraege.size()));
    endResetModel();
}

// Called with the list already longer. From 0 to 1 entries the row count stays 1 and row 0 is only
// redrawn; from 3 to 4 row 3 is inserted.
void TEintragModell::Angefuegt()
{
    const int n = int(m_eintraege.size());
    if (n <= m_zeilen) {
        // The first entry takes the empty row's place.
        m_zeilen = qMax(1, n);
        emit dataChanged(index(n - 1, 0), index(n - 1, 2));
        return;
    }
    beginInsertRows(QModelIndex(), m_zeilen, n - 1);
    // The count has to change between begin and end, where the views expect rowCount to switch.
    m_zeilen = n;
    endInsertRows();
}

void TEintragModell::Geaendert(int i)
{
    emit dataChanged(index(i, 0), index(i, 2));
}

// Called after the erase. A count of 1 means the list is now empty and its row stays as the spare
// one; with 3 rows, removing entry 1 takes out row 1 and leaves 2. Until then a view asking for
// the old last row gets an empty cell from the range check in data.
void TEintragModell::Entfernt(int i)
{
    if (m_zeilen == 1) {
        // The last entry leaves the empty row.
        emit dataChanged(index(0, 0), index(0, 2));
        return;
    }
    beginRemoveRows(QModelIndex(), i, i);
    m_zeilen -= 1;
    endRemoveRows();
}
