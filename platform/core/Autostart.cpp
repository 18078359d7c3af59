/*
 * Writes, recognises and removes the desktop entry that starts the program at login, under a file
 * name derived from the line. AutostartEintrag builds the text from arguments encoded by
 * ExecArgument, and SchreibeAutostart puts it on disk. AutostartAktiv goes the other way:
 * StartetMit finds the Exec value, ExecArgumente decodes it, and the result is compared with the
 * program and the folder. Encoder and decoder must stay mirror images, or an entry just written
 * would not be recognised. An empty line text means the default line.
 */
#include "platform/core/Autostart.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Linie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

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
    // Lone surrogates, which stand for raw bytes in a path, fail the UTF-8 round trip; the second
    // one asks the same of Qt's file name encoding. An empty text is refused too.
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
    return AutostartDatei(QString());
}

QString AutostartDatei(const QString& linie)
{
    // The desktop id is the line's bus name, the default line's included.
    return AutostartOrdner() + LinienDienst(linie) + QStringLiteral(".desktop");
}

// Encodes one argument in three layers: backslashes and quotes, then %%, then the string escapes,
// which a reader undoes first. The path /a b$ becomes "/a b\$" with its quotes and stands in the
// file as "/a b\\$". Null means that the text cannot be written.
QString ExecArgument(const QString& argument)
{
    if (!Darstellbar(argument))
        return QString();
    QString a;
    bool quoten = false;
    for (QChar c : argument) {
        quoten = quoten || Reserviert(c);
        // These four are also in Reserviert, so an added backslash always ends up inside quotes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            a += u'\\';
        a += c;
    }
    if (quoten)
        a = u'"' + a + u'"';
    // Field codes start with '%', inside quotes as well.
    a.replace(u'%', QLatin1String("%%"));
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

QString AutostartHindernis(const QString& programm, const QString& linie)
{
    const QString hindernis = AutostartHindernis(programm);
    if (!hindernis.isEmpty() || linie.isEmpty() || !ExecArgument(linie).isNull())
        return hindernis;
    return QStringLiteral("Der Ordner %1 kann nicht beim Anmelden verwendet werden: Sein Pfad "
                          "enthält ein Steuerzeichen!")
        .arg(linie);
}

QByteArray AutostartEintrag(const QString& programm)
{
    return AutostartEintrag(programm, QString(), QString());
}

QByteArray AutostartEintrag(const QString& programm, const QString& linie,
                            const QString& bezeichnung)
{
    QString exec = ExecArgument(programm);
    if (exec.isNull() || !AutostartHindernis(programm).isEmpty())
        return QByteArray();
    // env then is the command and the path its argument; AutostartHindernis has already turned
    // away a path that also holds '='.
    if (programm.contains(u'%'))
        exec = QStringLiteral("env ") + exec;
    QString name = QStringLiteral("Sagotron");
    if (!linie.isEmpty()) {
        const QString ordner = ExecArgument(linie);
        if (ordner.isNull())
            return QByteArray();
        exec += QStringLiteral(" --ordner ") + ordner;
        // A name that cannot stand in a value leaves the entry its plain one.
        if (!bezeichnung.isEmpty() && !ExecArgument(bezeichnung).isNull())
            name = MitLinienName(QStringLiteral("Sagotron"), StringWert(bezeichnung));
    }
    // The three texts go in with one call of arg: chained calls would replace a %2 or %3 that came
    // in with a path. TryExec takes the plain path with string escapes only, without quotes or %%.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%3\n"
                                        "Comment=Wechselt die Ansage des Anrufbeantworters nach "
                                        "Wochentag und Uhrzeit\n"
                                        "Exec=%1\n"
                                        "TryExec=%2\n"
                                        "Icon=de.lumeno.Sagotron\n"
                                        "Terminal=false\n")
                             .arg(exec, StringWert(programm), name);
    return text.toUtf8();
}

