#pragma once
// Announcement files and a target in a temporary program folder, and plans
// written as text lines, for the tests of the switching.
#include "schedule/Eintrag.h"
#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"
#include "support/ScriptedMessages.h"

#include <QHash>
#include <QtTest>

#include <initializer_list>

class TAnsagenOrdner
{
protected:
    TAppOrdner m_app;
    QString m_ziel;
    QHash<QString, QString> m_pfad;      // letter -> announcement path
    QHash<QByteArray, QString> m_quelle; // file content -> announcement path

    // The target with "ORIGINAL" and one announcement "<name>.wav" a name.
    void Ansagen(std::initializer_list<const char*> namen)
    {
        m_ziel = m_app.Pfad("ziel.wav");
        QVERIFY(SchreibeDatei(m_ziel, "ORIGINAL"));
        m_pfad.clear();
        m_quelle.clear();
        int i = 0;
        for (const char* a : namen) {
            const QString p = m_app.Pfad(QStringLiteral("%1.wav").arg(a));
            // Sizes differ, so even a rewrite within one clock tick of the
            // file system shows in the target's record.
            const QByteArray inhalt = QByteArray(a).toUpper().repeated(1 + i++ * 3);
            QVERIFY(SchreibeDatei(p, inhalt));
            m_pfad.insert(a, p);
            m_quelle.insert(inhalt, p);
        }
    }

    // Lines "<7 day digits, Sunday first> <start> <end> <letter>".
    TEintragListe Plan(const QStringList& zeilen) const
    {
        TScriptedMessages keineMeldung;
        TEintragListe liste;
        for (const QString& z : zeilen) {
            const QStringList t = z.split(u' ');
            auto e = std::make_unique<TEintrag>();
            e->Tage = TageAusText(t[0]);
            bool ok = false, ok2 = false;
            e->Start = ZeitAusText(t[1], ok);
            e->Ende = ZeitAusText(t[2], ok2);
            if (!ok || !ok2)
                qFatal("unreadable plan line %s", qPrintable(z));
            e->Ansage = m_pfad.value(t[3]);
            liste.push_back(std::move(e));
        }
        return liste;
    }

    // What the target holds: the announcement whose bytes it has, empty for
    // its own first content.
    QString Inhalt() const { return m_quelle.value(LiesDatei(m_ziel)); }
};
