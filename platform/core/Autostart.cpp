/*
 * Writes, reads back and removes the desktop entry that starts the program at login. On the way
 * out, SchreibeAutostart takes its text from AutostartEintrag, which lets ExecArgument quote the
 * path, double '%' and apply the string escapes. On the way back, AutostartAktiv lets
 * ExecArgumente undo all this and compares the result with the given path. The two directions must
 * stay in step: a change to the escaping on one side needs its counterpart on the other, or an
 * entry just written no longer counts as active.
 */
#include "platform/core/Autostart.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Characters that make an Exec argument need quotes.
bool Reserviert(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// The escapes of a string value (applied after the Exec quoting).
QString StringWert(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Values may hold no control characters but those with an escape, and the
// file is UTF-8: a name that does not come back the same cannot be written.
bool Darstellbar(const QString& s)
{
    for (QChar c : s)
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') || c.unicode() == 0x7f)
            return false;
    // An unpaired surrogate does not survive the trip through UTF-8 and fails the first
    // comparison; the second one tests the encoding used for file names.
    return !s.isEmpty() && QString::fromUtf8(s.toUtf8()) == s &&
           QFile::decodeName(QFile::encodeName(s)) == s;
}

} // namespace

QString AutostartOrdner()
{
    return ConfigSubfolder(u"autostart");
}

QString AutostartDatei()
{
    return AutostartOrdner() + QStringLiteral("de.lumeno.Sagotron.desktop");
}

QString ExecArgument(const QString& argument)
{
    if (!Darstellbar(argument))
        return QString();
    QString a;
    bool quoten = false;
    for (QChar c : argument) {
        quoten = quoten || Reserviert(c);
        // These four are all in Reserviert's set too, so an argument that gets a backslash here is
        // also put in quotes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            a += u'\\';
        a += c;
    }
    if (quoten)
        a = u'"' + a + u'"';
    // Field codes start with '%', inside quotes as well.
    a.replace(u'%', QLatin1String("%%"));
    // Must come last, so that the backslashes of the quoting are escaped as well: /a$b becomes
    // "/a\$b" with its quotes, and "/a\\$b" in the file.
    return StringWert(a);
}

QString AutostartHindernis(const QString& programm)
{
    const QString kein = QStringLiteral("Das Programm %1 kann nicht beim Anmelden starten: ");
    if (ExecArgument(programm).isNull())
        return kein.arg(programm) + QStringLiteral("Sein Pfad enthält ein Steuerzeichen!");
    // env would take "name=value" for a setting, not for the program.
    if (programm.contains(u'%') && programm.contains(u'='))
        return kein.arg(programm) +
               QStringLiteral("Sein Pfad enthält die Zeichen „%“ und „=“ zugleich!");
    return QString();
}

QByteArray AutostartEintrag(const QString& programm)
{
    QString exec = ExecArgument(programm);
    if (exec.isNull() || !AutostartHindernis(programm).isEmpty())
        return QByteArray();
    if (programm.contains(u'%'))
        exec = QStringLiteral("env ") + exec;
    // TryExec holds a bare path, not a command line, so it gets the string escapes but no quotes
    // and no doubled '%'. Both values go in through one arg call; with two calls, a "%2" inside
    // the path would be taken for a placeholder.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Sagotron\n"
                                        "Comment=Wechselt die Ansage des Anrufbeantworters nach "
                                        "Wochentag und Uhrzeit\n"
                                        "Exec=%1\n"
                                        "TryExec=%2\n"
                                        "Icon=de.lumeno.Sagotron\n"
                                        "Terminal=false\n")
                             .arg(exec, StringWert(programm));
    return text.toUtf8();
}