namespace {

// The arguments of an Exec value as the file holds it: string escapes, then
// the quoting, then the field code escape "%%".
QStringList ExecArgumente(const QString& wert)
{
    // The first pass undoes StringWert and must be complete before quotes are read: \\$ becomes \$
    // here and $ in the second pass. An unknown escape gives its second character, and a backslash
    // at the end stays.
    QString s;
    for (qsizetype i = 0; i < wert.size(); ++i) {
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
    bool inArg = false, inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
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
            // Set by the opening quote already, so that "" yields an empty argument.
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

namespace {

// The Exec arguments of the entry file, the empty list for none; null when
// the entry hides itself.
std::optional<QStringList> StartetMit(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool imEintrag = false, gefunden = false;
    QStringList argumente;
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine(4096).trimmed();
        if (zeile.startsWith('[')) {
            imEintrag = zeile == "[Desktop Entry]";
            continue;
        }
        const qsizetype gleich = zeile.indexOf('=');
        // Keys of other groups are passed over, as are lines without '=' or without a key before
        // it.
        if (!imEintrag || gleich <= 0)
            continue;
        const QByteArray schluessel = zeile.left(gleich).trimmed();
        const QByteArray wert = zeile.mid(gleich + 1).trimmed();
        if (schluessel == "Hidden" && wert == "true")
            return std::nullopt;
        // The first Exec counts, but reading goes on because Hidden may still follow.
        if (schluessel == "Exec" && !gefunden) {
            argumente = ExecArgumente(QString::fromUtf8(wert));
            gefunden = true;
        }
    }
    return argumente;
}

bool IstDasProgramm(const QString& startet, const QString& programm)
{
    return !startet.isEmpty() && (startet == programm || SameFile(startet, programm));
}

} // namespace

bool AutostartAktiv(const QString& programm)
{
    const std::optional<QStringList> a = StartetMit(AutostartDatei());
    if (!a)
        return false;
    QStringList argumente = *a;
    // Two arguments are what AutostartEintrag writes for a path with '%' on the default line.
    // After that only the program is compared; further arguments do not matter.
    if (argumente.size() == 2 && argumente[0] == QLatin1String("env"))
        argumente.removeFirst();
    return !argumente.isEmpty() && IstDasProgramm(argumente[0], programm);
}

bool AutostartAktiv(const QString& programm, const QString& linie)
{
    if (linie.isEmpty())
        return AutostartAktiv(programm);
    const std::optional<QStringList> a = StartetMit(AutostartDatei(linie));
    if (!a)
        return false;
    QStringList argumente = *a;
    if (argumente.size() > 1 && argumente[0] == QLatin1String("env"))
        argumente.removeFirst();
    if (argumente.isEmpty() || !IstDasProgramm(argumente[0], programm))
        return false;
    // Another folder's entry under this name (copied by hand) is not this
    // line's; one naming the folder by another path is.
    const QString option = QStringLiteral("--ordner");
    // The first --ordner decides, whether its folder follows as the next argument or after '='.
    // Its canonical form is compared as text, so linie must already be in the form that
    // LinienOrdner gives. An entry without the option gives false.
    for (qsizetype i = 1; i < argumente.size(); ++i) {
        QString ordner;
        if (argumente[i] == option && i + 1 < argumente.size())
            ordner = argumente[i + 1];
        else if (argumente[i].startsWith(option + u'='))
            ordner = argumente[i].mid(option.size() + 1);
        else
            continue;
        const TResult<QString> kanonisch = LinienOrdner(ordner);
        return kanonisch && *kanonisch == linie;
    }
    return false;
}

bool SchreibeAutostart(const QString& programm)
{
    return SchreibeAutostart(programm, QString(), QString());
}

bool SchreibeAutostart(const QString& programm, const QString& linie, const QString& bezeichnung)
{
    const QByteArray text = AutostartEintrag(programm, linie, bezeichnung);
    // The text is checked first, so a refused entry does not even create the folder.
    if (text.isEmpty() || !QDir().mkpath(AutostartOrdner()))
        return false;
    // A link (a dotfile manager's) is followed, so its target gets the entry.
    const QString datei = AutostartDatei(linie);
    // canonicalFilePath is empty for a link whose target is missing; the entry's own name is used
    // then.
    const QString ziel =
        QFileInfo(datei).isSymLink() ? QFileInfo(datei).canonicalFilePath() : datei;
    QSaveFile f(ziel.isEmpty() ? datei : ziel);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result of write is not looked at here: QSaveFile remembers the error and commit then
    // returns false, leaving the old file in place.
    f.write(text);
    return f.commit();
}

bool LoescheAutostart()
{
    return LoescheAutostart(QString());
}

bool LoescheAutostart(const QString& linie)
{
    const QString datei = AutostartDatei(linie);
    QFile f(datei);
    // Succeeds when nothing is left under the name, so a missing entry is no failure. remove takes
    // a link itself, not its target. exists follows links and would call a dangling one missing,
    // hence the separate isSymLink test.
    return f.remove() || (!QFileInfo(datei).isSymLink() && !QFileInfo::exists(datei));
}
