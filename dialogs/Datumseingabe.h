#pragma once
// Lets a date field take a whole date typed at once ("24.12.2026",
// "5.1.2027", "24122026"). The field's sections alone misread it: a dot
// typed after a section the field completed and left by itself skips the
// next section, and a one-digit day or month leaves the digits after it in
// the wrong place. Typing that starts in the first section is followed here
// and, once it reads as a whole date, that date is set. Anything else
// (arrow keys, a click, another section) is left to the field.
#include <QObject>
#include <QString>
#include <functional>

class QDateEdit;

class TDatumseingabe : public QObject
{
public:
    explicit TDatumseingabe(QDateEdit* feld);

    // A date is being typed that is not whole yet.
    bool Tippt() const { return !m_getippt.isEmpty(); }
    // Runs after a date typed whole was set.
    std::function<void()> OnGetippt;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QDateEdit* m_feld;
    QString m_getippt;
};