namespace {

// The arguments of an Exec value as the file holds it: string escapes, then
// the quoting, then the field code escape "%%".
QStringList ExecArgumente(const QString& wert)
{
    QString s;
    for (qsizetype i = 0; i < wert.size(); ++i) {
        // An unknown escape yields the character after the backslash, which also covers the
        // doubled backslash. A single backslash at the very end stays as it is.
        if (wert[i] == u'\\' && i + 1 < wert.size()) {
            const QChar c = wert[++i];
            s += c == u's'   ? QChar(u' ')
                 : c == u'n' ? QChar(u'\n')
                 : c == u't' ? QChar(u'\t')
                 : c == u'r' ? QChar(u'\r')
                             : c;
        } else {
            s += wert[i];
        }
    }
    QStringList argumente;
    QString a;
    // inArg is kept apart from the collected text so that "" counts as an empty argument and not
    // as none.
    bool inArg = false, inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
            // A closing quote does not end the argument, only a blank outside quotes does: "/a b"c
            // is read as /a bc.
            if (c == u'"')
                inQuotes = false;
            else if (c == u'\\' && i + 1 < s.size())
                a += s[++i];
            else
                a += c;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg)
                argumente << a;
            a.clear();
            inArg = false;
        } else {
            inArg = true;
            if (c == u'"')
                inQuotes = true;
            else
                a += c;
        }
    }
    if (inArg)
        argumente << a;
    for (QString& x : argumente)
        x.replace(QLatin1String("%%"), QLatin1String("%"));
    return argumente;
}

} // namespace

bool AutostartAktiv(const QString& programm)
{
    QFile f(AutostartDatei());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool imEintrag = false;
    QString startet;
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine(4096).trimmed();
        if (zeile.startsWith('[')) {
            // Keys count only inside this group, so the Exec of an action group further down is
            // passed over.
            imEintrag = zeile == "[Desktop Entry]";
            continue;
        }
        const qsizetype gleich = zeile.indexOf('=');
        if (!imEintrag || gleich <= 0)
            continue;
        const QByteArray schluessel = zeile.left(gleich).trimmed();
        const QByteArray wert = zeile.mid(gleich + 1).trimmed();
        // Ends the search at once, so it wins whether it stands before or after Exec.
        if (schluessel == "Hidden" && wert == "true")
            return false;
        if (schluessel == "Exec" && startet.isNull()) {
            QStringList argumente = ExecArgumente(QString::fromUtf8(wert));
            // Takes off the prefix AutostartEintrag adds for a path with '%'. With more words than
            // two, env stays in front and is what gets compared.
            if (argumente.size() == 2 && argumente[0] == QLatin1String("env"))
                argumente.removeFirst();
            // An empty Exec is stored as an empty but non-null string, so the isNull test above
            // still lets the first Exec win.
            startet = argumente.isEmpty() ? QStringLiteral("") : argumente[0];
        }
    }
    // Equal text is enough even when the program is not on disk; SameFile adds other spellings of
    // the path, such as one through a link.
    return !startet.isEmpty() && (startet == programm || SameFile(startet, programm));
}

bool SchreibeAutostart(const QString& programm)
{
    // Made before the folder, so a path that cannot be written leaves no new folder behind.
    const QByteArray text = AutostartEintrag(programm);
    if (text.isEmpty() || !QDir().mkpath(AutostartOrdner()))
        return false;
    // A link (a dotfile manager's) is followed, so its target gets the entry.
    const QString datei = AutostartDatei();
    // canonicalFilePath is empty for a link whose target is missing; QSaveFile then gets the
    // link's own path.
    const QString ziel =
        QFileInfo(datei).isSymLink() ? QFileInfo(datei).canonicalFilePath() : datei;
    QSaveFile f(ziel.isEmpty() ? datei : ziel);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result needs no test here, because commit fails after a write error.
    f.write(text);
    return f.commit();
}

bool LoescheAutostart()
{
    const QString datei = AutostartDatei();
    QFile f(datei);
    // A missing entry counts as removed. exists follows links and reports a dangling one as
    // absent, so isSymLink must rule that case out.
    return f.remove() || (!QFileInfo(datei).isSymLink() && !QFileInfo::exists(datei));
}
