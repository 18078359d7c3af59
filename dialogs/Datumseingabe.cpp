/*
 * Follows the digits and dots typed into a date field from its first section on. While they can
 * still become a date, the field gets each key as well and shows what it makes of it. Once they
 * are a whole date, that date is set over the field's own reading and collecting starts again. A
 * change of focus, a mouse press or a key that does not fit drops what was collected.
 */
#include "dialogs/Datumseingabe.h"

#include "platform/core/HandlerGuard.h"
#include "schedule/Ausnahme.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QRegularExpression>

TDatumseingabe::TDatumseingabe(QDateEdit* feld) : QObject(feld), m_feld(feld)
{
    feld->installEventFilter(this);
}

bool TDatumseingabe::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_feld)
        return false;
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        m_getippt.clear();
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    const bool ziffer = t.size() == 1 && t[0] >= u'0' && t[0] <= u'9';
    const bool punkt = t == QStringLiteral(".");
    // The first section is required only for the first digit; later keys count wherever the field
    // has moved its cursor.
    if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        !(ziffer || punkt) ||
        (m_getippt.isEmpty() && (punkt || m_feld->currentSectionIndex() != 0))) {
        m_getippt.clear();
        return false;
    }
    m_getippt += t;
    // What could still become a date, digits with dots or eight without.
    static const QRegularExpression anfang(
        QStringLiteral("^([0-9]{1,2}(\\.([0-9]{1,2}(\\.[0-9]{0,4})?)?)?|[0-9]{1,8})$"));
    if (!anfang.match(m_getippt).hasMatch()) {
        m_getippt.clear();
        return false;
    }
    // The field takes the key as it would; the whole date then overrides
    // what its sections made of it.
    static_cast<QObject*>(m_feld)->event(e);
    // "24122026" becomes "24.12.2026". The year needs four digits: in "5.1.2027" the last dot is
    // at 3 and 8 - 3 = 5, while "5.1.202" gives 4 and waits for another key.
    QString text = m_getippt;
    if (!text.contains(u'.') && text.size() == 8)
        text = text.left(2) + u'.' + text.mid(2, 2) + u'.' + text.mid(4);
    bool ok = false;
    const QDate d = text.count(u'.') == 2 && text.size() - text.lastIndexOf(u'.') == 5
                        ? DatumAusText(text, ok)
                        : QDate();
    if (ok) {
        // Cleared before the date is set, so Tippt() is already false for whoever reacts to the
        // change or to OnGetippt.
        m_getippt.clear();
        m_feld->setDate(d);
        if (OnGetippt)
            Guarded([this] { OnGetippt(); });
    }
    // The field has had the key through event(), which passes by this filter; returning false
    // would deliver it a second time.
    return true;
}
