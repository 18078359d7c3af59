#pragma once
// Cells of the main window's grid as the user sees them.
#include <QAbstractItemModel>
#include <QTableView>

inline QString Zelle(const QTableView* g, int r, int c)
{
    return g->model()->index(r, c).data().toString();
}

inline void SetzeZeile(QTableView* g, int r)
{
    g->setCurrentIndex(r < 0 ? QModelIndex() : g->model()->index(r, 0));
}
