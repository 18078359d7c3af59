#pragma once
// The format check of the dialogs that choose an announcement, as the
// domain judges it: the field's tooltip tells the chosen file's format, and
// OK asks before a file goes into the plan that the answering machine cannot
// play.
#include "platform/core/Tonformat.h"
#include "platform/core/Umwandlung.h"

#include <QObject>

class QLineEdit;
class QWidget;

class TAnsageFormat : public QObject
{
    Q_OBJECT
public:
    // Watches Feld: each new path is read and its format shown.
    explicit TAnsageFormat(QLineEdit* Feld);

    // The format the answering machine plays; unknown: nothing is checked.
    void SetZielFormat(const TTonformat& Referenz);
    const TTonformat& ZielFormat() const { return m_referenz; }

    // For OK. A file in the reference format, a missing one or no reference:
    // true. Not readable as sound: an error box, false. Another format: the
    // question whether to convert; Ja converts and puts the new file into
    // the field (true when it worked), Nein keeps the file (true), Abbruch
    // (or Escape, or the title bar) goes back to the dialog (false). Then a
    // sound that callers would not hear well (silent, too quiet or loud,
    // clipped, long silence at an end, too long) is asked about.
    bool PruefeBeiOk(QWidget* parent);

private:
    void Zeige();
    // A file whose sound callers would not hear well: the question whether
    // to use it anyway (Ja: true).
    bool PruefeKlangBeiOk();
    QLineEdit* m_feld;
    TTonformat m_referenz;
};

// Whether and to what loudness the dialogs' conversions bring an
// announcement: the check box of the conversion question ("auf gleiche
// Lautheit bringen"), on at the start, kept for the rest of the run.
void SetzeAngleichung(const TAngleichung& Angleichung);
const TAngleichung& Angleichung();

// Converts Quelle into Format as a new file beside it (UmwandlungsZiel),
// brought to the loudness of Angleichung when it is on,
// behind a progress dialog that can be cancelled when the work takes longer
// than SofortMs. The new file's path; empty when cancelled or failed (a
// failure is shown in an error box) and then nothing is left behind.
QString WandleAnsageUm(QWidget* parent, const QString& Quelle, const TTonformat& Format,
                       int SofortMs = 300, const TAngleichung& Angleichung = {});

// The error box's text for a file that is not readable as sound.
QString NichtLesbarText(const QString& Pfad, const QString& Fehler);

// The same conversion without any window, for a caller that has no user to
// ask (remote calls): the new file's path, or empty with Fehler set to what
// the boxes would say, and then nothing is left behind.
QString WandleAnsageOhneFensterUm(const QString& Quelle, const TTonformat& Format,
                                  const TAngleichung& Angleichung, QString& Fehler);
