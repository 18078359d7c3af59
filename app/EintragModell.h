#pragma once
// The grid's rows: the main window's plan, formatted only for the rows the
// grid shows, so a large plan costs nothing per row at start or per edit.
#include "schedule/Eintrag.h"

#include <QAbstractTableModel>
#include <functional>

class TEintragModell : public QAbstractTableModel
{
    Q_OBJECT
public:
    TEintragModell(const TEintragListe& Eintraege, QObject* parent);

    // An empty plan shows one empty row, as the grid always has one.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // After the list was replaced as a whole.
    void Zuruecksetzen();
    // After entry i was appended, changed or removed.
    void Angefuegt();
    void Geaendert(int i);
    void Entfernt(int i);

    // The marks of the announcement column: the row that plays now (-1:
    // none) and why a row's announcement would not play (empty: it would),
    // asked only for the rows shown. Each mark is an icon with its words in
    // the tooltip and the accessible description.
    void SetzeMarken(int jetzt, std::function<QString(const QString& ansage)> problem);
    // The row's mark in words: "Spielt jetzt" and the problem; empty: none.
    QString Marke(int row) const;

private:
    const TEintragListe& m_eintraege;
    int m_zeilen = 1;
    int m_jetzt = -1;
    std::function<QString(const QString&)> m_problem;
};
